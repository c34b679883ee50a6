/*
 * Formats fixed instants with IsoLocalTimeText under several time zones and compares the text,
 * milliseconds and offset included. TZ belongs to the whole process, so a CTimeZone object sets it
 * for one row and restores it before the next.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>

#include "platform/Clock.h"

namespace quillon {
namespace {

// Sets TZ for one test and puts the old value back.
class CTimeZone {
public:
    explicit CTimeZone(const char* zone)
    {
        // Copied before setenv, which may invalidate the pointer getenv gave.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        // Makes the C library take over the new TZ value.
        tzset();
    }
    ~CTimeZone()
    {
        if (m_old.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_old.c_str(), 1);
        tzset();
    }
    CTimeZone(const CTimeZone&) = delete;
    CTimeZone& operator=(const CTimeZone&) = delete;

private:
    std::string m_old;
};

TEST(LocalTime, IsoTextCarriesTheZonesOffset)
{
    // POSIX zone texts count westwards: "CET-1" prints +01:00 and "NST3:30" prints -03:30. The
    // instant 946684799999 is the last millisecond of 1999 in UTC, so the zone also decides the
    // year.
    const struct {
        const char* zone;
        int64_t epochMs;
        const char* expected;
    } cases[] = {
        {"UTC0", 1797426309042, "2026-12-16T13:05:09.042+00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1797426309042, "2026-12-16T14:05:09.042+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1782856148007, "2026-06-30T23:49:08.007+02:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 946684799999, "2000-01-01T00:59:59.999+01:00"},
        {"NST3:30", 946684799999, "1999-12-31T20:29:59.999-03:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        CTimeZone zone(c.zone);
        const std::chrono::system_clock::time_point when{std::chrono::milliseconds(c.epochMs)};
        EXPECT_EQ(IsoLocalTimeText(when), c.expected);
    }
}

}  // namespace
}  // namespace quillon
