/*
 * Opens disk files for reading and hands them on as C descriptors. Open owns the Win32 handle
 * until the descriptor exists, so the failure paths before that close it themselves; afterwards
 * closing the descriptor is enough.
 */
#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/win/WinText.h"

namespace quillon {

namespace {

std::string DescribeOpenError(DWORD error)
{
    // Open shares reading only, so a program already writing the file causes this error.
    if (error == ERROR_SHARING_VIOLATION)
        return "The file is being written by another program.";
    return WindowsErrorText(error);
}

}  // namespace

bool CanReadPath(const std::string& path)
{
    // This does not open the file, so Open can still fail after a true answer.
    constexpr int kReadAccess = 4;
    return ::_waccess(WidenUtf8(path).c_str(), kReadAccess) == 0;
}

bool CReadOnlyFile::Open(const std::string& path, std::string& error)
{
    Close();
    // Sharing read access only: no other program may write while we read.
    const HANDLE hFile = ::CreateFileW(WidenUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        error = DescribeOpenError(::GetLastError());
        return false;
    }
    // Pipes and devices are refused before anything is read.
    if (::GetFileType(hFile) != FILE_TYPE_DISK) {
        ::CloseHandle(hFile);
        error = "Not a regular file";
        return false;
    }
    // Binary mode keeps CR LF pairs as they are and does not take Ctrl+Z for the end.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(hFile), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(hFile);
        // _open_osfhandle reports through errno, not GetLastError, so a fixed code supplies the
        // text.
        error = DescribeOpenError(ERROR_TOO_MANY_OPEN_FILES);
        return false;
    }
    Adopt(fd);
    return true;
}

void CReadOnlyFile::CloseDescriptor(int fd)
{
    ::_close(fd);  // closes the handle too
}

long CReadOnlyFile::ReadDescriptor(int fd, uint8_t* buffer, size_t size)
{
    return ::_read(fd, buffer, static_cast<unsigned>(size));
}

}  // namespace quillon
