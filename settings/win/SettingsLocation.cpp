#include "platform/SettingsLocation.h"

namespace quillon {

std::string SettingsLocation(const std::string& applicationName)
{
    return "HKEY_CURRENT_USER\\Software\\Kestrana Corporation\\" + applicationName;
}

}  // namespace quillon
