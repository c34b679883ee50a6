#include "cli/ProgramRunner.h"

#include <cstdio>

#include "cli/InterruptSignals.h"
#include "cli/PortRun.h"
#include "cli/ProgressBar.h"
#include "cli/SingleRunOutput.h"
#include "cli/Terminal.h"
#include "core/FirmwareLoader.h"
#include "ports/PortNames.h"

namespace quillon {

int LoadRememberedFile(ProgramOptions& options, bool fileNamed)
{
    if (fileNamed)
        return 0;
    if (options.m_strFirmwareFile.empty()) {
        std::fprintf(stderr, "Error: no firmware file given (use -f<filename> or name the file)\n");
        return kExitCommandLine;
    }
    return LoadFirmwareFile(options.m_strFirmwareFile, options) ? 0 : kExitLoadFailed;
}

int RunProgramming(ProgramOptions& options, const RunIdentity& identity, AppDiagnostics& diagnostics,
                   CResultFile& results, CStationLog& station)
{
    CInterruptSignals signals;
    // With the results on standard output, everything else goes to standard error.
    std::FILE* lines = results.IsStandardOutput() ? stderr : stdout;
    const CTerminal terminal(stderr);
    CProgressBar progress(terminal, lines);
    CSingleRunOutput output(lines, progress);
    CPortRun run(options, identity, diagnostics, output);
    if (!run.Start()) {
        results.Write(run.NotStarted());
        station.Write(run.NotStarted(), 1);
        return kExitRunFailed;
    }
    run.Follow(signals.Event());
    const RunResult& result = run.Finish(kExitSignalBase + signals.Caught());
    progress.Finish();
    results.Write(result);
    station.Write(result, 1);
    if (result.m_outcome == RunOutcome::Cancelled) {
        std::fprintf(stderr, "Programming cancelled (%s).\n",
                     CInterruptSignals::SignalName(signals.Caught()).c_str());
        return result.m_nExitCode;
    }
    return options.m_nExitCode;
}

std::string ProgrammingUsageText()
{
    return std::string("Without --info, quillon-cli programs the firmware file (-f<filename>, a\n"
                       "plain file name, or the last one used) into the device on the port (-p,\n"
                       "--device=, --ports=, or the last one used). Log lines go to standard\n"
                       "output (all of them with -v), progress to standard error on a terminal\n"
                       "(otherwise a line at each quarter among the log lines). Exit codes: 0\n"
                       "done (every device), 2 bad command line or no firmware file, 3 file\n"
                       "unreadable, 127 programming failed (any device),\n") +
           CInterruptSignals::StopRequestsText() + ".\nPorts: " + PortNamingHelp();
}

}  // namespace quillon
