#pragma once
// What TLS ports use where their URL names nothing: a Tls group beside the
// program's other settings (Linux: the [Tls] section of its settings file;
// Windows: the Tls key beside Ports), values "ca", "cert" and "key" (names in
// any letter case). Loaded once at start-up with the Ports group.

#include <string>
#include <utility>
#include <vector>

#include "network/TlsOptions.h"

namespace quillon {

// Fills the process's defaults from the group's (name, value) pairs, as the
// settings store reads them (CSettingsStore::GetGroup). Other names are left
// alone.
void SetTlsDefaults(const std::vector<std::pair<std::string, std::string>>& group);

// The URL's options, each one it leaves empty taken from the defaults.
TlsOptions WithTlsDefaults(const TlsOptions& fromUrl);

}  // namespace quillon
