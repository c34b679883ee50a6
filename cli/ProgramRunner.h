#pragma once
// quillon-cli programming a device: one run of the programming thread with
// the loaded file, its messages handled as the wizard's update page would.

#include <string>

#include "cli/ResultFile.h"
#include "cli/StationLog.h"
#include "core/AppDiagnostics.h"
#include "core/ExitCodes.h"
#include "core/ProgramOptions.h"

namespace quillon {

// Loads the remembered firmware file when the command line named none
// (fileNamed false). Returns 0 when a file is loaded, else the exit code: no
// file at all (said on standard error), or a file that failed to load.
int LoadRememberedFile(ProgramOptions& options, bool fileNamed);

// Runs the programming and returns the process exit code: m_nExitCode (0, or
// 127 when the run failed), or 128 + the signal when SIGINT or SIGTERM
// stopped it. The run's result line goes to results and to the station log
// when they are open.
int RunProgramming(ProgramOptions& options, const RunIdentity& identity, AppDiagnostics& diagnostics,
                   CResultFile& results, CStationLog& station);

// The usage lines about programming, for the console's usage block.
std::string ProgrammingUsageText();

}  // namespace quillon
