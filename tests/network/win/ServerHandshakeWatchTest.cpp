// What the TLS client tells from the server's bytes alone: not TLS at all, or
// a TLS 1.2 server asking for a client certificate (in records and chunks cut
// anywhere); nothing once the server's records are encrypted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "network/win/ServerHandshakeWatch.h"

namespace quillon {
namespace {

using Bytes = std::vector<uint8_t>;

// A handshake message: type, three length bytes with the highest fixed at 0, then filler. A length
// of 900 is written as 0, 3, 0x84; lengths above 65535 would not fit.
Bytes Message(uint8_t type, size_t length)
{
    Bytes message = {type, 0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    message.resize(message.size() + length, 0x5A);
    return message;
}

// Wraps the payload in the five-byte TLS record header: type, version 3.3 and a two-byte length,
// high byte first. The payload need not be whole messages, which the cut case relies on.
Bytes Record(uint8_t type, const Bytes& payload)
{
    Bytes record(5 + payload.size());
    record[0] = type;
    record[1] = 3;
    record[2] = 3;
    record[3] = static_cast<uint8_t>(payload.size() >> 8);
    record[4] = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), record.begin() + 5);
    return record;
}

// Serves both layers: messages inside one record, and records in one stream.
Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// This one is a record type; the four below are message types inside such a record, a separate
// numbering.
constexpr uint8_t kHandshake = 22;
constexpr uint8_t kServerHello = 2;
constexpr uint8_t kCertificate = 11;
constexpr uint8_t kCertificateRequest = 13;
constexpr uint8_t kServerHelloDone = 14;

struct WatchCase {
    const char* name;
    Bytes stream;
    bool notTls;
    bool asked;
};

std::vector<WatchCase> Cases()
{
    const Bytes hello = Message(kServerHello, 70);
    const Bytes certificate = Message(kCertificate, 900);
    const Bytes request = Message(kCertificateRequest, 40);
    const Bytes done = Message(kServerHelloDone, 0);
    // A message cut over two records, as servers may send it.
    const Bytes certificateAndRequest = Joined({certificate, request});
    // With its header the certificate takes 904 bytes, so the cut falls inside it. The back part
    // opens with its last 404 bytes, and the request is found only if the remaining length is
    // carried over to the next record.
    const Bytes front(certificateAndRequest.begin(), certificateAndRequest.begin() + 500);
    const Bytes back(certificateAndRequest.begin() + 500, certificateAndRequest.end());
    return {
        {"a TLS 1.2 server that asks", Joined({Record(kHandshake, Joined({hello, certificate, request, done}))}),
         false, true},
        {"the question cut over records",
         Joined({Record(kHandshake, hello), Record(kHandshake, front), Record(kHandshake, back),
                 Record(kHandshake, done)}),
         false, true},
        {"a TLS 1.2 server that does not ask", Joined({Record(kHandshake, Joined({hello, certificate, done}))}), false,
         false},
        // TLS 1.3: after the hello everything is encrypted, whatever its bytes.
        {"TLS 1.3 after the hello",
         Joined({Record(kHandshake, hello), Record(20, {1}), Record(23, Joined({request, request}))}), false, false},
        {"a Telnet server", {0xFF, 0xFB, 0x01, 0xFF, 0xFB, 0x03}, true, false},
        {"a text", {'P', 'o', 'r', 't', ' ', 'i', 'n', ' ', 'u', 's', 'e'}, true, false},
        {"a record type of TLS but no TLS version", {22, 0x47, 0x45, 0x54}, true, false},
    };
}

TEST(ServerHandshakeWatchTest, TellsTlsAndTheCertificateQuestionInAnyChunks)
{
    for (const WatchCase& c : Cases()) {
        // Whole, byte by byte, and in sevens, which run past the five-byte record header into the
        // payload.
        for (size_t chunk : {c.stream.size(), size_t{1}, size_t{7}}) {
            // A new watch for each run, since it gathers state from every chunk it takes.
            CServerHandshakeWatch watch;
            EXPECT_FALSE(watch.HasHeard());
            for (size_t at = 0; at < c.stream.size(); at += chunk)
                watch.Take(c.stream.data() + at, std::min(chunk, c.stream.size() - at));
            EXPECT_TRUE(watch.HasHeard()) << c.name;
            EXPECT_EQ(watch.IsNotTls(), c.notTls) << c.name << " in chunks of " << chunk;
            EXPECT_EQ(watch.AskedForCertificate(), c.asked) << c.name << " in chunks of " << chunk;
        }
    }
}

}  // namespace
}  // namespace quillon
