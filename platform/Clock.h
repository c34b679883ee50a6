#pragma once
#include <chrono>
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

// Local time in ISO 8601 with milliseconds and the zone's offset:
// "2026-12-16T13:05:09.042+01:00".
std::string IsoLocalTimeText(std::chrono::system_clock::time_point when);

// The calendar fields of a moment, in local time and in UTC (the system's
// thread-safe conversions).
std::tm LocalCalendarTime(std::time_t when);
std::tm UtcCalendarTime(std::time_t when);

}  // namespace quillon
