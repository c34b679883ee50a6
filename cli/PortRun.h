#pragma once
// One programming run of the console on one port: the worker thread, its
// messages handled by the console's update page, and the figures of the run
// for its result line. quillon-cli has one with -p and one per port with
// --ports=, each followed on a thread of its own.

#include <cstdint>

#include "cli/ConsoleOutput.h"
#include "cli/ConsoleReceiver.h"
#include "cli/ConsoleUpdatePage.h"
#include "cli/RunResult.h"
#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"
#include "platform/Event.h"
#include "programmer/ProgrammingThread.h"

namespace quillon {

class CPortRun {
public:
    // options: the run's record, whose exit code the page sets.
    CPortRun(ProgramOptions& options, const RunIdentity& identity, AppDiagnostics& diagnostics,
             IConsoleOutput& output);

    // Starts the worker, keeping SIGINT and SIGTERM away from its threads.
    // false: it could not start (said on standard error).
    bool Start();
    // Hands the run's messages to the page until the outcome is known or
    // stop is raised.
    void Follow(CEvent& stop);
    // Stops the worker and handles what it still posted. A run without an
    // outcome was cancelled; cancelledExitCode is then its exit code.
    const RunResult& Finish(int32_t cancelledExitCode);
    // A run whose worker never started.
    const RunResult& NotStarted();

private:
    void HandleQueued();

    ProgramOptions& m_options;
    CConsoleReceiver m_receiver;
    CConsoleUpdatePage m_page;
    CProgrammingThread m_worker;
    RunResult m_result;
};

}  // namespace quillon
