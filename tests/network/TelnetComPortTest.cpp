// The Telnet and COM-PORT-OPTION codec on its own: what a server's bytes give,
// what the client owes it, and what serial data looks like on the wire.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "network/TelnetComPort.h"

namespace quillon {
namespace {

using namespace telnet;
using Bytes = std::vector<uint8_t>;

// Output of a single Receive call: data is what the serial reader gets, reply is what has to go
// back to the server.
struct Received {
    Bytes data;
    Bytes reply;
};

// The codec comes in by reference, so negotiated options and a half-read command carry over from
// one call to the next. The result starts empty each time, so a reply can be pinned to the bytes
// that caused it.
Received Feed(CTelnetComPort& codec, const Bytes& bytes)
{
    Received out;
    codec.Receive(bytes.data(), bytes.size(), out.data, out.reply);
    return out;
}

// A codec that has greeted the server and had everything it offered taken.
CTelnetComPort Agreed()
{
    CTelnetComPort codec;
    // The greeting has to come first: it makes the DO and WILL below answers to offers already
    // made, not new requests that would need a reply.
    codec.Greeting();
    Feed(codec, {kIac, kDo, kOptComPort, kIac, kDo, kOptBinary, kIac, kWill, kOptBinary, kIac, kWill,
                 kOptSuppressGoAhead});
    return codec;
}

TEST(TelnetComPortTest, GreetingOffersLineControlAndBinary)
{
    CTelnetComPort codec;
    // Binary appears twice because Telnet settles each direction separately: WILL covers what the
    // client sends, DO what the server sends.
    EXPECT_EQ(codec.Greeting(), (Bytes{kIac, kWill, kOptComPort, kIac, kWill, kOptBinary, kIac, kDo, kOptBinary,
                                       kIac, kDo, kOptSuppressGoAhead}));
    EXPECT_EQ(codec.ComPortState(), ComPortControl::Pending);
}

TEST(TelnetComPortTest, NegotiationAnswersOnlyWhatChanges)
{
    // The greeting is sent before each row, so fromServer meets open offers. In the last row the
    // first DO settles line control and the second changes nothing, so no reply is due; answering
    // repeats could set two peers acknowledging each other forever.
    struct Case {
        const char* what;
        Bytes fromServer;
        Bytes expectedReply;
        ComPortControl comPort;
    } cases[] = {
        {"answers to our offers need no answer",
         {kIac, kDo, kOptComPort, kIac, kDo, kOptBinary, kIac, kWill, kOptBinary},
         {},
         ComPortControl::Accepted},
        {"echo is declined", {kIac, kWill, kOptEcho}, {kIac, kDont, kOptEcho}, ComPortControl::Pending},
        {"an unknown option asked of us is refused", {kIac, kDo, 24}, {kIac, kWont, 24}, ComPortControl::Pending},
        {"a server that refuses line control", {kIac, kDont, kOptComPort}, {}, ComPortControl::Refused},
        {"refusing binary is taken quietly", {kIac, kDont, kOptBinary, kIac, kWont, kOptBinary}, {},
         ComPortControl::Pending},
        {"a WONT for an option that is off is not answered", {kIac, kWont, kOptEcho}, {}, ComPortControl::Pending},
        {"line control asked of us before we offered",
         {kIac, kDo, kOptComPort, kIac, kDo, kOptComPort},
         {},
         ComPortControl::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTelnetComPort codec;
        codec.Greeting();
        const Received got = Feed(codec, c.fromServer);
        EXPECT_EQ(got.reply, c.expectedReply);
        EXPECT_TRUE(got.data.empty());
        EXPECT_EQ(codec.ComPortState(), c.comPort);
    }
}

TEST(TelnetComPortTest, AnOptionTurnedOffAfterAgreementIsAcknowledgedOnce)
{
    CTelnetComPort codec = Agreed();
    // Binary was on in the server's direction, so this WONT is a change and is owed a DONT. The
    // same WONT again finds it off and stays unanswered. Line control can likewise go from
    // accepted to refused in mid-session.
    EXPECT_EQ(Feed(codec, {kIac, kWont, kOptBinary}).reply, (Bytes{kIac, kDont, kOptBinary}));
    EXPECT_EQ(Feed(codec, {kIac, kWont, kOptBinary}).reply, Bytes{});
    EXPECT_EQ(Feed(codec, {kIac, kDont, kOptComPort}).reply, (Bytes{kIac, kWont, kOptComPort}));
    EXPECT_EQ(codec.ComPortState(), ComPortControl::Refused);
}

TEST(TelnetComPortTest, DataComesOutUnescapedAcrossChunkBoundaries)
{
    CTelnetComPort codec = Agreed();
    // Expected from the loop: 0x01, then the doubled IAC as one 0xFF, 0x0D, 0x00, nothing for the
    // NOP, and 0xFE. The last IAC is left hanging, so the codec must remember it until the next
    // call.
    const Bytes wire = {0x01, kIac, kIac, 0x0D, 0x00, kIac, 241 /* NOP */, 0xFE, kIac};
    Bytes data;
    for (const uint8_t byte : wire) {  // one byte at a time: every state crosses a boundary
        Bytes reply;
        codec.Receive(&byte, 1, data, reply);
        EXPECT_TRUE(reply.empty());
    }
    // The 0xFF completed here lands in Feed's discarded result, which is why the expected data has
    // no second 0xFF. What counts is that the codec is back in plain data, so the 0x42 below is
    // not read as a command.
    Feed(codec, {kIac});  // completes the doubled 0xFF
    Bytes rest;
    Bytes reply;
    const uint8_t tail = 0x42;
    codec.Receive(&tail, 1, rest, reply);
    data.insert(data.end(), rest.begin(), rest.end());
    // In binary mode a NUL after CR is data.
    EXPECT_EQ(data, (Bytes{0x01, 0xFF, 0x0D, 0x00, 0xFE, 0x42}));
}

TEST(TelnetComPortTest, WithoutBinaryCarriageReturnsAreNvt)
{
    CTelnetComPort codec;
    codec.Greeting();
    // Both directions are refused, so the CR rules apply to receiving and sending alike.
    Feed(codec, {kIac, kDont, kOptBinary, kIac, kWont, kOptBinary});
    // CR NUL stands for a bare CR and loses its NUL, while CR LF passes through with both bytes.
    EXPECT_EQ(Feed(codec, {'a', 0x0D, 0x00, 'b', 0x0D, 0x0A}).data, (Bytes{'a', 0x0D, 'b', 0x0D, 0x0A}));
    Bytes out;
    // Sending does the reverse and pads the bare CR with a NUL. Doubling 0xFF does not depend on
    // binary mode.
    codec.EncodeData(Bytes{0x0D, 0xFF}.data(), 2, out);
    EXPECT_EQ(out, (Bytes{0x0D, 0x00, 0xFF, 0xFF}));
}

TEST(TelnetComPortTest, EncodingDoublesIacAndReportsUnitEnds)
{
    CTelnetComPort codec = Agreed();
    const Bytes data = {0xFF, 0x0D, 0x00, 0xFF, 0xFF};
    Bytes out = {0x99};  // appended to, not replaced
    std::vector<size_t> ends;
    codec.EncodeData(data.data(), data.size(), out, &ends);
    EXPECT_EQ(out, (Bytes{0x99, 0xFF, 0xFF, 0x0D, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    // One end per input byte, counted from where the encoding begins and not from the front of
    // out: the first 0xFF ends at 2 although out then holds 3 bytes. Cutting the encoded bytes at
    // one of these offsets never splits a doubled 0xFF.
    EXPECT_EQ(ends, (std::vector<size_t>{2, 3, 4, 6, 8}));
}

TEST(TelnetComPortTest, CommandsEscapeTheirValues)
{
    Bytes out;
    // The rate goes out as four bytes, highest first: 0x2580 is 9600.
    const Bytes baud = {0x00, 0x00, 0x25, 0x80};
    CTelnetComPort::AppendCommand(comport::kSetBaudRate, baud.data(), baud.size(), out);
    EXPECT_EQ(out, (Bytes{kIac, kSb, kOptComPort, 1, 0x00, 0x00, 0x25, 0x80, kIac, kSe}));
    out.clear();
    // Left single, the 0xFF would be read as IAC and the value would break off there.
    const Bytes awkward = {0xFF, 0x01};
    CTelnetComPort::AppendCommand(comport::kSetBaudRate, awkward.data(), awkward.size(), out);
    EXPECT_EQ(out, (Bytes{kIac, kSb, kOptComPort, 1, 0xFF, 0xFF, 0x01, kIac, kSe}));
}

TEST(TelnetComPortTest, ServerAnswersAndNotificationsAreTaken)
{
    CTelnetComPort codec = Agreed();
    // The server's codes are the client's plus 100, so 101 is the answer to kSetBaudRate, which
    // goes out as 1. The doubled IAC inside it is one value byte, and the subnegotiation for
    // option 24 leaves no data and no reply.
    const Received got = Feed(codec, {'x', kIac, kSb, kOptComPort, 101, 0x00, 0x00, kIac, kIac, 0x00, kIac, kSe, 'y',
                                      kIac, kSb, kOptComPort, 106, 0x60, kIac, kSe,       // line state
                                      kIac, kSb, kOptComPort, 107, 0x30, kIac, kSe,       // modem state
                                      kIac, kSb, kOptComPort, 108, kIac, kSe,             // suspend
                                      kIac, kSb, kOptComPort, 100, 's', '2', 'n', kIac, kSe,
                                      kIac, kSb, 24, 1, kIac, kSe});                      // another option's
    EXPECT_EQ(got.data, (Bytes{'x', 'y'}));
    EXPECT_TRUE(got.reply.empty());
    ASSERT_TRUE(codec.HasAnswer(comport::kSetBaudRate));
    EXPECT_EQ(codec.Answer(comport::kSetBaudRate), (Bytes{0x00, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(codec.LineState(), 0x60);
    EXPECT_EQ(codec.ModemState(), 0x30);
    EXPECT_TRUE(codec.IsOutputSuspended());
    EXPECT_EQ(codec.ServerSignature(), "s2n");
    Feed(codec, {kIac, kSb, kOptComPort, 109, kIac, kSe});
    EXPECT_FALSE(codec.IsOutputSuspended());
    // An answer stays stored until it is forgotten, so an old one has to be dropped before
    // HasAnswer can tell that a new one came.
    codec.ForgetAnswer(comport::kSetBaudRate);
    EXPECT_FALSE(codec.HasAnswer(comport::kSetBaudRate));
}

TEST(TelnetComPortTest, AServerAskingForOurSignatureGetsIt)
{
    CTelnetComPort codec = Agreed();
    // Code 100 without text is a question; with text, as in the test above, it is the server's own
    // signature. The reply carries the client's code 0.
    const Received got = Feed(codec, {kIac, kSb, kOptComPort, 100, kIac, kSe});
    EXPECT_EQ(got.reply, (Bytes{kIac, kSb, kOptComPort, 0, 'Q', 'u', 'i', 'l', 'l', 'o', 'n', kIac, kSe}));
}

TEST(TelnetComPortTest, MalformedSubnegotiationsDoNotDerailTheStream)
{
    CTelnetComPort codec = Agreed();
    // An overlong one is dropped whole; one cut short by another command ends there.
    Bytes wire = {kIac, kSb, kOptComPort, 101};
    wire.insert(wire.end(), CTelnetComPort::kMaxSubnegotiation + 10, 0x11);
    // The first SE ends the overlong one, so 'a' is data again. In the second, IAC WILL ends the
    // subnegotiation and still counts as a command: echo is declined and 'b' is data. Neither
    // leaves a baud rate answer behind.
    wire.insert(wire.end(), {kIac, kSe, 'a', kIac, kSb, kOptComPort, 101, 1, kIac, kWill, kOptEcho, 'b'});
    const Received got = Feed(codec, wire);
    EXPECT_EQ(got.data, (Bytes{'a', 'b'}));
    EXPECT_EQ(got.reply, (Bytes{kIac, kDont, kOptEcho}));
    EXPECT_FALSE(codec.HasAnswer(comport::kSetBaudRate));
}

}  // namespace
}  // namespace quillon
