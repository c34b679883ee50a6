#include "platform/HostName.h"

#include <windows.h>

#include "platform/win/WinText.h"

namespace quillon {

std::string HostName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size))
        return "";
    return NarrowToUtf8(std::wstring(name, size));
}

}  // namespace quillon
