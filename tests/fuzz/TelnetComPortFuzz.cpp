// libFuzzer target: any bytes from a server, cut into any chunks, must pass
// through the Telnet and COM-PORT-OPTION decoder without a crash, a read
// outside a buffer or unbounded output; and serial data encoded by one side
// must come out of the other unchanged, in NVT and in binary mode.
//
// Input: a mode byte (bit 0: the codec has agreed to every option first;
// bits 1-7: the chunk length), then the server's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "network/TelnetComPort.h"

namespace {

using quillon::CTelnetComPort;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void AgreeToEverything(CTelnetComPort& codec)
{
    using namespace quillon::telnet;
    const std::vector<uint8_t> answers = {kIac, kDo,   kOptComPort, kIac, kDo,   kOptBinary,
                                          kIac, kWill, kOptBinary,  kIac, kWill, kOptSuppressGoAhead};
    std::vector<uint8_t> data;
    std::vector<uint8_t> reply;
    codec.Receive(answers.data(), answers.size(), data, reply);
}

// What the server sends reaches us as serial data again.
void CheckRoundTrip(const uint8_t* bytes, size_t size, bool agreed)
{
    CTelnetComPort ours;
    CTelnetComPort theirs;
    ours.Greeting();
    theirs.Greeting();
    if (agreed) {
        AgreeToEverything(ours);
        AgreeToEverything(theirs);
    }
    std::vector<uint8_t> wire;
    ours.EncodeData(bytes, size, wire);
    std::vector<uint8_t> data;
    std::vector<uint8_t> reply;
    theirs.Receive(wire.data(), wire.size(), data, reply);
    Require(data == std::vector<uint8_t>(bytes, bytes + size));
    Require(reply.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size == 0)
        return 0;
    const bool agreed = input[0] & 1;
    const size_t chunk = (input[0] >> 1) + 1u;
    const uint8_t* bytes = input + 1;
    const size_t count = size - 1;

    CTelnetComPort codec;
    codec.Greeting();
    if (agreed)
        AgreeToEverything(codec);
    std::vector<uint8_t> data;
    std::vector<uint8_t> reply;
    for (size_t at = 0; at < count; at += chunk) {
        const size_t length = count - at < chunk ? count - at : chunk;
        codec.Receive(bytes + at, length, data, reply);
    }
    // Each byte of data costs the server at least one byte; each answer we
    // owe is one negotiation (3 bytes for at least 3) or our signature (13
    // bytes for a 6-byte request).
    Require(data.size() <= count);
    Require(reply.size() <= 3 * count);
    for (uint8_t command = 0; command < quillon::comport::kCommandCount; ++command)
        Require(!codec.HasAnswer(command) || codec.Answer(command).size() <= CTelnetComPort::kMaxSubnegotiation);

    CheckRoundTrip(bytes, count, agreed);
    return 0;
}
