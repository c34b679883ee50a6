#pragma once
// Reader of firmware files (*.ktc), one object per load. Failures are reported
// as return values with a text from GetLastErrorText.

#include <cstdint>
#include <deque>
#include <string>

#include "core/FirmwareRecord.h"
#include "platform/ReadOnlyFile.h"

namespace quillon {

class CFirmwareFile {
public:
    CFirmwareFile() = default;
    ~CFirmwareFile();
    CFirmwareFile(const CFirmwareFile&) = delete;
    CFirmwareFile& operator=(const CFirmwareFile&) = delete;

    bool Open(const std::string& path);
    // Number of records read, or -1 with the reason in GetLastErrorText.
    // Records read before a failing record stay in records.
    int32_t Read(std::string& header, std::deque<FirmwareRecord>& records);
    bool Close();
    const std::string& GetLastErrorText() const { return m_strError; }

    // The ProductId found by the last successful Read.
    uint32_t m_nProductId = 0;

private:
    bool Fail(const char* text);
    bool ReadHeader(std::string& header);
    bool ReadLittleEndian(size_t size, uint32_t& value);
    bool ReadVersion(uint32_t& minor);
    bool ReadRecordSize(uint32_t minor);
    bool ReadProductId(uint32_t minor);
    bool ReadRecordCount(uint32_t minor, uint32_t& count);
    void ReadRecords(uint32_t count, std::deque<FirmwareRecord>& records);
    FirmwareRecord ReadRecord();
    bool CheckEndOfFile();

    bool m_bOpen = false;
    CReadOnlyFile m_file;
    std::string m_strPath;
    uint32_t m_nRecordSize = 0;
    std::string m_strError;
};

}  // namespace quillon
