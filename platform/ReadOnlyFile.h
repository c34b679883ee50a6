#pragma once
// A regular file opened for reading while other writers are kept out: on
// Windows by sharing read access only, on Linux as far as it allows, by a
// shared advisory lock (flock) that cooperating writers respect. Reads are
// buffered; the descriptor is owned.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillon {

// Whether the file or folder at path exists and may be read.
bool CanReadPath(const std::string& path);

class CReadOnlyFile {
public:
    CReadOnlyFile() = default;
    ~CReadOnlyFile();
    CReadOnlyFile(const CReadOnlyFile&) = delete;
    CReadOnlyFile& operator=(const CReadOnlyFile&) = delete;

    // All or nothing: on failure nothing stays open and error holds the
    // system's description of the reason.
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Reads up to length bytes; fewer only at the end of the file (or when
    // the device fails, which callers treat the same way).
    size_t Read(uint8_t* data, size_t length);

private:
    bool Refill();
    void Adopt(int fd);
    // The system's calls on the descriptor (one file per system).
    static long ReadDescriptor(int fd, uint8_t* buffer, size_t size);
    static void CloseDescriptor(int fd);

    int m_fd = -1;
    uint8_t m_buffer[4096] = {};
    size_t m_nBuffered = 0;
    size_t m_nConsumed = 0;
};

}  // namespace quillon
