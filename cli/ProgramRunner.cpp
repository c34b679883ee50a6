#include "cli/ProgramRunner.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "cli/ConsoleReceiver.h"
#include "cli/ConsoleUpdatePage.h"
#include "cli/InterruptSignals.h"
#include "cli/ProgressBar.h"
#include "core/FirmwareLoader.h"
#include "programmer/ProgrammingThread.h"

namespace quillon {

namespace {

void HandleQueued(CConsoleReceiver& receiver, CConsoleUpdatePage& page)
{
    while (std::optional<PostedMessage> message = receiver.TryTake())
        page.Handle(*message);
}

// Hands messages to the page until the run's verdict is known or a signal
// arrives; returns the signal, or 0.
int FollowRun(CConsoleReceiver& receiver, CConsoleUpdatePage& page, CInterruptSignals& signals)
{
    while (!page.OutcomeKnown()) {
        if (signals.Caught() != 0)
            return signals.Caught();
        WaitForEither(receiver.ReadyEvent(), signals.Event(), CEvent::kInfinite);
        HandleQueued(receiver, page);
    }
    return 0;
}

}  // namespace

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

int RunProgramming(ProgramOptions& options, AppDiagnostics& diagnostics)
{
    CConsoleReceiver receiver;
    CInterruptSignals signals;
    CProgressBar progress(stderr, isatty(STDERR_FILENO) != 0);
    CConsoleUpdatePage page(options, diagnostics, stdout, progress);
    CProgrammingThread worker(diagnostics.m_strLogFile);

    bool started = false;
    {
        CBlockedInterrupts blocked;
        started = worker.Start(receiver, options);
    }
    if (!started) {
        // The wizard ends here with the exit code unchanged; a script must not
        // read a run that never started as a success.
        std::fprintf(stderr, "* Error: Unable to create device programming thread.\n");
        return kExitRunFailed;
    }

    const int signalNumber = FollowRun(receiver, page, signals);
    // After a verdict the run only logs its summary; after a signal this is
    // the cancel. Either way every line it posted is still shown.
    worker.Stop(CProgrammingThread::kStopTimeoutMs);
    HandleQueued(receiver, page);
    progress.Finish();
    if (signalNumber != 0) {
        std::fprintf(stderr, "Programming cancelled (%s).\n",
                     CInterruptSignals::SignalName(signalNumber).c_str());
        return kExitSignalBase + signalNumber;
    }
    return options.m_nExitCode;
}

const char* ProgrammingUsageText()
{
    return "Without --info, quillon-cli programs the firmware file (-f<filename>, a\n"
           "plain file name, or the last one used) into the device on the port (-p,\n"
           "or the last one used). Log lines go to standard output (all of them with\n"
           "-v), a progress bar to standard error on a terminal. Exit codes: 0 done,\n"
           "2 bad command line or no firmware file, 3 file unreadable, 127 programming\n"
           "failed, 130/143 stopped by SIGINT/SIGTERM.\n";
}

}  // namespace quillon
