// The controller side: pass-through request and reset coil, then the bootloader.
#include <gtest/gtest.h>

#include "devsim/SimReport.h"
#include "modbus/ModbusCrc.h"
#include "tests/devsim/DevsimProcess.h"

namespace quillon::test {

namespace {

constexpr uint8_t kAttention = 0xFE;

// Appends the CRC high byte first. For the reset frame of address 1 the CRC value is 0xBC0A, so
// the frame ends in BC 0A. The frame is taken by value, so the caller's bytes stay as they were.
std::vector<uint8_t> WithModbusCrc(std::vector<uint8_t> frame)
{
    const uint16_t crc = ModbusCrc16(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    return frame;
}

// A Modbus write-single-coil request: function 0x05, coil address 0x00FF, value 0xFF00 for on.
std::vector<uint8_t> ResetFrame(uint8_t address)
{
    return WithModbusCrc({address, 0x05, 0x00, 0xFF, 0xFF, 0x00});
}

}  // namespace

TEST(DevsimController, PassesThroughToTheMetersBootloader)
{
    CDevsimProcess devsim({"--controller", "3", "--product", "7", "--records", "1"});
    devsim.OpenPort(9600);
    devsim.Write({kAttention});
    devsim.Write(WithModbusCrc({4, 0x65}));
    // The silence covers both writes above: neither the attention byte nor the request for address
    // 4 may be answered while the controller at address 3 has not been asked to pass through.
    EXPECT_TRUE(devsim.Read(4, 300).empty()) << "another controller's request";
    const std::vector<uint8_t> request = WithModbusCrc({3, 0x65});
    devsim.Write(request);
    // The controller accepts by echoing the request unchanged. Only after that does the attention
    // byte on the reopened port get the bootloader's 0xAA.
    EXPECT_EQ(devsim.Read(4), request);
    devsim.ClosePort();

    devsim.OpenPort(9600);
    devsim.Write({kAttention});
    EXPECT_EQ(devsim.Read(1), std::vector<uint8_t>({0xAA}));
    devsim.Write(RecordWireBytes({1, 2, 3, 4, 5, 6, 7, 8}));
    // With a single record configured, its acceptance 0x10 is followed directly by the final
    // status 0x90.
    EXPECT_EQ(devsim.Read(2), std::vector<uint8_t>({0x10, 0x90}));
    const std::string json = devsim.Finish();
    EXPECT_EQ(JsonField(json, "passthrough"), "true");
    // The frame for address 4 is listed too, although it was not obeyed; the lone attention byte
    // is not.
    EXPECT_EQ(JsonField(json, "modbus_frames"),
              "[{\"hex\":\"" + HexBytes(WithModbusCrc({4, 0x65})) +
                  "\",\"baud\":9600,\"data_bits\":8,\"stop_bits\":2,\"parity\":\"none\"},"
                  "{\"hex\":\"" + HexBytes(request) +
                  "\",\"baud\":9600,\"data_bits\":8,\"stop_bits\":2,\"parity\":\"none\"}]");
}

// The device reads the line settings when the bytes come in, so each case
// keeps one rate: a frame must be read before the loader changes it.
TEST(DevsimController, ResetCoilAtAnotherBaudIsRecordedButNotObeyed)
{
    CDevsimProcess devsim({"--reset-coil", "1", "--product", "15", "--records", "1"});
    devsim.OpenPort(9600);
    devsim.Write({kAttention});
    EXPECT_TRUE(devsim.Read(1, 300).empty()) << "attention before the reset";
    devsim.Write(ResetFrame(1));
    devsim.Write({kAttention});
    EXPECT_TRUE(devsim.Read(1, 300).empty()) << "reset frame at the wrong baud";
    // The device is still waiting for a valid reset, so SIGTERM is what makes it print its
    // summary.
    devsim.Terminate();
    const std::string json = devsim.Finish();
    EXPECT_EQ(JsonField(json, "reset_received"), "false");
    EXPECT_EQ(JsonField(json, "modbus_frames"),
              "[{\"hex\":\"01 05 00 FF FF 00 BC 0A\",\"baud\":9600,\"data_bits\":8,\"stop_bits\":2,\"parity\":\"none\"}]");
}

TEST(DevsimController, ResetCoilAtTheProductsBaudRebootsIntoTheBootloader)
{
    CDevsimProcess devsim({"--reset-coil", "1", "--product", "15", "--records", "1"});
    devsim.OpenPort(115200);
    devsim.Write(ResetFrame(1));
    // The attention byte is repeated until answered, so the test does not depend on how soon the
    // device is ready after the reset.
    EXPECT_EQ(AttentionAnswer(devsim), std::vector<uint8_t>({0xAA}));
    devsim.Terminate();
    const std::string json = devsim.Finish();
    EXPECT_EQ(JsonField(json, "reset_received"), "true");
    EXPECT_NE(JsonField(json, "modbus_frames").find("\"baud\":115200"), std::string::npos);
}

}  // namespace quillon::test
