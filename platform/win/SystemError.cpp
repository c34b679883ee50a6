/*
 * Turns error numbers into text, asking the network port table first and Windows second; port
 * errors also get a hint about the likely cause.
 */
#include "platform/SystemError.h"

#include <windows.h>

#include "platform/NetworkPortErrors.h"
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
    if (const char* text = DescribeNetworkPortError(error))
        return text;
    return WindowsErrorText(static_cast<DWORD>(error));
}

std::string DescribePortError(int error)
{
    // A COM port held by another program refuses every other opener.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_BUSY)
        return DescribeSystemError(error) + " (the port is in use by another program)";
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return DescribeSystemError(error) + " (no such port on this computer)";
    return DescribeSystemError(error);
}

}  // namespace quillon
