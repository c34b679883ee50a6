#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace quillon {

// Milliseconds since the program started (the time stamps of the run's log
// lines). Returns -1 only if the clock cannot be read.
int64_t MillisecondsSinceStart();

// Nanoseconds of the monotonic clock, the one clock every time stamp and every
// deadline (CDeadline) is read from.
int64_t MonotonicNanoseconds();

// Sleeps the calling thread for the given milliseconds (an uninterruptible pause).
void SleepMs(uint32_t ms);

// Local time in the form of ctime(): "Wed Jun 30 21:49:08 1993\n".
std::string LocalTimeText(std::time_t when);

}  // namespace quillon
