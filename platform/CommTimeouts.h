#pragma once
#include <cstdint>

namespace quillon {

// The Win32 COMMTIMEOUTS model the transaction layer is written against, in ms.
// Reads: end at `readInterval` of silence once a byte has come, or after
// n × multiplier + constant for n requested bytes. readInterval kMaxDword with
// both read totals 0 makes reads return at once with what is buffered.
// Writes: n × multiplier + constant; both 0 means no time-out.
struct CommTimeouts {
    static constexpr uint32_t kMaxDword = 0xFFFFFFFFu;

    uint32_t readInterval = 0;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    uint32_t writeTotalMultiplier = 0;
    uint32_t writeTotalConstant = 0;

    bool ReadsReturnAtOnce() const
    {
        return readInterval == kMaxDword && readTotalMultiplier == 0 && readTotalConstant == 0;
    }

    // Reads that return at once with what is buffered; writes without a time-out.
    static constexpr CommTimeouts ImmediateReads()
    {
        CommTimeouts t;
        t.readInterval = kMaxDword;
        return t;
    }
};

}  // namespace quillon
