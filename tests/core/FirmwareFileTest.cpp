/*
 * Builds firmware files byte by byte in a temporary folder and checks what CFirmwareFile makes of
 * them. ReadFile opens and reads one file and returns result, error text and records together, so
 * the tests for good and damaged files can be plain tables. Further tests cover the order of Open,
 * Read and Close, the file lock shared with writers, and the bytes a record sends to the device. A
 * successful read returns the number of records and a failed one returns -1, with the records read
 * up to that point still in the list.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "TestSupport.h"
#include "core/FirmwareFile.h"

namespace quillon {
namespace {

using test::CFirmwareBuilder;
using test::CTempDir;

// A snapshot that outlives the file object, so a test can examine the outcome after the file
// object is gone.
struct ReadOutcome {
    int32_t m_nResult = 0;
    std::string m_strError;
    std::string m_strHeader;
    std::deque<FirmwareRecord> m_records;
    uint32_t m_nProductId = 0;
};

ReadOutcome ReadFile(const std::string& path)
{
    ReadOutcome outcome;
    CFirmwareFile file;
    if (!file.Open(path)) {
        // -2 is this helper's own value for a failed Open, which keeps it apart from the -1 that
        // Read returns.
        outcome.m_nResult = -2;
        outcome.m_strError = file.GetLastErrorText();
        return outcome;
    }
    outcome.m_nResult = file.Read(outcome.m_strHeader, outcome.m_records);
    outcome.m_strError = file.GetLastErrorText();
    outcome.m_nProductId = file.m_nProductId;
    return outcome;
}

// One valid file and what it must yield; the path matters because the oldest format takes its
// product from it.
struct VersionCase {
    const char* m_pszName;
    const char* m_pszRelativePath;
    std::vector<uint8_t> m_bytes;
    int32_t m_nCount;
    uint32_t m_nProductId;
    uint32_t m_nRecordSize;
};

TEST(FirmwareFile, ReadsEveryFormatVersion)
{
    // Format 0.0 stores no product, so the path decides: "meter" anywhere in it, even within the
    // file name, gives product 2, and otherwise it is 1. The match is case-sensitive, as "Meter"
    // gives 1. Formats 0.0 and 0.1 store no record size either and use 8 bytes. A higher minor
    // version such as 0.7 is read like 0.3.
    const VersionCase cases[] = {
        {"0.0 for a meter", "meter/fw.ktc",
         CFirmwareBuilder().Header("old").Layout(0, 0, 0, 2).Records(2, 8).Bytes(), 2, 2, 8},
        {"0.0 in Meter", "Meter/fw.ktc",
         CFirmwareBuilder().Header("old").Layout(0, 0, 0, 2).Records(2, 8).Bytes(), 2, 1, 8},
        {"0.0 file name", "mymeter.ktc",
         CFirmwareBuilder().Header("").Layout(0, 0, 0, 1).Records(1, 8).Bytes(), 1, 2, 8},
        {"0.1", "v01.ktc",
         CFirmwareBuilder().Header("v0.1").Layout(1, 0, 19, 3).Records(3, 8).Bytes(), 3, 19, 8},
        {"0.2", "v02.ktc",
         CFirmwareBuilder().Header("v0.2").Layout(2, 16, 1, 2).Records(2, 16).Bytes(), 2, 1, 16},
        {"0.2 size 1", "v02s1.ktc",
         CFirmwareBuilder().Header("").Layout(2, 1, 5, 1).Records(1, 1).Bytes(), 1, 5, 1},
        {"0.3", "v03.ktc",
         CFirmwareBuilder().Header("v0.3").Layout(3, 12, 16, 4).Records(4, 12).Bytes(), 4, 16, 12},
        {"0.7 like 0.3", "v07.ktc",
         CFirmwareBuilder().Header("v0.7").Layout(7, 10, 11, 2).Records(2, 10).Bytes(), 2, 11, 10},
    };
    CTempDir dir;
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        const ReadOutcome outcome = ReadFile(dir.Write(c.m_pszRelativePath, c.m_bytes));
        // These are ASSERTs because the loop below indexes the records and needs the count to be
        // right.
        ASSERT_EQ(outcome.m_nResult, c.m_nCount) << outcome.m_strError;
        EXPECT_EQ(outcome.m_strError, "");
        EXPECT_EQ(outcome.m_nProductId, c.m_nProductId);
        ASSERT_EQ(outcome.m_records.size(), static_cast<size_t>(c.m_nCount));
        for (size_t i = 0; i < outcome.m_records.size(); ++i) {
            const FirmwareRecord& record = outcome.m_records[i];
            EXPECT_EQ(record.m_nDataLength, c.m_nRecordSize);
            // RecordData(i, size) yields the same pattern that the builder's Records wrote for
            // record i, so a swapped or shifted record shows up.
            EXPECT_EQ(std::vector<uint8_t>(record.m_data, record.m_data + c.m_nRecordSize),
                      test::RecordData(i, static_cast<uint8_t>(c.m_nRecordSize)));
        }
    }
}

struct FailureCase {
    const char* m_pszName;
    std::vector<uint8_t> m_bytes;
    const char* m_pszError;
    // How many records remain in the list after the failure, that is, the good ones before the
    // damage.
    size_t m_nRecordsKept;
};

// The first list is taken by value, so appending leaves the caller's bytes unchanged and the
// shared inputs can be used again.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FirmwareFile, RefusesDamagedFiles)
{
    // 1023 characters is the longest header accepted; the last check of this test reads it back
    // whole.
    const std::string header1023(1023, 'h');
    // 1024 bytes without a terminator count as too long, not as an early end of file: the limit is
    // reached before the end is noticed.
    const std::vector<uint8_t> bare1024(1024, 'h');
    const std::vector<uint8_t> good =
        CFirmwareBuilder().Header("x").Layout(3, 8, 1, 2).Records(2, 8).Bytes();
    // The first record is intact and the second has its CRC bytes swapped, so exactly one record
    // is kept.
    auto swapped = CFirmwareBuilder().Header("x").Layout(3, 8, 1, 2).Records(1, 8);
    swapped.Record(test::RecordData(1, 8), true);

    // Only the major version is refused as unknown, hence the 1.0 case. The huge count shows that
    // the count is not trusted: three records are read before the data runs out. With an extra
    // byte at the end both records are in the list although the result is -1, so callers must go
    // by the result and not by the list.
    const FailureCase cases[] = {
        {"empty file", {}, "Unexpected EOF reading file header", 0},
        {"no terminator", {'a', 'b'}, "Unexpected EOF reading file header", 0},
        {"1024 header bytes", Concat(bare1024, {0x1A, 0, 0, 0, 0}), "File header is too long", 0},
        {"exactly 1024 bytes", bare1024, "File header is too long", 0},
        {"short version", CFirmwareBuilder().Header("x").U16(0).U8(3).Bytes(), "Unexpected EOF", 0},
        {"1.0", CFirmwareBuilder().Header("x").U16(1).U16(0).Bytes(),
         "File version does not match any file version that we understand; "
         "do you need a newer Quillon?", 0},
        {"missing size byte", CFirmwareBuilder().Header("x").U16(0).U16(2).Bytes(),
         "Could not read record size byte", 0},
        {"record size 17", CFirmwareBuilder().Header("x").Layout(2, 17, 1, 1).Records(1, 17).Bytes(),
         "Invalid record size in the firmware file (must be 1 to 16)", 0},
        {"short ProductId", CFirmwareBuilder().Header("x").U16(0).U16(1).U16(1).Bytes(),
         "Unexpected EOF", 0},
        {"ProductId 0", CFirmwareBuilder().Header("x").Layout(1, 0, 0, 1).Records(1, 8).Bytes(),
         "Invalid product ID in the firmware file", 0},
        {"ProductId 20", CFirmwareBuilder().Header("x").Layout(3, 8, 20, 1).Records(1, 8).Bytes(),
         "Invalid product ID in the firmware file", 0},
        // The fields before the records are checked before an oversized record.
        {"size 17, ProductId 0", CFirmwareBuilder().Header("x").Layout(2, 17, 0, 1).Records(1, 17).Bytes(),
         "Invalid product ID in the firmware file", 0},
        {"size 17, short ProductId", CFirmwareBuilder().Header("x").U16(0).U16(2).U8(17).U16(1).Bytes(),
         "Unexpected EOF", 0},
        {"size 17, short count", CFirmwareBuilder().Header("x").U16(0).U16(3).U8(17).U32(1).U16(1).Bytes(),
         "Unexpected EOF reading record count", 0},
        {"short 32-bit count", CFirmwareBuilder().Header("x").U16(0).U16(3).U8(8).U32(1).U16(1).Bytes(),
         "Unexpected EOF reading record count", 0},
        {"record size 0", CFirmwareBuilder().Header("x").Layout(2, 0, 1, 1).U16(0).Bytes(),
         "unexpected EOF reading record data", 0},
        {"short data", Concat(CFirmwareBuilder().Header("x").Layout(3, 8, 1, 2).Records(1, 8).Bytes(),
                              {1, 2, 3}),
         "unexpected EOF reading record data", 1},
        {"short CRC", std::vector<uint8_t>(good.begin(), good.end() - 1),
         "unexpected EOF reading record CRC", 1},
        {"swapped CRC", swapped.Bytes(), "invalid record checksum", 1},
        {"huge count, few bytes",
         CFirmwareBuilder().Header("x").Layout(3, 16, 1, 0xFFFFFFFF).Records(3, 16).Bytes(),
         "unexpected EOF reading record data", 3},
        {"extra byte", Concat(good, {0}),
         "Unexpected extra data in file (beyond last indicated record).", 2},
    };
    CTempDir dir;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        const ReadOutcome outcome = ReadFile(dir.Write("bad.ktc", c.m_bytes));
        EXPECT_EQ(outcome.m_nResult, -1);
        EXPECT_EQ(outcome.m_strError, c.m_pszError);
        EXPECT_EQ(outcome.m_records.size(), c.m_nRecordsKept);
    }
    const ReadOutcome edge = ReadFile(
        dir.Write("edge.ktc", CFirmwareBuilder().Header(header1023).Layout(2, 8, 1, 1).Records(1, 8).Bytes()));
    EXPECT_EQ(edge.m_nResult, 1) << edge.m_strError;
    EXPECT_EQ(edge.m_strHeader, header1023);
}

TEST(FirmwareFile, CountZeroReadsNothing)
{
    CTempDir dir;
    // A record size of 0 is accepted as long as no record follows. The result 0 is a success with
    // an empty error text, so callers must test for negative values, not for zero.
    const ReadOutcome outcome =
        ReadFile(dir.Write("zero.ktc", CFirmwareBuilder().Header("none").Layout(2, 0, 3, 0).Bytes()));
    EXPECT_EQ(outcome.m_nResult, 0);
    EXPECT_EQ(outcome.m_strError, "");
    EXPECT_EQ(outcome.m_strHeader, "none");
}

TEST(FirmwareFile, OpenReadAndCloseFollowTheirStates)
{
    CTempDir dir;
    const std::string path =
        dir.Write("a.ktc", CFirmwareBuilder().Header("x").Layout(1, 0, 1, 1).Records(1, 8).Bytes());
    CFirmwareFile file;
    std::string header = "stale";
    std::deque<FirmwareRecord> records;
    // Reading before opening fails with a message of its own, and closing a file that is not open
    // returns false.
    EXPECT_EQ(file.Read(header, records), -1);
    EXPECT_EQ(file.GetLastErrorText(), "File is not open");
    EXPECT_FALSE(file.Close());

    ASSERT_TRUE(file.Open(path));
    // A second Open on an open file is refused but clears the error text, so false does not always
    // come with a reason. The first opening stays valid, as the Close below succeeds.
    EXPECT_FALSE(file.Open(path));
    EXPECT_EQ(file.GetLastErrorText(), "");
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());

    // A directory needs a check of its own, because on Linux opening one read-only succeeds. The
    // same file object is used for all three paths, so a failed Open must leave it ready for the
    // next.
    const struct {
        std::string m_strPath;
        const char* m_pszError;
    } failures[] = {
        {dir.Path() + "/missing.ktc", "No such file or directory"},
        {dir.Path(), "Is a directory"},
        {"", "No such file or directory"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.m_strPath);
        EXPECT_FALSE(file.Open(f.m_strPath));
        EXPECT_EQ(file.GetLastErrorText(), f.m_pszError);
    }
}

TEST(FirmwareFile, WritersHoldingTheLockKeepTheReaderOut)
{
    CTempDir dir;
    const std::string path = dir.Write("locked.ktc", {1, 2, 3});
    // flock locks belong to the open file description, not to the process, so this descriptor
    // conflicts with the reader's even though both are in one process.
    const int writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX | LOCK_NB), 0);
    CFirmwareFile file;
    EXPECT_FALSE(file.Open(path));
    EXPECT_EQ(file.GetLastErrorText(), "The file is being written by another program.");
    ::close(writer);
    // Closing the writer's only descriptor released its lock, and the same file object can now
    // open the path.
    EXPECT_TRUE(file.Open(path));

    // While the reader holds the file, a writer asking for the lock is refused.
    const int late = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_NE(flock(late, LOCK_EX | LOCK_NB), 0);
    ::close(late);
}

TEST(FirmwareRecord, TransmitBytesAreDataThenCrcHighLow)
{
    FirmwareRecord record;
    record.m_nDataLength = 8;
    for (uint8_t i = 0; i < 8; ++i) {
        record.m_data[i] = static_cast<uint8_t>(i + 1);
    }
    // The CRC is set by hand and does not match the data: the method sends the stored value and
    // does not calculate one.
    record.m_nCrc = 0xA1B2;
    uint8_t buffer[64] = {};
    // The return value is the number of bytes written, 8 data bytes plus 2 for the CRC, not the
    // size of the buffer.
    ASSERT_EQ(record.GetTransmitBytes(buffer, sizeof buffer), 10u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 10),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 0xA1, 0xB2}));

    // Nine bytes are one too few for 8 + 2. The method then returns 0 and writes nothing, not even
    // the data that would have fitted.
    uint8_t small[9] = {};
    EXPECT_EQ(record.GetTransmitBytes(small, sizeof small), 0u);
    EXPECT_EQ(std::vector<uint8_t>(small, small + 9), std::vector<uint8_t>(9, 0));
    // A buffer of exactly the needed size is enough.
    EXPECT_EQ(record.GetTransmitBytes(buffer, 10), 10u);
}

}  // namespace
}  // namespace quillon
