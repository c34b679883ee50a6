/*
 * Lists the text values of the program's Ports registry key as UTF-8 pairs of name and value. Each
 * value takes two calls, one for its type and size and one for its data. A key that cannot be
 * opened gives an empty list.
 */
#include <windows.h>

#include <vector>

#include "platform/NetworkPortTable.h"
#include "platform/win/RegistryKey.h"
#include "platform/win/WinText.h"

namespace quillon {

// The string values of the Ports key below the program's key; the location is
// "HKEY_CURRENT_USER\Software\...\<program>".
std::vector<std::pair<std::string, std::string>> ReadPortsGroup(const std::string& settingsLocation)
{
    static const std::string kRoot = "HKEY_CURRENT_USER\\";
    std::vector<std::pair<std::string, std::string>> entries;
    // The root is passed as a handle, so it must not be in the path as well.
    const std::string path = settingsLocation.compare(0, kRoot.size(), kRoot) == 0
                                 ? settingsLocation.substr(kRoot.size())
                                 : settingsLocation;
    CRegistryKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, WidenUtf8(path + "\\Ports").c_str(), 0, KEY_READ, key.Receive()) !=
        ERROR_SUCCESS)
        return entries;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        DWORD type = 0;
        DWORD size = 0;
        if (::RegEnumValueW(key.Get(), index, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        // The size is in bytes: 8 bytes stored without a NUL give 4 + 1 characters, and the extra
        // zero ends the text.
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
        DWORD dataSize = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        // The first call replaced this with the name's length; as input it must be the buffer's
        // room again.
        nameLength = 256;
        if (::RegEnumValueW(key.Get(), index, name, &nameLength, nullptr, &type,
                            reinterpret_cast<BYTE*>(data.data()), &dataSize) != ERROR_SUCCESS)
            continue;
        entries.emplace_back(NarrowToUtf8(std::wstring(name, nameLength)), NarrowToUtf8(data.data()));
    }
    return entries;
}

}  // namespace quillon
