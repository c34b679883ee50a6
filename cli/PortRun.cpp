#include "cli/PortRun.h"

#include <cstdio>

#include "cli/InterruptSignals.h"
#include "core/ExitCodes.h"
#include "programmer/DeadlineOverride.h"

namespace quillon {

namespace {
constexpr uint32_t kMessageBatchMs = 20;
}  // namespace

CPortRun::CPortRun(ProgramOptions& options, const RunIdentity& identity, AppDiagnostics& diagnostics,
                   IConsoleOutput& output)
    : m_options(options),
      m_page(options, diagnostics, output),
      m_worker(diagnostics.m_strLogFile),
      m_result(RunResult::Starting(options, identity))
{
    if (const std::optional<RunDeadlines> deadlines = DeadlinesFromEnvironment())
        m_worker.SetDeadlines(*deadlines);
}

bool CPortRun::Start()
{
    bool started = false;
    {
        CBlockedInterrupts blocked;
        started = m_worker.Start(m_receiver, m_options);
    }
    if (!started)
        std::fprintf(stderr, "* Error: Unable to create device programming thread.\n");
    return started;
}

void CPortRun::Follow(CEvent& stop)
{
    while (!m_page.OutcomeKnown() && !stop.IsSet()) {
        WaitForEither(m_receiver.ReadyEvent(), stop, CEvent::kInfinite);
        HandleQueued();
        // A fast run posts thousands of messages a second: taking them in
        // batches spares the console a wake-up for each (it redraws far less
        // often anyway). The stop still ends the pause at once.
        if (!m_page.OutcomeKnown())
            stop.Wait(kMessageBatchMs);
    }
}

const RunResult& CPortRun::Finish(int32_t cancelledExitCode)
{
    // After a verdict the run only logs its summary; otherwise this is the
    // cancel. Either way every line it posted is still shown.
    m_worker.Stop(CProgrammingThread::kStopTimeoutMs);
    HandleQueued();
    if (!m_page.OutcomeKnown())
        m_result.End(RunOutcome::Cancelled, cancelledExitCode);
    else
        m_result.End(m_options.m_nExitCode == kExitSuccess ? RunOutcome::Succeeded : RunOutcome::Failed,
                     m_options.m_nExitCode);
    return m_result;
}

const RunResult& CPortRun::NotStarted()
{
    // A script must not read a run that never started as a success.
    m_result.End(RunOutcome::Failed, kExitRunFailed);
    return m_result;
}

void CPortRun::HandleQueued()
{
    while (std::optional<PostedMessage> message = m_receiver.TryTake()) {
        m_result.Observe(*message);
        m_page.Handle(*message);
    }
}

}  // namespace quillon
