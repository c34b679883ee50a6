#pragma once
// --station-log=FILE: the station's record for a quality engineer, one JSON
// line per device appended to a file that is never truncated and that other
// loader processes may append to at the same time. Each line is written whole
// and flushed to the disk as its device ends.

#include <cstdint>
#include <mutex>
#include <string>

#include "cli/RunResult.h"
#include "platform/AppendOnlyFile.h"

namespace quillon {

class CStationLog {
public:
    // false with the reason on standard error when the file cannot be opened.
    // station: the host name, on every line.
    bool Open(const std::string& path, std::string station);
    bool IsOpen() const { return m_file.IsOpen(); }
    // sequence: the device's number in the session on its port, from 1.
    void Write(const RunResult& result, uint64_t sequence);

private:
    std::mutex m_mutex;
    CAppendOnlyFile m_file;
    std::string m_strStation;
    std::string m_strPath;
};

}  // namespace quillon
