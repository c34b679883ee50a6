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
        Watch();
        if (outcome.m_result != RxWaitResult::Timeout || deadline.HasPassed())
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
