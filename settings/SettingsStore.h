#pragma once
// The application's persisted values: organisation "Kestrana Corporation",
// application = the program's file name, values in sections.
// On Windows: the registry key HKEY_CURRENT_USER\Software\Kestrana
// Corporation\<program>\<section>, numbers as DWORD values, texts as strings,
// bytes as binary.
// On Linux: QSettings in $XDG_CONFIG_HOME/Kestrana Corporation/<program>.conf
// (~/.config when XDG_CONFIG_HOME is unset). The path is worked out at every
// access, so a changed environment takes effect at once.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

class CSettingsStore {
public:
    explicit CSettingsStore(std::string applicationName);

    // Where the values live: the file ($XDG_CONFIG_HOME, ~/.config when it
    // is unset, worked out at every call), or the registry key.
    std::string FilePath() const;

    // The value, or the default when it is missing or not a number.
    int32_t GetProfileInt(const std::string& section, const std::string& entry,
                          int32_t defaultValue) const;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) const;
    // false when the value is missing.
    bool GetProfileBinary(const std::string& section, const std::string& entry,
                          std::vector<uint8_t>& value) const;
    // A group's (name, value) pairs of texts (Ports, Tls), read by the rules
    // the store writes the file back with, so a save leaves each entry's
    // meaning as it was read. Windows: the string values of the key beside
    // MainWindow.
    std::vector<std::pair<std::string, std::string>> GetGroup(const std::string& section) const;

    // false when the value could not be written.
    bool WriteProfileInt(const std::string& section, const std::string& entry, int32_t value);
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value);
    bool WriteProfileBinary(const std::string& section, const std::string& entry,
                            const std::vector<uint8_t>& value);

private:
    std::string m_strApplication;
};

}  // namespace quillon
