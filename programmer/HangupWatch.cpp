#include "programmer/HangupWatch.h"

#include "platform/Clock.h"
#include "programmer/PortProblem.h"
#include "programmer/ProgrammerMessages.h"

namespace quillon {

RxWaitOutcome CHangupWatch::WaitForRxBytes(const CDeadline& deadline)
{
    for (;;) {
        const CDeadline slice = CDeadline::Earlier(deadline, CDeadline::In(kWatchEveryMs));
        const RxWaitOutcome outcome = quillon::WaitForRxBytes(m_port, m_state.m_cancelEvent, slice);
        // Only a wait still without bytes is told: a device that answered and
        // then went (as after its final status) kept its word.
        if (outcome.m_result != RxWaitResult::Timeout)
            return outcome;
        Watch();
        if (deadline.HasPassed())
            return outcome;
    }
}

void CHangupWatch::Watch()
{
    if (!m_port.HasHungUp())
        return;
    CRunReporter& reporter = m_state.m_hWnd;
    const int64_t now = MonotonicNanoseconds();
    if (m_nHungUpNs < 0) {
        m_nHungUpNs = now;
        reporter.PostLog(LogLineKind::Warning, "* Warning: %s", kPortHungUpText);
        reporter.PostPortProblem(kPortHungUpText);
    }
    reporter.Post(WM_PROG_WAITING, static_cast<uint64_t>((now - m_nHungUpNs) / 1000000));
}

}  // namespace quillon
