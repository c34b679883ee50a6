#pragma once
// The network ports a program's settings name: a Ports group beside its other
// settings (Linux: the [Ports] section of its settings file; Windows: the Ports
// key beside MainWindow), one value per port, "COM41" =
// "rfc2217://line-3.example:4001 Line 3, left", the friendly name optional.
// Loaded once at start-up by the programs that keep settings; QUILLON_COM<n>
// in the environment still comes first.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

struct NetworkPortEntry {
    int comNumber = 0;
    std::string strUrl;           // as written, valid or not
    std::string strFriendlyName;  // empty when none was given
};

// Fills the process's table from the group's (name, value) pairs, as the
// settings store reads them (CSettingsStore::GetGroup).
void SetNetworkPortSettings(const std::vector<std::pair<std::string, std::string>>& group);

// The table, in COM-number order.
std::vector<NetworkPortEntry> NetworkPortSettings();

// The entry of a COM number, if there is one.
std::optional<NetworkPortEntry> FindNetworkPortSetting(int comNumber);

// Whether `url` is the value of an entry (so meant as a network port, even
// when it is no valid address).
bool IsNetworkPortSetting(const std::string& url);

// One value of the group: the URL, then after white space the friendly name.
NetworkPortEntry ParseNetworkPortValue(int comNumber, const std::string& value);

}  // namespace quillon
