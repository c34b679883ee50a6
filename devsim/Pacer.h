#pragma once
#include <cstdint>

namespace quillon {

inline constexpr int64_t kNsPerMs = 1000000;

// Sleeps until the monotonic clock reaches deadlineNs (clock_nanosleep, absolute).
void SleepUntil(int64_t deadlineNs);

// Line-rate pacing: bytes neither leave nor come in faster than one character
// time apart, each direction on its own (the line is full duplex).
class CPacer {
public:
    explicit CPacer(bool bEnabled) : m_bEnabled(bEnabled) {}

    void SetCharacterTime(int64_t charNs) { m_nCharNs = charNs; }
    // Waits until a byte that reached the pseudo-terminal at arrivalNs would
    // have been received whole.
    void TakeIn(int64_t arrivalNs);
    // Waits until the next byte, sent now or when the transmitter is free,
    // would have reached the other end.
    void BeforeSend();

private:
    static int64_t Book(int64_t& lineFreeNs, int64_t startNs, int64_t charNs);

    bool m_bEnabled;
    int64_t m_nCharNs = 0;
    int64_t m_nRxFreeNs = 0;
    int64_t m_nTxFreeNs = 0;
};

}  // namespace quillon
