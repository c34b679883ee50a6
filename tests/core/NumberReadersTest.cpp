/*
 * Feeds text to the three decimal readers and pins where they stop, what they store and how they
 * treat values out of range.
 */
#include <gtest/gtest.h>

#include "core/NumberReaders.h"

namespace quillon {
namespace {

TEST(NumberReaders, WholeNumberStopsAtTheFirstNonDigit)
{
    // Leading blanks and one sign are accepted, but a blank after the sign ends the number, so "-
    // 3" gives 0. Values out of range stick at the nearest limit. The minimum is written as
    // -2147483647 - 1 because 2147483648 does not fit an int.
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},          {"x", 0},        {"42", 42},   {"  \t7", 7},
        {"-5", -5},       {"+8", 8},       {"12abc", 12}, {"- 3", 0},
        {"2147483647", 2147483647},        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},  {"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadWholeNumber(text), expected);
    }
}

TEST(NumberReaders, UnsignedDecimalMustReachTheEnd)
{
    struct Case {
        const char* m_pszText;
        bool m_bComplete;
        uint32_t m_nValue;
    };
    // A minus sign wraps, so "-1" gives 4294967295, while 4294967296 is held at the maximum. Empty
    // text counts as complete with value 0.
    const Case cases[] = {
        {"9600", true, 9600},         {" 9600", true, 9600},
        {"+1", true, 1},              {"-1", true, 4294967295u},
        {"-2", true, 4294967294u},    {"4294967295", true, 4294967295u},
        {"4294967296", true, 4294967295u},
        {"", true, 0},                {"9600x", false, 9600},
        {"x", false, 0},              {"-", false, 0},
        {"96 00", false, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pszText);
        // Starts at a value no case expects, so a reader that leaves its output alone on failure
        // is noticed: "9600x" must return false and still store 9600.
        uint32_t value = 123;
        EXPECT_EQ(ReadUnsignedDecimal(c.m_pszText, value), c.m_bComplete);
        EXPECT_EQ(value, c.m_nValue);
    }
}

TEST(NumberReaders, SignedDecimalSaturates)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"247", 247}, {"-1", -1}, {"", 0}, {"3000000000", 2147483647},
        {"-3000000000", -2147483647 - 1},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        int32_t value = 123;
        EXPECT_TRUE(ReadSignedDecimal(text, value));
        EXPECT_EQ(value, expected);
    }
    int32_t value = 0;
    EXPECT_FALSE(ReadSignedDecimal("5x", value));
}

}  // namespace
}  // namespace quillon
