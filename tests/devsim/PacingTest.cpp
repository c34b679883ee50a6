// Line-rate pacing: the device never answers sooner than a real line at the
// loader's rate would let it (a lower bound only; how close it comes is the
// benchmark's business).
#include <gtest/gtest.h>

#include <chrono>

#include "devsim/KtcImage.h"
#include "tests/devsim/DevsimProcess.h"

namespace quillon::test {

namespace {

constexpr uint32_t kBaud = 9600;
// 8N2: start, eight data bits, two stop bits.
constexpr auto kCharacter = std::chrono::nanoseconds(11 * 1000000000LL / kBaud);

struct PacedCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<uint8_t> handshakeAnswer;
    size_t recordsWritten;  // in one write, right after the handshake
    size_t bytesBack;
    int minCharacters;      // from the write to the last byte back
};

}  // namespace

TEST(DevsimPacing, AnswersNoSoonerThanTheLineAllows)
{
    const std::vector<uint8_t> record = RecordWireBytes({1, 2, 3, 4, 5, 6, 7, 8});
    const PacedCase cases[] = {
        // Ten bytes in, then the answer's and the final status's own characters.
        {"one record", {"--product", "5", "--records", "1"}, {0xAA}, 1, 2, 12},
        // Each answer waits for its own record to come in whole; the final
        // status queues behind the last answer on the outgoing line.
        {"three records at once", {"--product", "5", "--records", "3"}, {0xAA}, 3, 4, 32},
        // Echoes pass as the bytes come in; the answer and status follow.
        {"half duplex", {"--product", "1", "--records", "1", "--half-duplex"}, {0xFE, 0x00}, 1, 12, 12},
    };
    for (const PacedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.push_back("--pace");
        CDevsimProcess devsim(args);
        devsim.OpenPort(kBaud);
        devsim.Write({0xFE});
        ASSERT_EQ(devsim.Read(c.handshakeAnswer.size()), c.handshakeAnswer);

        std::vector<uint8_t> burst;
        for (size_t i = 0; i < c.recordsWritten; ++i) {
            burst.insert(burst.end(), record.begin(), record.end());
        }
        const auto start = std::chrono::steady_clock::now();
        devsim.Write(burst);
        EXPECT_EQ(devsim.Read(c.bytesBack).size(), c.bytesBack);
        EXPECT_GE(std::chrono::steady_clock::now() - start, c.minCharacters * kCharacter);
        devsim.Finish();
        EXPECT_EQ(devsim.ExitCode(), 0);
    }
}

}  // namespace quillon::test
