/*
 * Holds a deadline as an absolute nanosecond count, the largest value meaning no limit, so Earlier
 * needs no special case for Never.
 */
#include "platform/Deadline.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Event.h"

namespace quillon {

namespace {
constexpr int64_t kNsPerMs = 1000000;
}  // namespace

CDeadline CDeadline::In(int64_t ms)
{
    const int64_t now = MonotonicNanoseconds();
    // Far enough out to be no limit at all.
    if (ms >= (kNeverNs - now) / kNsPerMs)
        return Never();
    // The test above also keeps a large `ms` from overflowing this sum.
    return CDeadline(now + ms * kNsPerMs);
}

CDeadline CDeadline::Never()
{
    return CDeadline(kNeverNs);
}

bool CDeadline::HasPassed() const
{
    return !IsNever() && MonotonicNanoseconds() >= m_nEndNs;
}

int64_t CDeadline::RemainingMs() const
{
    if (IsNever())
        return -1;
    const int64_t leftNs = m_nEndNs - MonotonicNanoseconds();
    // 2,500,000 ns left give 3 ms, and a single nanosecond gives 1.
    return leftNs <= 0 ? 0 : (leftNs + kNsPerMs - 1) / kNsPerMs;
}

uint32_t CDeadline::RemainingWaitMs() const
{
    if (IsNever())
        return CEvent::kInfinite;
    // Stops one short of kInfinite, which would turn a long wait into an endless one.
    return static_cast<uint32_t>(std::min<int64_t>(RemainingMs(), CEvent::kInfinite - 1));
}

CDeadline CDeadline::Earlier(const CDeadline& a, const CDeadline& b)
{
    return a.m_nEndNs <= b.m_nEndNs ? a : b;
}

}  // namespace quillon
