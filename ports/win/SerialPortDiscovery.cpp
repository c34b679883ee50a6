#include "ports/SerialPortDiscovery.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/win/RegistryKey.h"
#include "platform/win/WinText.h"
#include "ports/NetworkPortList.h"

namespace quillon {

namespace {

const wchar_t kEnumRoot[] = L"SYSTEM\\CURRENTCONTROLSET\\ENUM";
const wchar_t kPortsClass[] = L"PORTS";
const wchar_t kPortsClassGuid[] = L"{4D36E978-E325-11CE-BFC1-08002BE10318}";
// Room for "PORTS" and its end: a longer class name does not fit and does not match.
constexpr DWORD kClassChars = 6;
constexpr DWORD kClassGuidChars = 39;
constexpr DWORD kFirstBufferSize = 128;

// Opens the n-th subkey of parent: its name first, the buffer grown while the
// registry asks for more room. ERROR_NO_MORE_ITEMS past the last one.
LONG OpenSubkey(HKEY parent, DWORD index, REGSAM access, CRegistryKey& subkey)
{
    std::vector<wchar_t> name(kFirstBufferSize);
    for (;;) {
        DWORD length = static_cast<DWORD>(name.size());
        const LONG result = ::RegEnumKeyExW(parent, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) {
            name.resize(name.size() * 2 + 2);
            continue;
        }
        if (result != ERROR_SUCCESS)
            return result;
        return ::RegOpenKeyExW(parent, name.data(), 0, access, subkey.Receive());
    }
}

// Reads a value as text up to its first NUL or its stored length; its
// registry type is not looked at. A buffer as large as the registry asks for.
LONG ReadText(HKEY key, const wchar_t* valueName, std::wstring& text)
{
    std::vector<BYTE> buffer(kFirstBufferSize);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        const LONG result = ::RegQueryValueExW(key, valueName, nullptr, nullptr, buffer.data(), &size);
        if (result == ERROR_MORE_DATA) {
            buffer.resize(size);
            continue;
        }
        if (result == ERROR_SUCCESS) {
            const auto* chars = reinterpret_cast<const wchar_t*>(buffer.data());
            text.assign(chars, wcsnlen(chars, size / sizeof(wchar_t)));
        }
        return result;
    }
}

// Reads a value into a buffer of exactly `chars` characters: a longer value
// fails to read.
bool ReadFixedText(HKEY key, const wchar_t* valueName, DWORD chars, std::wstring& text)
{
    std::vector<wchar_t> buffer(chars, L'\0');
    DWORD size = chars * sizeof(wchar_t);
    if (::RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return false;
    text.assign(buffer.data(), wcsnlen(buffer.data(), size / sizeof(wchar_t)));
    return true;
}

bool IsPortsClass(HKEY instance)
{
    std::wstring text;
    if (ReadFixedText(instance, L"CLASS", kClassChars, text) && _wcsicmp(text.c_str(), kPortsClass) == 0)
        return true;
    return ReadFixedText(instance, L"CLASSGUID", kClassGuidChars, text) &&
           _wcsicmp(text.c_str(), kPortsClassGuid) == 0;
}

// "PORTNAME" of the instance, or of its "DEVICE PARAMETERS" subkey.
// ERROR_FILE_NOT_FOUND when neither has one.
LONG ReadPortName(HKEY instance, std::wstring& portName)
{
    const LONG result = ReadText(instance, L"PORTNAME", portName);
    if (result != ERROR_FILE_NOT_FOUND)
        return result;
    CRegistryKey parameters;
    if (::RegOpenKeyExW(instance, L"DEVICE PARAMETERS", 0, KEY_READ, parameters.Receive()) != ERROR_SUCCESS)
        return ERROR_FILE_NOT_FOUND;
    return ReadText(parameters.Get(), L"PORTNAME", portName);
}

enum class Decision { Next, Stop };

// Looks at one instance key: reports it when it is a COM port. A read error
// is returned as it came.
LONG DecideInstance(HKEY instance, SerialPortCallback callback, void* context, Decision& decision)
{
    decision = Decision::Next;
    if (!IsPortsClass(instance))
        return ERROR_SUCCESS;
    std::wstring portName;
    LONG result = ReadPortName(instance, portName);
    if (result == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (result != ERROR_SUCCESS)
        return result;
    // Printer ports share the class.
    if (_wcsnicmp(portName.c_str(), L"COM", 3) != 0)
        return ERROR_SUCCESS;
    std::wstring friendlyName;
    result = ReadText(instance, L"FRIENDLYNAME", friendlyName);
    if (result == ERROR_FILE_NOT_FOUND)
        friendlyName = portName;
    else if (result != ERROR_SUCCESS)
        return result;
    const SerialPortInfo info{NarrowToUtf8(portName), NarrowToUtf8(friendlyName)};
    if (callback(context, info) == 0)
        decision = Decision::Stop;
    return ERROR_SUCCESS;
}

// Walks the subkeys of parent with `visit`; ERROR_SUCCESS at the end of the
// list or when visit says stop, any other error as it came.
template <typename Visit>
LONG ForEachSubkey(HKEY parent, REGSAM access, Decision& decision, Visit visit)
{
    for (DWORD index = 0; decision == Decision::Next; ++index) {
        CRegistryKey subkey;
        const LONG result = OpenSubkey(parent, index, access, subkey);
        if (result == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (result != ERROR_SUCCESS)
            return result;
        if (const LONG visited = visit(subkey.Get()); visited != ERROR_SUCCESS)
            return visited;
    }
    return ERROR_SUCCESS;
}

// Enumerator, device, instance: the three levels below the root.
LONG WalkEnumTree(HKEY root, SerialPortCallback callback, void* context)
{
    Decision decision = Decision::Next;
    return ForEachSubkey(root, KEY_ENUMERATE_SUB_KEYS, decision, [&](HKEY enumerator) {
        return ForEachSubkey(enumerator, KEY_ENUMERATE_SUB_KEYS, decision, [&](HKEY device) {
            return ForEachSubkey(device, KEY_READ, decision, [&](HKEY instance) {
                return DecideInstance(instance, callback, context, decision);
            });
        });
    });
}

}  // namespace

bool EnumerateSerialPorts(SerialPortCallback callback, void* context)
{
    if (callback == nullptr) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!ReportNetworkPortSettings(callback, context))
        return true;
    CRegistryKey root;
    LONG result = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnumRoot, 0, KEY_ENUMERATE_SUB_KEYS, root.Receive());
    if (result == ERROR_SUCCESS)
        result = WalkEnumTree(root.Get(), callback, context);
    if (result != ERROR_SUCCESS) {
        ::SetLastError(static_cast<DWORD>(result));
        return false;
    }
    return true;
}

}  // namespace quillon
