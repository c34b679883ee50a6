// Files written by --make-firmware, read back by the loader's own reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/FirmwareFile.h"
#include "devsim/ExpectedFirmware.h"
#include "devsim/KtcImage.h"
#include "tests/devsim/DevsimProcess.h"

namespace quillon::test {

namespace {

// The defaults describe a file that never opened: count stays -1, and error says why.
struct Loaded {
    int32_t count = -1;
    std::string header;
    uint32_t productId = 0;
    std::deque<FirmwareRecord> records;
    std::string error;
};

// The error text is copied after a read as well, so a failed count check can print the reader's
// own reason.
Loaded LoadWithCore(const std::string& path)
{
    Loaded loaded;
    CFirmwareFile file;
    if (!file.Open(path)) {
        loaded.error = file.GetLastErrorText();
        return loaded;
    }
    loaded.count = file.Read(loaded.header, loaded.records);
    loaded.productId = file.m_nProductId;
    loaded.error = file.GetLastErrorText();
    return loaded;
}

// The process id keeps test processes running side by side from overwriting each other's files.
std::string TempPath(const std::string& name)
{
    return ::testing::TempDir() + "devsim-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace

TEST(DevsimFirmwareFile, EveryFormatVersionReadsBackWithTheLoadersReader)
{
    struct Case {
        const char* version;
        const char* recordSize;
        const char* records;
        uint32_t productId;  // as the reader finds it
    };
    // The sizes follow what each version can hold. Versions 0 and 1 use 8-byte records, 70000
    // records exceed a 16-bit count and so appear with version 3, and version 9 checks that a
    // higher minor number is still read.
    const Case cases[] = {
        {"0", "8", "5", 1},  // 0.0 carries no ProductId
        {"1", "8", "5", 7},
        {"2", "16", "300", 7},
        {"3", "1", "70000", 7},
        {"9", "12", "4", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string path = TempPath(std::string("v") + c.version + ".ktc");
        ASSERT_EQ(RunToEnd({"--make-firmware", path, "--product", "7", "--version", c.version, "--record-size",
                            c.recordSize, "--records", c.records, "--seed", "3"}),
                  0);
        const Loaded loaded = LoadWithCore(path);
        EXPECT_EQ(loaded.count, std::stoi(c.records)) << loaded.error;
        EXPECT_EQ(loaded.productId, c.productId);
        // The generator is deterministic: the same seed gives the image it wrote.
        const KtcImage own = MakeRandomImage(7, static_cast<uint32_t>(std::stoul(c.records)),
                                             static_cast<uint32_t>(std::stoul(c.recordSize)),
                                             static_cast<uint16_t>(std::stoul(c.version)), 3);
        EXPECT_EQ(loaded.header, own.m_strHeader);
        // ASSERT protects the back() calls below from lists of different length.
        ASSERT_EQ(loaded.records.size(), own.m_records.size());
        // Comparing the last record is enough to notice a reader that lost its place, since an
        // offset error earlier in the file would shift these bytes.
        EXPECT_TRUE(std::equal(own.m_records.back().begin(), own.m_records.back().end(), loaded.records.back().m_data));
        ::unlink(path.c_str());
    }
}

TEST(DevsimFirmwareFile, RefusesLayoutsTheFormatCannotHoldAndLeavesNoFile)
{
    const std::string path = TempPath("refused.ktc");
    // A version 1 file has no field for the record size, so a size of 4 could not be recorded.
    EXPECT_EQ(RunToEnd({"--make-firmware", path, "--version", "1", "--record-size", "4"}), 1);
    // 65536 is one more than the 16-bit count of version 2 can express.
    EXPECT_EQ(RunToEnd({"--make-firmware", path, "--version", "2", "--records", "65536"}), 1);
    // Neither the target nor its ".part" companion may remain after a refusal.
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    EXPECT_NE(::access((path + ".part").c_str(), F_OK), 0);
}

TEST(DevsimFirmwareFile, SampleFirmwareIsTheDemoImage)
{
    // The sample is read from the build folder, so it must have been generated there before this
    // test runs.
    const Loaded loaded = LoadWithCore(std::string(QUILLON_BUILD_DIR) + "/sample.ktc");
    EXPECT_EQ(loaded.count, 300) << loaded.error;
    EXPECT_EQ(loaded.productId, 5u);
    EXPECT_EQ(loaded.records.front().m_nDataLength, 8u);
    EXPECT_NE(loaded.header.find("Quillon demo firmware"), std::string::npos);
}

TEST(DevsimFirmwareFile, DeviceRefusesADamagedExpectedFile)
{
    const std::string path = TempPath("damaged.ktc");
    ASSERT_EQ(RunToEnd({"--make-firmware", path, "--records", "2"}), 0);
    std::string good;
    {
        // The inner block closes the input stream before the same path is rewritten below.
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Three kinds of damage: the last byte missing, one zero byte too many, and one flipped bit in
    // the last data byte. That byte is third from the end because the two CRC bytes follow it, so
    // only the CRC check can notice the change.
    const std::string damaged[] = {good.substr(0, good.size() - 1), good + '\0',
                                   good.substr(0, good.size() - 3) + static_cast<char>(good[good.size() - 3] ^ 1) +
                                       good.substr(good.size() - 2)};
    for (const std::string& content : damaged) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        EXPECT_THROW(ReadExpectedFirmware(path), std::runtime_error);
        // Exit code 1 means the file was refused. The one-second timeout bounds the run if the
        // file were accepted, and that would end with code 3 instead.
        EXPECT_EQ(RunToEnd({"--expect", path, "--timeout", "1"}), 1);
    }
    ::unlink(path.c_str());
}

}  // namespace quillon::test
