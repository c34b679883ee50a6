#pragma once
// A file that is only ever added to, by several processes at once: opened for
// appending (O_APPEND; FILE_APPEND_DATA on Windows), so the system puts every
// write at the end of the file as it is then, and each line goes out in one
// write and reaches the disk before the call returns (fdatasync; write-through
// on Windows). Never truncated.

#include <string>

namespace quillon {

class CAppendOnlyFile {
public:
    CAppendOnlyFile() = default;
    ~CAppendOnlyFile();
    CAppendOnlyFile(const CAppendOnlyFile&) = delete;
    CAppendOnlyFile& operator=(const CAppendOnlyFile&) = delete;

    // Creates the file when it is missing. false with the system's reason in
    // error when it cannot be opened.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const;
    // Appends text whole in one write and flushes it; false when the system
    // refused it or wrote only part (error then says why).
    bool Append(const std::string& text, std::string& error);

private:
#ifdef _WIN32
    void* m_hFile = nullptr;
#else
    int m_fd = -1;
#endif
};

}  // namespace quillon
