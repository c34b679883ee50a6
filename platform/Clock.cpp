#include "platform/Clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace quillon {

namespace {

// Taken during static initialisation, i.e. at program start.
const auto g_programStart = std::chrono::steady_clock::now();

// Seconds of the calendar fields counted as if they were UTC; the difference
// of the local and the UTC fields of one moment is the zone's offset, without
// strftime's %z (which Windows writes as a zone name).
int64_t CalendarSeconds(const std::tm& t)
{
    // Days from the civil date (Howard Hinnant's algorithm).
    const int64_t year = t.tm_year + 1900 - (t.tm_mon < 2 ? 1 : 0);
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t month = t.tm_mon + 1;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + t.tm_mday - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t days = era * 146097 + dayOfEra - 719468;
    return days * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

}  // namespace

int64_t MillisecondsSinceStart()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now() - g_programStart)
        .count();
}

int64_t MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string IsoLocalTimeText(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    const std::tm local = LocalCalendarTime(seconds);
    const int64_t offsetMinutes = (CalendarSeconds(local) - CalendarSeconds(UtcCalendarTime(seconds))) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis < 0 ? millis + 1000 : millis), offsetMinutes < 0 ? '-' : '+',
                  static_cast<int>(std::llabs(offsetMinutes) / 60), static_cast<int>(std::llabs(offsetMinutes) % 60));
    return text;
}

void SleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace quillon
