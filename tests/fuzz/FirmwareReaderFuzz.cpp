// libFuzzer target: any byte string as a firmware file must give a count or a
// clean error, never a crash, a hang or memory beyond what the bytes hold.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <unistd.h>

#include "core/FirmwareFile.h"

namespace {

// The reader works on a path, so each input is written to one scratch file
// per fuzzing process, removed when the process ends.
class CScratchFile {
public:
    CScratchFile()
        : m_strPath("/tmp/quillon-fuzz-" + std::to_string(static_cast<long>(getpid())) + ".ktc")
    {
    }
    ~CScratchFile() { std::remove(m_strPath.c_str()); }
    CScratchFile(const CScratchFile&) = delete;
    CScratchFile& operator=(const CScratchFile&) = delete;
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};

const std::string& ScratchPath()
{
    static const CScratchFile file;
    return file.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(ScratchPath().c_str(), "wb");
    if (out == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    quillon::CFirmwareFile file;
    if (!file.Open(ScratchPath())) {
        return 0;
    }
    std::string header;
    std::deque<quillon::FirmwareRecord> records;
    const int32_t count = file.Read(header, records);
    if (count >= 0 && static_cast<size_t>(count) != records.size()) {
        __builtin_trap();  // a successful read holds exactly the records it counted
    }
    if (header.size() > 1023 || records.size() > size) {
        __builtin_trap();
    }
    return 0;
}
