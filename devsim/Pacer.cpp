#include "devsim/Pacer.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

#include "platform/Clock.h"

namespace quillon {

namespace {

// A long sleep wakes late where idle processors sleep deeply (in a virtual
// machine by a tenth of a millisecond and more, growing with the sleep), so
// the deadline is approached in steps and the last sleep is a short one.
constexpr int64_t kApproachNs[] = {1000000, 125000};

void SleepOnce(int64_t deadlineNs)
{
    struct timespec ts {};
    ts.tv_sec = static_cast<time_t>(deadlineNs / 1000000000LL);
    ts.tv_nsec = static_cast<long>(deadlineNs % 1000000000LL);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

}  // namespace

void SleepUntil(int64_t deadlineNs)
{
    for (const int64_t leadNs : kApproachNs) {
        if (MonotonicNanoseconds() < deadlineNs - leadNs) {
            SleepOnce(deadlineNs - leadNs);
        }
    }
    SleepOnce(deadlineNs);
}

CPacer::CPacer(bool bEnabled) : m_bEnabled(bEnabled)
{
    if (m_bEnabled) {
        // The default 50 us of timer slack is half a character at 115200 baud:
        // wake on the deadline itself (if refused, the device only answers a little late).
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    }
}

void CPacer::TakeIn(int64_t arrivalNs)
{
    m_nRxDoneNs = std::max(m_nRxDoneNs, arrivalNs) + m_nCharNs;
}

int64_t CPacer::Now() const
{
    const int64_t now = MonotonicNanoseconds();
    return m_bEnabled ? std::max(now, m_nRxDoneNs) : now;
}

void CPacer::AwaitTakenIn() const
{
    if (m_bEnabled) {
        SleepUntil(m_nRxDoneNs);
    }
}

void CPacer::BeforeSend()
{
    if (!m_bEnabled) {
        return;
    }
    // A byte written to the pseudo-terminal arrives at once; on a real line
    // it arrives one character time after it started, so hold it back that long.
    m_nTxFreeNs = std::max(m_nTxFreeNs, Now()) + m_nCharNs;
    SleepUntil(m_nTxFreeNs);
}

}  // namespace quillon
