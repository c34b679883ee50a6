#pragma once
// An open registry key, closed when it goes.

#include <windows.h>

namespace quillon {

class CRegistryKey {
public:
    CRegistryKey() = default;
    ~CRegistryKey()
    {
        if (m_hKey != nullptr)
            ::RegCloseKey(m_hKey);
    }
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    HKEY Get() const { return m_hKey; }
    // For the call that opens the key.
    HKEY* Receive() { return &m_hKey; }

private:
    HKEY m_hKey = nullptr;
};

}  // namespace quillon
