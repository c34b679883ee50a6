#pragma once
#include <cstdint>

namespace quillon {

inline constexpr int64_t kNsPerMs = 1000000;

// Sleeps until the monotonic clock reaches deadlineNs (clock_nanosleep on
// absolute deadlines, the last step a short one).
void SleepUntil(int64_t deadlineNs);

// Line-rate pacing on a virtual clock per direction (the line is full
// duplex). The pseudo-terminal hands over a burst at once, so incoming bytes
// are booked on the line from when they were first seen rather than waited
// for one by one; the device waits only before it acts on them.
class CPacer {
public:
    explicit CPacer(bool bEnabled);

    void SetCharacterTime(int64_t charNs) { m_nCharNs = charNs; }
    // Books the next byte taken in, first seen on the pseudo-terminal at arrivalNs.
    void TakeIn(int64_t arrivalNs);
    // The device's present: now, or later while what it has taken in is
    // still coming in on the line.
    int64_t Now() const;
    // Waits until the bytes taken in so far would have been received whole.
    void AwaitTakenIn() const;
    // Waits until the next byte would have reached the other end: it starts
    // once the device has taken in what it holds and its transmitter is free.
    void BeforeSend();

private:
    bool m_bEnabled;
    int64_t m_nCharNs = 0;
    int64_t m_nRxDoneNs = 0;
    int64_t m_nTxFreeNs = 0;
};

}  // namespace quillon
