#pragma once
// The start-up steps of the loader in console form: what the wizard does
// before and after its window, without the window.

#include <string>
#include <vector>

#include "cli/ConsoleOptions.h"
#include "core/AppDiagnostics.h"
#include "core/ExitCodes.h"
#include "core/ProgramOptions.h"
#include "settings/SettingsStore.h"

namespace quillon {

// Parses the command line (the console options taken out). Help goes to
// standard output, every error to standard error, each followed by the
// console options where the usage shows.
bool ParseConsoleCommandLine(const std::vector<std::string>& arguments, const ConsoleOptions& console,
                             ProgramOptions& options, AppDiagnostics& diagnostics);

// Loads the file named on the command line (with -f or as the plain argument);
// true when there was none. Its error is on standard error when it fails.
bool LoadCommandLineFile(ProgramOptions& options, bool plainFileGiven);

// Writes the settings back; a failure is reported as a warning, not an error.
void SaveConsoleSettings(const ProgramOptions& options, CSettingsStore& store);

}  // namespace quillon
