// The attention handshake as a loader meets it on the real program's line.
#include <gtest/gtest.h>

#include "tests/devsim/DevsimProcess.h"

namespace quillon::test {

namespace {

constexpr uint8_t kAttention = 0xFE;

struct ResponseCase {
    std::vector<std::string> args;
    uint8_t expected;
};

}  // namespace

TEST(DevsimHandshake, AnswersAttentionWithTheProductsByte)
{
    // Products 1 and 4 answer 0x00, products 5 and 19 answer 0xAA, and --attention-byte overrides
    // the product's own byte.
    const ResponseCase cases[] = {
        {{"--product", "1"}, 0x00},
        {{"--product", "4"}, 0x00},
        {{"--product", "5"}, 0xAA},
        {{"--product", "19"}, 0xAA},
        {{"--product", "5", "--attention-byte", "0x55"}, 0x55},
    };
    for (const ResponseCase& c : cases) {
        CDevsimProcess devsim(c.args);
        devsim.OpenPort(9600);
        devsim.Write({kAttention});
        EXPECT_EQ(devsim.Read(1), std::vector<uint8_t>({c.expected})) << c.args[1];
    }
}

TEST(DevsimHandshake, SendsExtraResponsesAndStrayByteOnlyAfterTheFirstAnswer)
{
    CDevsimProcess devsim({"--product", "5", "--extra-attention-responses", "2", "--stray-byte", "0x55"});
    devsim.OpenPort(9600);
    devsim.Write({kAttention});
    // One answer, two extra responses and the stray byte make four bytes for a single attention
    // byte.
    EXPECT_EQ(devsim.Read(4), std::vector<uint8_t>({0xAA, 0xAA, 0xAA, 0x55}));
    devsim.Write({kAttention});
    // Asking for two bytes when one is expected exposes a repeated extra; the 300 ms limit keeps
    // that wait short.
    EXPECT_EQ(devsim.Read(2, 300), std::vector<uint8_t>({0xAA}));
    devsim.Terminate();
    const std::string json = devsim.Finish();
    EXPECT_EQ(JsonField(json, "attention_bytes"), "2");
    EXPECT_EQ(JsonField(json, "attention_answered"), "2");
}

TEST(DevsimHandshake, IgnoresAttentionUntilPoweredOn)
{
    CDevsimProcess devsim({"--product", "5", "--power-on-delay", "1000"});
    devsim.OpenPort(9600);
    devsim.Write({kAttention});
    // This wait has to end while the power-on delay is still running, or the silence would prove
    // nothing.
    EXPECT_TRUE(devsim.Read(1, 200).empty());
    EXPECT_EQ(AttentionAnswer(devsim), std::vector<uint8_t>({0xAA}));
    devsim.Terminate();
    const std::string json = devsim.Finish();
    // Bytes that arrive before power-on are counted but neither answered nor saved up: the polling
    // sends several, yet only one answer is reported.
    EXPECT_GT(std::stoi(JsonField(json, "attention_bytes")), 1);
    EXPECT_EQ(JsonField(json, "attention_answered"), "1");
}

TEST(DevsimHandshake, HalfDuplexLineEchoesEveryByteBeforeTheAnswer)
{
    CDevsimProcess devsim({"--product", "1", "--records", "1", "--half-duplex"});
    devsim.OpenPort(57600);
    devsim.Write({kAttention});
    // The line returns the loader's own 0xFE first, then product 1's answer 0x00.
    EXPECT_EQ(devsim.Read(2), std::vector<uint8_t>({kAttention, 0x00}));
    const std::vector<uint8_t> record = RecordWireBytes({1, 2, 3, 4, 5, 6, 7, 8});
    devsim.Write(record);
    std::vector<uint8_t> expected = record;
    // Ten echoed bytes, eight of data and two of CRC, come before the acceptance and the final
    // status, so twelve are read in all.
    expected.insert(expected.end(), {0x10, 0x90});
    EXPECT_EQ(devsim.Read(expected.size()), expected);
    const std::string json = devsim.Finish();
    EXPECT_EQ(JsonField(json, "half_duplex"), "true");
    EXPECT_EQ(devsim.ExitCode(), 0);
}

TEST(DevsimHandshake, RecordStartingWithAttentionByteIsTakenAsRecord)
{
    CDevsimProcess devsim({"--product", "5", "--records", "1"});
    devsim.OpenPort(9600);
    devsim.Write({kAttention});
    ASSERT_EQ(devsim.Read(1), std::vector<uint8_t>({0xAA}));
    // After the handshake 0xFE is ambiguous: it may be another attention byte or the first data
    // byte of a record. Here it opens a complete ten-byte record and must be taken as data,
    // without an extra 0xAA.
    devsim.Write(RecordWireBytes({kAttention, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(devsim.Read(2), std::vector<uint8_t>({0x10, 0x90}));
    EXPECT_EQ(JsonField(devsim.Finish(), "records_accepted"), "1");
}

TEST(DevsimHandshake, AttentionByteRightBeforeTheFirstRecordIsAnswered)
{
    CDevsimProcess devsim({"--product", "5", "--records", "1"});
    devsim.OpenPort(9600);
    devsim.Write({kAttention});
    ASSERT_EQ(devsim.Read(1), std::vector<uint8_t>({0xAA}));
    std::vector<uint8_t> burst = {kAttention};
    const std::vector<uint8_t> record = RecordWireBytes({1, 2, 3, 4, 5, 6, 7, 8});
    burst.insert(burst.end(), record.begin(), record.end());
    // The opposite case: eleven bytes in one write, where the leading 0xFE is not part of the
    // record. The device has to answer it with 0xAA and still accept the ten bytes behind it.
    devsim.Write(burst);
    EXPECT_EQ(devsim.Read(3), std::vector<uint8_t>({0xAA, 0x10, 0x90}));
    const std::string json = devsim.Finish();
    EXPECT_EQ(JsonField(json, "attention_answered"), "2");
    // Without --expect there is no image to compare with, so the field is null and not false.
    EXPECT_EQ(JsonField(json, "image_matched"), "null");
}

TEST(DevsimHandshake, StopsWithSummaryOnSigtermAndOnTimeout)
{
    CDevsimProcess stopped({"--product", "5"});
    // The constructor has already read the device's first line, so the signal reaches a program
    // that is up and running.
    stopped.Terminate();
    const std::string json = stopped.Finish();
    EXPECT_EQ(JsonField(json, "signal"), "15");
    EXPECT_EQ(JsonField(json, "timed_out"), "false");
    // The exit code follows the shell convention of 128 plus the signal number, here 143.
    EXPECT_EQ(stopped.ExitCode(), 128 + 15);

    CDevsimProcess expired({"--product", "5", "--timeout", "1"});
    EXPECT_EQ(JsonField(expired.Finish(), "timed_out"), "true");
    EXPECT_EQ(expired.ExitCode(), 3);
}

TEST(DevsimHandshake, RefusesBadArguments)
{
    // In turn: a reply without a code, a byte value above 0xFF, an error rate above 1, an unknown
    // option, and an option with its value missing.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             {"--reply", "1"}, {"--attention-byte", "0x100"}, {"--error-rate", "2"}, {"--bogus"}, {"--records"}}) {
        EXPECT_EQ(RunToEnd(args), 1) << args[0];
    }
}

}  // namespace quillon::test
