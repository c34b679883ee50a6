// Record transfer, injected faults and the final status, played by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>

#include "devsim/KtcWriter.h"
#include "tests/devsim/DevsimProcess.h"

namespace quillon::test {

namespace {

constexpr uint8_t kAttention = 0xFE;

// A firmware file of three 8-byte records and a device expecting it, connected.
class DevsimRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Product 5, three records of 8 bytes, format version 3, seed 42. The fixed seed gives the
        // same image on each run, so a result that depends on the data stays the same.
        m_image = MakeRandomImage(5, 3, 8, 3, 42);
        m_strPath = ::testing::TempDir() + "devsim-records-" + std::to_string(::getpid()) + ".ktc";
        WriteKtcFile(m_strPath, m_image);
    }
    void TearDown() override { ::unlink(m_strPath.c_str()); }

    // Returns a device that has finished the handshake and waits for the first record. The answer
    // 0xAA belongs to product 5, which the device takes from the expected file, as no --product is
    // passed. The check is an EXPECT because gtest's ASSERT macros need a function returning void.
    std::unique_ptr<CDevsimProcess> Connect(std::vector<std::string> args)
    {
        args.insert(args.end(), {"--expect", m_strPath});
        auto devsim = std::make_unique<CDevsimProcess>(args);
        devsim->OpenPort(57600);
        devsim->Write({kAttention});
        EXPECT_EQ(devsim->Read(1), std::vector<uint8_t>({0xAA}));
        return devsim;
    }
    // Index counts from 0, while the device's options and reports count records from 1. The result
    // is ten bytes: eight of data, then the CRC.
    std::vector<uint8_t> Wire(size_t index) const { return RecordWireBytes(m_image.m_records[index]); }

    KtcImage m_image;
    std::string m_strPath;
};

// One exchange: send record `index`, expect `answer` (nothing = no answer in time).
struct Exchange {
    size_t index;
    std::optional<uint8_t> answer;
};

// An empty finalStatus means that no status may arrive, and then the test has to stop the device
// itself. The two counters are text because JsonField returns the raw JSON value.
struct FaultCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<Exchange> exchanges;
    std::optional<uint8_t> finalStatus;
    const char* retries;
    const char* errors;
};

}  // namespace

TEST_F(DevsimRecords, AcceptsTheExpectedImageAndReports)
{
    auto devsim = Connect({});
    for (size_t i = 0; i < 3; ++i) {
        devsim->Write(Wire(i));
        EXPECT_EQ(devsim->Read(1), std::vector<uint8_t>({0x10})) << i;
    }
    // The final status is read separately, after the third acceptance, so each record is known to
    // have its own single answer.
    EXPECT_EQ(devsim->Read(1), std::vector<uint8_t>({0x90}));
    const std::string json = devsim->Finish();
    EXPECT_EQ(devsim->ExitCode(), 0);
    EXPECT_EQ(JsonField(json, "records_accepted"), "3");
    EXPECT_EQ(JsonField(json, "records_expected"), "3");
    EXPECT_EQ(JsonField(json, "image_matched"), "true");
    // JsonField leaves the quotes around a string value, so they belong to the expected text.
    EXPECT_EQ(JsonField(json, "final_status"), "\"0x90\"");
    EXPECT_EQ(JsonField(json, "line"), "{\"baud\":57600,\"data_bits\":8,\"stop_bits\":2,\"parity\":\"none\"}");
    EXPECT_EQ(JsonField(json, "retries_caused"), "0");
}

TEST_F(DevsimRecords, AcceptsAForeignRecordButReportsTheMismatch)
{
    auto devsim = Connect({});
    devsim->Write(Wire(0));
    // The CRC of this record is valid, so the device accepts it; only the comparison with the
    // expected image fails.
    devsim->Write(RecordWireBytes({9, 9, 9, 9, 9, 9, 9, 9}));
    devsim->Write(Wire(2));
    EXPECT_EQ(devsim->Read(4), std::vector<uint8_t>({0x10, 0x10, 0x10, 0x90}));
    const std::string json = devsim->Finish();
    EXPECT_EQ(JsonField(json, "image_matched"), "false");
    // Reported counting from 1: the foreign record was sent at index 1, so the value is 2.
    EXPECT_EQ(JsonField(json, "first_mismatch"), "2");
}

