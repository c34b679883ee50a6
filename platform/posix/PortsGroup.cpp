#include <fstream>

#include "platform/NetworkPortTable.h"

namespace quillon {

// The [Ports] section of an INI-style settings file: "name=value" lines up to
// the next section; comments (';', '#') and other lines are passed over.
std::vector<std::pair<std::string, std::string>> ReadPortsGroup(const std::string& settingsLocation)
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::ifstream file(settingsLocation);
    bool bInPorts = false;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            bInPorts = line == "[Ports]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!bInPorts || line.empty() || line[0] == ';' || line[0] == '#' || equals == std::string::npos)
            continue;
        entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return entries;
}

}  // namespace quillon
