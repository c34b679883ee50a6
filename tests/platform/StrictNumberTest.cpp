/*
 * Runs ReadStrictNumber over a table of texts, each with a number base and an upper limit, and
 * compares the result code and the value. The value is preset before each call, which shows that a
 * refused text leaves it alone.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/StrictNumber.h"

namespace quillon {
namespace {

TEST(StrictNumber, WholeTextDigitsOnlyWithinTheLimit)
{
    // m_nValue counts only in rows that expect Ok; the 0 in the others is not compared.
    struct Case {
        const char* m_pszText;
        NumberBase m_base;
        uint64_t m_nMax;
        NumberRead m_read;
        uint64_t m_nValue;
    };
    // The largest 64-bit value. The text one above it must be told as too large, not wrap round to
    // 0.
    constexpr uint64_t kAll = UINT64_MAX;
    // Hex takes digits with or without "0x"; DecimalOrHex needs the prefix: "0x1F" is 1 * 16 + 15
    // = 31, while "1F" is no number. In the row "9" with limit 1 the digit alone exceeds the
    // limit, where an unsigned "limit minus digit" would wrap.
    const Case cases[] = {
        {"0", NumberBase::Decimal, 10, NumberRead::Ok, 0},
        {"247", NumberBase::Decimal, 247, NumberRead::Ok, 247},
        {"248", NumberBase::Decimal, 247, NumberRead::TooLarge, 0},
        {"300", NumberBase::Decimal, 255, NumberRead::TooLarge, 0},
        {"007", NumberBase::Decimal, 10, NumberRead::Ok, 7},
        {"", NumberBase::Decimal, 10, NumberRead::NotANumber, 0},
        {" 5", NumberBase::Decimal, 10, NumberRead::NotANumber, 0},
        {"+5", NumberBase::Decimal, 10, NumberRead::NotANumber, 0},
        {"-5", NumberBase::Decimal, 10, NumberRead::NotANumber, 0},
        {"5x", NumberBase::Decimal, 10, NumberRead::NotANumber, 0},
        {"0x10", NumberBase::Decimal, 100, NumberRead::NotANumber, 0},
        // Digits past the limit are still checked: a bad character wins.
        {"99999999999999999999999x", NumberBase::Decimal, kAll, NumberRead::NotANumber, 0},
        {"18446744073709551615", NumberBase::Decimal, kAll, NumberRead::Ok, kAll},
        {"18446744073709551616", NumberBase::Decimal, kAll, NumberRead::TooLarge, 0},
        {"9", NumberBase::Decimal, 1, NumberRead::TooLarge, 0},
        {"ff", NumberBase::Hex, 0xFF, NumberRead::Ok, 0xFF},
        {"0XfE", NumberBase::Hex, 0xFF, NumberRead::Ok, 0xFE},
        {"100", NumberBase::Hex, 0xFF, NumberRead::TooLarge, 0},
        {"0x", NumberBase::Hex, 0xFF, NumberRead::NotANumber, 0},
        {"g", NumberBase::Hex, 0xFF, NumberRead::NotANumber, 0},
        {"0x1F", NumberBase::DecimalOrHex, 0xFFFF, NumberRead::Ok, 31},
        {"1F", NumberBase::DecimalOrHex, 0xFFFF, NumberRead::NotANumber, 0},
        {"65536", NumberBase::DecimalOrHex, 0xFFFF, NumberRead::TooLarge, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pszText);
        // A value no row expects, so a write on failure cannot go unseen.
        uint64_t value = 12345;
        EXPECT_EQ(ReadStrictNumber(c.m_pszText, c.m_base, c.m_nMax, value), c.m_read);
        EXPECT_EQ(value, c.m_read == NumberRead::Ok ? c.m_nValue : 12345) << "changed only when read";
    }
}

}  // namespace
}  // namespace quillon
