#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Deadline.h"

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

    // When a read of `length` bytes gives up: at once, after n × multiplier +
    // constant, or never.
    CDeadline ReadDeadline(size_t length) const
    {
        if (ReadsReturnAtOnce())
            return CDeadline::In(0);
        if (readTotalMultiplier == 0 && readTotalConstant == 0)
            return CDeadline::Never();
        return CDeadline::In(static_cast<int64_t>(length) * readTotalMultiplier + readTotalConstant);
    }
    // Whether a silence of readInterval ends a read once a byte has come.
    bool HasReadInterval() const { return readInterval != 0 && readInterval != kMaxDword; }
    // When a write of `length` bytes gives up, or never.
    CDeadline WriteDeadline(size_t length) const
    {
        if (writeTotalMultiplier == 0 && writeTotalConstant == 0)
            return CDeadline::Never();
        return CDeadline::In(static_cast<int64_t>(length) * writeTotalMultiplier + writeTotalConstant);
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