TEST_F(DevsimRecords, FaultsAndFinalStatusAsConfigured)
{
    // A --reply value is record, code and an optional repeat count or "all", with records counted
    // from 1 and the code read as hex even without 0x. So "2:21" answers index 1 with 0x21 once,
    // and the resend gets 0x10. The rows also fix the counting: 0x20 adds a retry, 0x21 or a
    // dropped answer adds a retry and an error, and 0x80 adds neither.
    const FaultCase cases[] = {
        {"retry 3 times", {"--reply", "1:0x20:3"}, {{0, 0x20}, {0, 0x20}, {0, 0x20}, {0, 0x10}, {1, 0x10}, {2, 0x10}}, 0x90, "3", "0"},
        {"error then accept", {"--reply", "2:21"}, {{0, 0x10}, {1, 0x21}, {1, 0x10}, {2, 0x10}}, 0x90, "1", "1"},
        {"always retry", {"--reply", "1:0x20:all"}, {{0, 0x20}, {0, 0x20}, {0, 0x20}}, std::nullopt, "3", "0"},
        {"incompatible", {"--reply", "2:0x80"}, {{0, 0x10}, {1, 0x80}}, std::nullopt, "0", "0"},
        {"drop once", {"--drop", "3"}, {{0, 0x10}, {1, 0x10}, {2, std::nullopt}, {2, 0x10}}, 0x90, "1", "1"},
        {"error rate 1", {"--error-rate", "1", "--seed", "7"}, {{0, 0x21}, {0, 0x21}}, std::nullopt, "2", "2"},
        {"failed status", {"--final-status", "0x9A"}, {{0, 0x10}, {1, 0x10}, {2, 0x10}}, 0x9A, "0", "0"},
        {"no status", {"--final-status", "none"}, {{0, 0x10}, {1, 0x10}, {2, 0x10}}, std::nullopt, "0", "0"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto devsim = Connect(c.args);
        for (const Exchange& exchange : c.exchanges) {
            devsim->Write(Wire(exchange.index));
            const std::vector<uint8_t> expected = exchange.answer ? std::vector<uint8_t> {*exchange.answer} : std::vector<uint8_t> {};
            // Silence can only be shown by waiting, so it gets 300 ms, while an expected answer
            // may take up to 2000 ms.
            EXPECT_EQ(devsim->Read(1, exchange.answer ? 2000 : 300), expected) << exchange.index;
        }
        const std::vector<uint8_t> expectedStatus = c.finalStatus ? std::vector<uint8_t> {*c.finalStatus} : std::vector<uint8_t> {};
        EXPECT_EQ(devsim->Read(1, c.finalStatus ? 2000 : 300), expectedStatus);
        // Without a final status the device does not end by itself; it needs SIGTERM, which also
        // turns the expected exit code into 143.
        if (!c.finalStatus) {
            devsim->Terminate();
        }
        const std::string json = devsim->Finish();
        EXPECT_EQ(JsonField(json, "retries_caused"), c.retries);
        EXPECT_EQ(JsonField(json, "errors_caused"), c.errors);
        EXPECT_EQ(devsim->ExitCode(), c.finalStatus ? 0 : 128 + 15);
    }
}

TEST_F(DevsimRecords, AnswersABadCrcWithError)
{
    auto devsim = Connect({});
    std::vector<uint8_t> damaged = Wire(0);
    // Bytes 8 and 9 are the CRC, so the data stays intact and only the byte order of the checksum
    // is wrong.
    std::swap(damaged[8], damaged[9]);
    devsim->Write(damaged);
    EXPECT_EQ(devsim->Read(1), std::vector<uint8_t>({0x21}));
    // The refused record was not counted, so the same record sent again correctly is accepted as
    // the first.
    devsim->Write(Wire(0));
    EXPECT_EQ(devsim->Read(1), std::vector<uint8_t>({0x10}));
    devsim->Terminate();
    const std::string json = devsim->Finish();
    EXPECT_EQ(JsonField(json, "crc_errors"), "1");
    EXPECT_EQ(JsonField(json, "errors_caused"), "1");
    EXPECT_EQ(JsonField(json, "records_accepted"), "1");
    // Only one of the three expected records arrived, and an incomplete image does not count as a
    // match.
    EXPECT_EQ(JsonField(json, "image_matched"), "false");
}

TEST_F(DevsimRecords, HangsUpAfterTheGivenRecord)
{
    auto devsim = Connect({"--hangup-after", "2"});
    devsim->Write(Wire(0));
    EXPECT_EQ(devsim->Read(1), std::vector<uint8_t>({0x10}));
    devsim->Write(Wire(1));
    // The device hangs up instead of answering the second record, so that record is not counted as
    // accepted below.
    EXPECT_TRUE(devsim->Read(1).empty());
    const std::string json = devsim->Finish();
    EXPECT_EQ(JsonField(json, "hung_up"), "true");
    EXPECT_EQ(JsonField(json, "records_accepted"), "1");
    // A configured hang-up is a normal end: the device exits with 0 and needs no signal.
    EXPECT_EQ(devsim->ExitCode(), 0);
}

TEST_F(DevsimRecords, PortCanBeClosedAndReopenedMidHandshake)
{
    // --product 1 takes precedence over the file's product 5, which is why the answer below is
    // 0x00 and not 0xAA.
    CDevsimProcess devsim({"--expect", m_strPath, "--product", "1", "--json", m_strPath + ".json"});
    // Closing the port must not end the device or reset its counters: the summary reports all
    // three answers together.
    for (int reopen = 0; reopen < 3; ++reopen) {
        devsim.OpenPort(9600);
        devsim.Write({kAttention});
        EXPECT_EQ(devsim.Read(1), std::vector<uint8_t>({0x00}));
        devsim.ClosePort();
    }
    devsim.Terminate();
    const std::string json = devsim.Finish();
    EXPECT_EQ(JsonField(json, "attention_answered"), "3");
    // Finish has waited for the process to exit, so the JSON file is complete by now. It must hold
    // the same line as the printed summary.
    std::ifstream file(m_strPath + ".json");
    std::string written;
    std::getline(file, written);
    EXPECT_EQ(written, json);
    ::unlink((m_strPath + ".json").c_str());
}

}  // namespace quillon::test
