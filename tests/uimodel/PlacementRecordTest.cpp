// The stored placement: its 44 bytes and the pull back onto a screen.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "TestSupport.h"
#include "ui/model/PlacementRecord.h"

namespace quillon {
namespace {

// Checks the window placement in three stages: its conversion to bytes and back, the correction of
// rectangles that no screen shows, and the way through the settings store. Reading is all or
// nothing, so a wrong size or an empty rectangle yields no placement. Rectangles are given as
// left, top, right, bottom.
TEST(PlacementRecordTest, FortyFourLittleEndianBytesBothWays)
{
    PlacementRecord record;
    record.m_nShowCmd = PlacementRecord::kShowMaximized;
    record.m_normal = {-20, 30, 500, 0x01020304};
    const std::vector<uint8_t> bytes = record.ToBytes();
    ASSERT_EQ(bytes.size(), 44u);
    // The record begins with its own size, 44, as a 32-bit number.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{44, 0, 0, 0}));
    // The rectangle fills the last 16 bytes, from offset 28. Its left edge, -20, is 0xFFFFFFEC in
    // two's complement, stored lowest byte first.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 28, bytes.begin() + 32), (std::vector<uint8_t>{0xEC, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{4, 3, 2, 1}));
    const std::optional<PlacementRecord> back = PlacementRecord::FromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nShowCmd, PlacementRecord::kShowMaximized);
    // Not set above, so this is the record's default, which has to survive the conversion too.
    EXPECT_EQ(back->m_nMinX, -1);
    EXPECT_EQ(back->m_normal, record.m_normal);
    for (size_t size : {0, 43, 45})
        EXPECT_FALSE(PlacementRecord::FromBytes(std::vector<uint8_t>(size, 0))) << size;
}

TEST(PlacementRecordTest, OffScreenPlacementsArePulledBack)
{
    const std::vector<PlacementRect> screens{{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};
    // The lost rectangle {5000, 200, 5500, 600} is 500 wide: its right edge moves to 1920 and its
    // left to 1920 - 500 = 1420, while its height already fits. The one at top -300 is 400 high
    // and becomes 0 to 400.
    const struct {
        PlacementRect normal;
        PlacementRect expected;
    } cases[] = {
        // Reachable: unchanged, also on the second screen or partly outside.
        {{100, 100, 600, 500}, {100, 100, 600, 500}},
        {{2000, 10, 2500, 400}, {2000, 10, 2500, 400}},
        {{1880, 10, 2380, 400}, {1880, 10, 2380, 400}},
        // A screen that is gone: onto the first, keeping the size.
        {{5000, 200, 5500, 600}, {1420, 200, 1920, 600}},
        // Title bar above every screen.
        {{100, -300, 600, 100}, {100, 0, 600, 400}},
        // Larger than the work area: shrunk to it.
        {{-4000, 0, 0, 2000}, {0, 0, 1920, 1040}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PullOntoScreen(c.normal, screens), c.expected)
            << c.normal.m_nLeft << "," << c.normal.m_nTop;
    // With no screen known there is nothing to pull onto, and the rectangle comes back as given.
    EXPECT_EQ(PullOntoScreen({5000, 0, 5100, 100}, {}), (PlacementRect{5000, 0, 5100, 100}));
}

TEST(PlacementRecordTest, PlacementsOpenBetweenTheMinimumAndTheMaximum)
{
    const std::vector<PlacementRect> screens{{0, 0, 1920, 1040}};
    const PlacementSize minimum{500, 360};
    const PlacementSize any{1 << 20, 1 << 20};
    const struct {
        PlacementRect normal;
        PlacementSize maximum;
        PlacementRect expected;
    } cases[] = {
        // Shrunk to 360 x 50 once: the minimum, at the same corner.
        {{100, 80, 460, 130}, any, {100, 80, 600, 440}},
        // One side below the minimum, the other kept.
        {{100, 80, 900, 200}, any, {100, 80, 900, 440}},
        {{100, 80, 300, 900}, any, {100, 80, 600, 900}},
        // Large enough: unchanged.
        {{100, 80, 900, 700}, any, {100, 80, 900, 700}},
        // A window of fixed size keeps it, whatever was stored.
        {{100, 80, 460, 130}, minimum, {100, 80, 600, 440}},
        {{100, 80, 1100, 900}, minimum, {100, 80, 600, 440}},
        // Grown past the screen's edge with its title bar still on the
        // screen: left where it is, as any window that can be dragged back.
        {{1700, 900, 1800, 950}, any, {1700, 900, 2200, 1260}},
        // Off every screen and too small: on the screen, at the minimum.
        {{5000, 200, 5010, 210}, any, {1420, 200, 1920, 560}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitPlacement(c.normal, minimum, c.maximum, screens), c.expected)
            << c.normal.m_nLeft << "," << c.normal.m_nTop << " " << c.normal.Width() << "x" << c.normal.Height();
    // Off a screen smaller than the minimum: the minimum from its corner.
    EXPECT_EQ(FitPlacement({5000, 50, 5050, 100}, minimum, any, {{0, 0, 400, 300}}), (PlacementRect{0, 0, 500, 360}));
}

TEST(PlacementRecordTest, StoredPlacementIsReadOnlyWhenWhole)
{
    test::CTempDir dir;
#ifndef _WIN32
    // Must come before the store is created, so that its settings land in the temporary folder.
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
#endif
    // The clock value makes the name differ from run to run, so settings left by an earlier run
    // cannot satisfy the first read.
    CSettingsStore store("quillon-placement-test-" +
                         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    EXPECT_FALSE(ReadStoredPlacement(store));

    PlacementRecord record;
    record.m_normal = {10, 20, 330, 260};
    ASSERT_TRUE(StorePlacement(store, record));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(store.GetProfileBinary("MainWindow", "WindowPlacement", bytes));
    EXPECT_EQ(bytes, record.ToBytes());
    const std::optional<PlacementRecord> read = ReadStoredPlacement(store);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->m_normal, record.m_normal);

    // Another size, or an empty rectangle: as if nothing were stored.
    bytes.push_back(0);
    store.WriteProfileBinary("MainWindow", "WindowPlacement", bytes);
    EXPECT_FALSE(ReadStoredPlacement(store));
    // Left and right are both 10, so the rectangle has no width, although its height is still 240.
    record.m_normal = {10, 20, 10, 260};
    StorePlacement(store, record);
    EXPECT_FALSE(ReadStoredPlacement(store));
}

}  // namespace
}  // namespace quillon
