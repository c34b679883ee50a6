#pragma once
// The values the loader remembers between runs, in the section "MainWindow".

#include "core/ProgramOptions.h"
#include "settings/SettingsStore.h"

namespace quillon {

// The ports on device servers the Ports group names, for the process's port
// table, and the Tls group's defaults for the TLS ones: the one way every
// program reads the two groups.
void LoadNetworkPorts(const CSettingsStore& store);

// Completes the record (and loads the network ports) after the command line: the last port unless -p came,
// the last file unless a file came with -f or as a plain argument.
void LoadSettings(ProgramOptions& options, const CSettingsStore& store);

// Writes port, pass-through address and file name (made absolute, so it names
// the same file from any folder); false when any of them could not be written.
bool SaveSettings(const ProgramOptions& options, CSettingsStore& store);

}  // namespace quillon
