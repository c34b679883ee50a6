#include "platform/AppendOnlyFile.h"

#include <windows.h>

#include "platform/win/WinText.h"

namespace quillon {

CAppendOnlyFile::~CAppendOnlyFile()
{
    if (m_hFile != nullptr)
        ::CloseHandle(m_hFile);
}

bool CAppendOnlyFile::Open(const std::string& path, std::string& error)
{
    // Append access only: every write then lands at the end of the file,
    // whoever else writes it meanwhile. FlushFileBuffers would need write
    // access, which allows writing anywhere; write-through flushes instead.
    HANDLE file = ::CreateFileW(WidenUtf8(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = WindowsErrorText(::GetLastError());
        return false;
    }
    m_hFile = file;
    return true;
}

bool CAppendOnlyFile::IsOpen() const
{
    return m_hFile != nullptr;
}

bool CAppendOnlyFile::Append(const std::string& text, std::string& error)
{
    DWORD written = 0;
    if (!::WriteFile(m_hFile, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        error = WindowsErrorText(::GetLastError());
        return false;
    }
    if (written != text.size()) {
        error = "only part of the line was written";
        return false;
    }
    return true;
}

}  // namespace quillon
