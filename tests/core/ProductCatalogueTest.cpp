/*
 * Checks the per-product lookups against a full table of expected values, then the upload time
 * estimate at the points where its minute count changes.
 */
#include <gtest/gtest.h>

#include "core/ProductCatalogue.h"

namespace quillon {
namespace {

TEST(ProductCatalogue, RowsMatchTheTable)
{
    struct Row {
        uint32_t m_nId;
        const char* m_pszName;
        bool m_bMeter;
        uint32_t m_nBaud;
        uint8_t m_nAttention;
        uint32_t m_nResetBaud;
        bool m_bHalfDuplex;
    };
    // Ids without an entry, such as 20 and the largest 32-bit value, share the name and rates of
    // id 0 but answer attention with 0xAA instead of 0x00. Id 11 is the only row that does not
    // detect half duplex, and id 15 the only one whose reset rate is not 9600.
    const Row rows[] = {
        {0, "device", false, 9600, 0x00, 9600, true},
        {1, "Arvena", false, 9600, 0x00, 9600, true},
        {2, "Arvena Meter", true, 9600, 0x00, 9600, true},
        {4, "Lumiro MPPT", false, 9600, 0x00, 9600, true},
        {5, "Arvena MPPT", false, 9600, 0xAA, 9600, true},
        {6, "Arvena MPPT", false, 9600, 0xAA, 9600, true},
        {7, "AVM-2", true, 9600, 0xAA, 9600, true},
        {9, "Arvena HV-MPPT", false, 9600, 0xAA, 9600, true},
        {11, "Vesk", false, 57600, 0xAA, 9600, false},
        {15, "Tolka1", false, 57600, 0xAA, 115200, true},
        {16, "Vornex", false, 57600, 0xAA, 9600, true},
        {17, "Oberix-MPPT", false, 57600, 0xAA, 9600, true},
        {18, "Stackwell", false, 9600, 0xAA, 9600, true},
        {19, "Glimmora", false, 57600, 0xAA, 9600, true},
        {20, "device", false, 9600, 0xAA, 9600, true},
        {0xFFFFFFFF, "device", false, 9600, 0xAA, 9600, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.m_nId);
        // Compares the characters, since two equal names need not share an address.
        EXPECT_STREQ(GetProductName(r.m_nId), r.m_pszName);
        EXPECT_EQ(IsMeterProduct(r.m_nId), r.m_bMeter);
        EXPECT_EQ(DefaultBootloaderBaud(r.m_nId), r.m_nBaud);
        EXPECT_EQ(AttentionResponseByte(r.m_nId), r.m_nAttention);
        EXPECT_EQ(ResetFrameBaud(r.m_nId), r.m_nResetBaud);
        EXPECT_EQ(DetectsHalfDuplex(r.m_nId), r.m_bHalfDuplex);
    }
}

TEST(ProductCatalogue, EstimateRoundsUpToWholeMinutes)
{
    struct Case {
        uint32_t m_nId;
        uint32_t m_nBaud;
        size_t m_nRecords;
        const char* m_pszText;
    };
    // At 41 records a second, 2460 records fill exactly 60 seconds and give 1 minute, while 2461
    // give 2. The excess is a fraction of a second, so it must not be cut off before rounding up.
    // At 95 a second, 6000 records take about 63 seconds, hence 2 minutes. Zero records give 0
    // with the singular word.
    const Case cases[] = {
        {1, 9600, 600, "This will take approximately 1 minute."},
        {1, 9600, 6000, "This will take approximately 3 minutes."},
        {1, 57600, 6000, "This will take approximately 2 minutes."},
        {1, 19200, 2460, "This will take approximately 1 minute."},
        {1, 19200, 2461, "This will take approximately 2 minutes."},
        {2, 57600, 780, "This will take approximately 1 minute."},
        {7, 9600, 781, "This will take approximately 2 minutes."},
        {1, 9600, 0, "This will take approximately 0 minute."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_nRecords);
        EXPECT_EQ(EstimateText(c.m_nId, c.m_nBaud, c.m_nRecords), c.m_pszText);
    }
    // Meters are estimated at 13 a second even at 57600 baud, so 780 records fill one minute and
    // 781 start a second.
    EXPECT_EQ(RecordsPerSecondEstimate(2, 57600), 13u);
    EXPECT_EQ(RecordsPerSecondEstimate(16, 57600), 95u);
    EXPECT_EQ(RecordsPerSecondEstimate(16, 9600), 41u);
}

}  // namespace
}  // namespace quillon
