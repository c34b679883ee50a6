/*
 * Builds small firmware files in a temporary folder, loads them into a ProgramOptions and checks
 * both what the load stores and what the user is shown. The fixture pairs the folder with a
 * message box recorder, so a failed load can be judged by its return value, its box text and the
 * untouched options. A last test without the fixture pins how ProgramOptions copies, which the
 * failure test depends on.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/FirmwareLoader.h"

namespace quillon {
namespace {

using test::CFirmwareBuilder;
using test::CRecordingMessageBox;
using test::CTempDir;

class FirmwareLoaderTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const CFirmwareBuilder& builder)
    {
        return m_dir.Write(name, builder.Bytes());
    }

    CTempDir m_dir;
    // Has to exist before a load runs, because the tests read the failure texts and icons from it
    // instead of from a real box.
    CRecordingMessageBox m_box;
};

TEST_F(FirmwareLoaderTest, BaudRateFollowsTheProductUnlessGiven)
{
    const std::string vornex =
        Write("vornex.ktc", CFirmwareBuilder().Header("Vornex 2.1").Layout(3, 16, 16, 3).Records(3, 16));
    ProgramOptions options;
    ASSERT_TRUE(LoadFirmwareFile(vornex, options));
    EXPECT_TRUE(m_box.m_texts.empty());
    EXPECT_EQ(options.m_strFileHeader, "Vornex 2.1");
    EXPECT_EQ(options.m_nProductId, 16u);
    EXPECT_EQ(options.m_records.size(), 3u);
    // 57600 is the catalogue default for product 16; a fresh ProgramOptions starts at 9600, so the
    // load itself must have changed it.
    EXPECT_EQ(options.m_nBaudRate, 57600u);

    ProgramOptions given;
    given.m_nBaudRate = 19200;
    given.m_bBaudRateGiven = true;
    ASSERT_TRUE(LoadFirmwareFile(vornex, given));
    EXPECT_EQ(given.m_nBaudRate, 19200u);

    const std::string arvena =
        Write("arvena.ktc", CFirmwareBuilder().Header("").Layout(1, 0, 1, 1).Records(1, 8));
    // Reuses the options already filled by the first file. The rate must fall from 57600 back to
    // 9600 and the record count from 3 to 1, which shows that a load replaces earlier results and
    // does not append to them.
    ASSERT_TRUE(LoadFirmwareFile(arvena, options));
    EXPECT_EQ(options.m_nBaudRate, 9600u);
    EXPECT_EQ(options.m_records.size(), 1u);
}

TEST_F(FirmwareLoaderTest, FailedLoadShowsItsReasonAndChangesNothing)
{
    const std::string good =
        Write("good.ktc", CFirmwareBuilder().Header("good").Layout(3, 8, 15, 4).Records(4, 8));
    ProgramOptions options;
    ASSERT_TRUE(LoadFirmwareFile(good, options));
    // Copying a ProgramOptions does not carry m_strFileHeader, so the header check further down
    // compares with the literal "good" and not with this snapshot.
    const ProgramOptions before = options;

    auto badCrc = CFirmwareBuilder().Header("bad").Layout(3, 8, 2, 3).Records(2, 8);
    // Adds the third record, the one with the wrong checksum, so the count given to Layout is
    // still right and only the checksum can fail the load.
    badCrc.Record(test::RecordData(2, 8), true);
    // The files are written while this table is built, before the loop starts. The file with no
    // records fails with an empty reason, hence the bare "()" in its text.
    const struct {
        std::string m_strPath;
        std::string m_strBox;
    } cases[] = {
        {m_dir.Path() + "/missing.ktc",
         "Unable to open file '" + m_dir.Path() + "/missing.ktc'.\n(No such file or directory)"},
        {Write("crc.ktc", badCrc),
         "Unable to load file '" + m_dir.Path() + "/crc.ktc'.\n(invalid record checksum)"},
        {Write("empty.ktc", CFirmwareBuilder().Header("none").Layout(3, 8, 2, 0)),
         "Unable to load file '" + m_dir.Path() + "/empty.ktc'.\n()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_strPath);
        m_box.m_texts.clear();
        EXPECT_FALSE(LoadFirmwareFile(c.m_strPath, options));
        EXPECT_EQ(m_box.m_texts, std::vector<std::string>{c.m_strBox});
        // m_icons is not cleared between cases, so only the newest entry belongs to this load.
        EXPECT_EQ(m_box.m_icons.back(), MessageIcon::Error);
        EXPECT_EQ(options.m_strFileHeader, "good");
        EXPECT_EQ(options.m_nProductId, before.m_nProductId);
        EXPECT_EQ(options.m_nBaudRate, before.m_nBaudRate);
        // Must stop the test on a mismatch, since back() on an emptied vector is undefined.
        ASSERT_EQ(options.m_records.size(), before.m_records.size());
        EXPECT_EQ(options.m_records.back().m_nCrc, before.m_records.back().m_nCrc);
    }
}

TEST(ProgramOptions, CopyLeavesTheHeaderBehind)
{
    ProgramOptions source;
    source.m_strFileHeader = "header";
    source.m_strFirmwareFile = "fw.ktc";
    source.m_nComPort = 7;
    source.m_nProductId = 11;
    source.m_records.resize(2);
    source.m_records[1].m_nCrc = 0x1234;
    source.m_resetRequest = {1, 2};
    source.m_nExitCode = 127;

    const ProgramOptions copy(source);
    EXPECT_EQ(copy.m_strFileHeader, "");
    EXPECT_EQ(copy.m_strFirmwareFile, "fw.ktc");
    EXPECT_EQ(copy.m_nComPort, 7);
    EXPECT_EQ(copy.m_nProductId, 11u);
    EXPECT_EQ(copy.m_records.at(1).m_nCrc, 0x1234);
    EXPECT_EQ(copy.m_resetRequest, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(copy.m_nExitCode, 127);

    ProgramOptions assigned;
    // Assignment skips the header too: the target keeps its own "kept" and receives neither
    // "header" nor an empty string, while the records do come across.
    assigned.m_strFileHeader = "kept";
    assigned = source;
    EXPECT_EQ(assigned.m_strFileHeader, "kept");
    EXPECT_EQ(assigned.m_records.size(), 2u);
}

}  // namespace
}  // namespace quillon
