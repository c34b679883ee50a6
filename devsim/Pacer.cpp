#include "devsim/Pacer.h"

#include <time.h>

#include <algorithm>
#include <cerrno>

#include "platform/Clock.h"

namespace quillon {

void SleepUntil(int64_t deadlineNs)
{
    struct timespec ts {};
    ts.tv_sec = static_cast<time_t>(deadlineNs / 1000000000LL);
    ts.tv_nsec = static_cast<long>(deadlineNs % 1000000000LL);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

int64_t CPacer::Book(int64_t& lineFreeNs, int64_t startNs, int64_t charNs)
{
    lineFreeNs = std::max(lineFreeNs, startNs) + charNs;
    return lineFreeNs;
}

void CPacer::TakeIn(int64_t arrivalNs)
{
    if (m_bEnabled) {
        SleepUntil(Book(m_nRxFreeNs, arrivalNs, m_nCharNs));
    }
}

void CPacer::BeforeSend()
{
    if (!m_bEnabled) {
        return;
    }
    // A byte written to the pseudo-terminal arrives at once; on a real line
    // it arrives one character time after it started, so hold it back that long.
    SleepUntil(Book(m_nTxFreeNs, MonotonicNanoseconds(), m_nCharNs));
}

}  // namespace quillon
