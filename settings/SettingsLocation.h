#pragma once
// Where a program's settings live: on Linux the file
// $XDG_CONFIG_HOME/Kestrana Corporation/<program>.conf (~/.config when
// XDG_CONFIG_HOME is unset, worked out at every call, so a changed environment
// takes effect at once); on Windows the registry key
// HKEY_CURRENT_USER\Software\Kestrana Corporation\<program>. For messages, and
// for programs that read a group of it (the Ports) without the settings store.

#include <string>

namespace quillon {

std::string SettingsLocation(const std::string& applicationName);

}  // namespace quillon
