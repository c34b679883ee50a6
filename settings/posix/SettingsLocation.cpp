#include "platform/SettingsLocation.h"

#include <cstdlib>

namespace quillon {

namespace {

std::string ConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

}  // namespace

std::string SettingsLocation(const std::string& applicationName)
{
    return ConfigHome() + "/Kestrana Corporation/" + applicationName + ".conf";
}

}  // namespace quillon
