#pragma once
// A point on the monotonic clock up to which something may wait. Every wait of
// the programs is bounded by one (or by none: Never).

#include <cstdint>

namespace quillon {

class CDeadline {
public:
    // `ms` milliseconds from now; 0 or less has passed already.
    static CDeadline In(int64_t ms);
    static CDeadline Never();

    bool IsNever() const { return m_nEndNs == kNeverNs; }
    bool HasPassed() const;
    // What is left in whole milliseconds, rounded up so that a wait for it does
    // not end early; 0 once passed, -1 for Never.
    int64_t RemainingMs() const;
    // The same for a wait that takes 32-bit milliseconds (CEvent::kInfinite for Never).
    uint32_t RemainingWaitMs() const;

    // The earlier of the two.
    static CDeadline Earlier(const CDeadline& a, const CDeadline& b);

private:
    explicit CDeadline(int64_t endNs) : m_nEndNs(endNs) {}
    static constexpr int64_t kNeverNs = INT64_MAX;

    int64_t m_nEndNs;
};

}  // namespace quillon
