#include "settings/SettingsStore.h"

#include <windows.h>
// The profile functions of the old INI interface are macros; these are ours.
#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString

#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

#include "platform/win/RegistryKey.h"
#include "platform/win/WinText.h"

namespace quillon {

namespace {

const char kRootName[] = "HKEY_CURRENT_USER\\";
const char kCompanyKey[] = "Software\\Kestrana Corporation\\";

bool OpenKey(CRegistryKey& key, const std::wstring& path)
{
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

bool CreateKey(CRegistryKey& key, const std::wstring& path)
{
    return ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                             nullptr, key.Receive(), nullptr) == ERROR_SUCCESS;
}

// The value's data when it has the given type.
bool QueryValue(const CRegistryKey& key, const std::string& entry, DWORD wantedType, std::vector<BYTE>& data)
{
    const std::wstring name = WidenUtf8(entry);
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != wantedType)
        return false;
    data.assign(size, 0);
    if (::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS ||
        type != wantedType)
        return false;
    data.resize(size);
    return true;
}

bool SetValue(CRegistryKey& key, const std::string& entry, DWORD type, const void* data, size_t size)
{
    return ::RegSetValueExW(key.Get(), WidenUtf8(entry).c_str(), 0, type, static_cast<const BYTE*>(data),
                            static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

std::wstring SectionPath(const std::string& application, const std::string& section)
{
    return WidenUtf8(kCompanyKey + application + "\\" + section);
}

bool ReadValue(const std::string& application, const std::string& section, const std::string& entry,
               DWORD type, std::vector<BYTE>& data)
{
    CRegistryKey key;
    return OpenKey(key, SectionPath(application, section)) && QueryValue(key, entry, type, data);
}

bool WriteValue(const std::string& application, const std::string& section, const std::string& entry,
                DWORD type, const void* data, size_t size)
{
    CRegistryKey key;
    return CreateKey(key, SectionPath(application, section)) && SetValue(key, entry, type, data, size);
}

}  // namespace

CSettingsStore::CSettingsStore(std::string applicationName)
    : m_strApplication(std::move(applicationName))
{
}

std::string CSettingsStore::FilePath() const
{
    return kRootName + (kCompanyKey + m_strApplication);
}

int32_t CSettingsStore::GetProfileInt(const std::string& section, const std::string& entry,
                                      int32_t defaultValue) const
{
    std::vector<BYTE> data;
    if (!ReadValue(m_strApplication, section, entry, REG_DWORD, data) || data.size() != sizeof(DWORD))
        return defaultValue;
    DWORD value = 0;
    std::memcpy(&value, data.data(), sizeof value);
    return static_cast<int32_t>(value);
}

std::string CSettingsStore::GetProfileString(const std::string& section, const std::string& entry,
                                             const std::string& defaultValue) const
{
    std::vector<BYTE> data;
    if (!ReadValue(m_strApplication, section, entry, REG_SZ, data))
        return defaultValue;
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    // The stored terminator, if any, is not part of the text.
    text.resize(std::wcslen(text.c_str()));
    return NarrowToUtf8(text);
}

bool CSettingsStore::GetProfileBinary(const std::string& section, const std::string& entry,
                                      std::vector<uint8_t>& value) const
{
    std::vector<BYTE> data;
    if (!ReadValue(m_strApplication, section, entry, REG_BINARY, data))
        return false;
    value.assign(data.begin(), data.end());
    return true;
}

// The string values of the section's key beside MainWindow.
std::vector<std::pair<std::string, std::string>> CSettingsStore::GetGroup(const std::string& section) const
{
    std::vector<std::pair<std::string, std::string>> entries;
    CRegistryKey key;
    if (!OpenKey(key, SectionPath(m_strApplication, section)))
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
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
        DWORD dataSize = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        nameLength = 256;
        if (::RegEnumValueW(key.Get(), index, name, &nameLength, nullptr, &type,
                            reinterpret_cast<BYTE*>(data.data()), &dataSize) != ERROR_SUCCESS)
            continue;
        entries.emplace_back(NarrowToUtf8(std::wstring(name, nameLength)), NarrowToUtf8(data.data()));
    }
    return entries;
}

bool CSettingsStore::WriteProfileInt(const std::string& section, const std::string& entry,
                                     int32_t value)
{
    const DWORD number = static_cast<DWORD>(value);
    return WriteValue(m_strApplication, section, entry, REG_DWORD, &number, sizeof number);
}

bool CSettingsStore::WriteProfileString(const std::string& section, const std::string& entry,
                                        const std::string& value)
{
    const std::wstring text = WidenUtf8(value);
    return WriteValue(m_strApplication, section, entry, REG_SZ, text.c_str(),
                      (text.size() + 1) * sizeof(wchar_t));
}

bool CSettingsStore::WriteProfileBinary(const std::string& section, const std::string& entry,
                                        const std::vector<uint8_t>& value)
{
    return WriteValue(m_strApplication, section, entry, REG_BINARY, value.data(), value.size());
}

}  // namespace quillon
