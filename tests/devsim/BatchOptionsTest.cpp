// A batch's options (--devices, --gap, --on-device): what each device plays,
// and the mistakes refused before the batch starts.

#include <gtest/gtest.h>

#include "devsim/SimOptions.h"

namespace quillon {
namespace {

TEST(BatchOptions, EachDevicePlaysTheSessionsOptionsAndItsOwn)
{
    // Options ahead of the first --on-device are shared; those after it belong to the named device
    // until the next --on-device. Both the spaced and the = spelling are used.
    const SimOptions session = ParseSimOptions({"--devices", "4", "--gap=250", "--response-delay", "5",
                                                "--on-device", "2", "--final-status", "0x9A", "--response-delay",
                                                "0", "--on-device=4", "--drop", "3"});
    EXPECT_EQ(session.m_nDevices, 4u);
    EXPECT_EQ(session.m_nGapMs, 250u);
    EXPECT_EQ(SessionTimeoutSeconds(session), 480u);

    // Devices count from 1. This one has no options of its own, so it shows the shared delay and
    // the default final status.
    const SimOptions first = OptionsForDevice(session, 1);
    EXPECT_EQ(first.m_finalStatus, uint8_t{0x90});
    EXPECT_EQ(first.m_nResponseDelayMs, 5u);
    const SimOptions second = OptionsForDevice(session, 2);
    EXPECT_EQ(second.m_finalStatus, uint8_t{0x9A});
    // An explicit 0 must replace the shared 5, not pass for an option left out.
    EXPECT_EQ(second.m_nResponseDelayMs, 0u);
    const SimOptions fourth = OptionsForDevice(session, 4);
    // Stops the test here if the list is empty, since the next line indexes it.
    ASSERT_EQ(fourth.m_drops.size(), 1u);
    EXPECT_EQ(fourth.m_drops[0].m_nRecord, 3u);
    EXPECT_EQ(fourth.m_nResponseDelayMs, 5u);
    EXPECT_TRUE(OptionsForDevice(session, 3).m_drops.empty());

    // A given time-out is taken as it stands, not scaled by the four devices.
    EXPECT_EQ(SessionTimeoutSeconds(ParseSimOptions({"--devices", "4", "--timeout", "9"})), 9u);
}

TEST(BatchOptions, MistakesAreRefusedUpFront)
{
    // In the last row device 2 exists and only the value is wrong, as 0x1FF does not fit a byte.
    // Parsing itself must throw, before OptionsForDevice is ever called.
    const std::vector<std::vector<std::string>> refused = {
        {"--devices", "0"},
        {"--devices", "2", "--on-device", "3", "--final-status", "0x9A"},  // beyond the batch
        {"--devices", "2", "--on-device", "0"},
        {"--devices", "2", "--on-device"},
        {"--devices", "2", "--on-device", "1", "--gap", "10"},           // the batch's own
        {"--devices", "2", "--on-device", "1", "--expect", "fw.ktc"},
        {"--devices", "2", "--on-device", "2", "--final-status", "0x1FF"},  // a bad value
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args.back());
        EXPECT_THROW(ParseSimOptions(args), CUsageError);
    }
}

}  // namespace
}  // namespace quillon
