#include "platform/SystemError.h"

#include <windows.h>

#include "platform/win/WinText.h"

namespace quillon {

// Call this straight after the failing call, since a later system call on the same thread may
// overwrite the number.
int LastSystemError()
{
    return static_cast<int>(::GetLastError());
}

std::string DescribeSystemError(int error)
{
    return WindowsErrorText(static_cast<DWORD>(error));
}

int BadHandleError()
{
    return ERROR_INVALID_HANDLE;
}

int NotFoundError()
{
    return ERROR_FILE_NOT_FOUND;
}

}  // namespace quillon
