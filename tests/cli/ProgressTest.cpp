// The progress's text: the bar's line fitted to a terminal's width, rows cut
// without splitting a character, and the quarter lines where nothing redraws.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/ProgressBar.h"
#include "cli/ProgressSteps.h"
#include "cli/Terminal.h"

namespace quillon {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(ProgressLine, NeverLongerThanTheRowAtAnyWidth)
{
    const struct {
        uint64_t done;
        uint64_t total;
        double rate;
    } figures[] = {{0, 20000, 0.0}, {12345, 20000, 1234.5}, {20000, 20000, 80.0}, {3, 7, 0.4}};
    for (const int columns : {1, 2, 10, 20, 30, 40, 50, 60, 80, 120, 200, 400}) {
        for (const auto& f : figures) {
            const std::string line = ProgressLine(f.done, f.total, f.rate, columns);
            EXPECT_LE(line.size(), RowRoom(columns)) << columns << ": " << line;
            EXPECT_THAT(line, HasSubstr(columns >= 5 ? "%" : "")) << columns;
            if (columns >= 40) {
                EXPECT_THAT(line, StartsWith("[")) << columns << ": " << line;
            }
        }
    }
}

TEST(ProgressLine, FiguresGiveWayFromTheRateToTheTimeLeft)
{
    const struct {
        int columns;
        std::vector<std::string> shown;
        std::vector<std::string> leftOut;
    } cases[] = {
        {200, {"] ", " 61%", "12345/20000 records", "1234.5 rec/s", "0:06 left"}, {}},
        {80, {"] ", "12345/20000 records", "0:06 left"}, {}},
        {50, {"] ", "12345/20000 records", "0:06 left"}, {"rec/s"}},
        {30, {"] ", " 61%", "0:06 left"}, {"records", "rec/s"}},
        {16, {" 61%  0:06 left"}, {"[", "records"}},
    };
    for (const auto& c : cases) {
        const std::string line = ProgressLine(12345, 20000, 1234.5, c.columns);
        for (const std::string& text : c.shown)
            EXPECT_THAT(line, HasSubstr(text)) << c.columns << ": " << line;
        for (const std::string& text : c.leftOut)
            EXPECT_THAT(line, ::testing::Not(HasSubstr(text))) << c.columns << ": " << line;
    }
}

TEST(FitToColumns, CutsBeforeTheLastColumnAndKeepsCharactersWhole)
{
    const struct {
        std::string text;
        int columns;
        std::string fitted;
    } cases[] = {
        {"COM5 [####] 100%", 80, "COM5 [####] 100%"},
        {"abcdef", 4, "abc"},
        {"Gr\xC3\xBC\xC3\x9F" "e", 4, "Gr\xC3\xBC"},
        {"abc", 0, "a"},
        {"", 10, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitToColumns(c.text, c.columns), c.fitted) << c.text << " at " << c.columns;
}

TEST(ProgressSteps, EachQuarterOnceAndNotTheEnd)
{
    CProgressSteps steps;
    std::vector<std::string> told;
    for (uint64_t done = 0; done <= 300; done += 5) {
        if (std::string line = steps.Next(done, 300); !line.empty())
            told.push_back(line);
    }
    EXPECT_THAT(told, ::testing::ElementsAre("25% (75/300 records)", "50% (150/300 records)", "75% (225/300 records)"));
    // A jump past several quarters tells the one reached; a new transfer starts over.
    steps.Reset();
    EXPECT_EQ(steps.Next(160, 300), "50% (160/300 records)");
    EXPECT_EQ(steps.Next(170, 300), "");
    EXPECT_EQ(steps.Next(0, 0), "");
}

}  // namespace
}  // namespace quillon
