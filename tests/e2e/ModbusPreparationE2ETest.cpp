// The Modbus steps before programming, end to end: pass-through to a meter
// behind a controller, and the reset frame of -r.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/Scenario.h"

namespace quillon::test {
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::StartsWith;

const char kRestartReminder[] = "You will need to restart both your control and meter.";

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    // Moves on by one character, so overlapping matches count too: "aa" is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(ModbusPreparationE2E, AMeterFileWithoutAddressGoesThroughControllerOne)
{
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(7, 20);
    scenario.StartDevice({"--controller", "1", "--product", "7", "--expect", firmware});
    EXPECT_EQ(scenario.RunLoader({"-f" + firmware}), 0) << scenario.Loader().Stderr();

    const std::vector<std::string> log = scenario.VerboseLog();
    // IsSupersetOf ignores order and further lines, so this shows that each message was logged,
    // not when.
    EXPECT_THAT(log, IsSupersetOf({"No -a Modbus address given on command line! Assuming 1.",
                                   "File is for a Meter.", "Putting control in pass-through mode.",
                                   "Control now in pass-through mode.",
                                   "Please plug the AVM-2 into the controller now.", kRestartReminder}));
    const std::string summary = scenario.DeviceSummary();
    EXPECT_EQ(JsonField(summary, "passthrough"), "true");
    EXPECT_EQ(JsonField(summary, "image_matched"), "true");
    // The six characters are the opening quote and the first two bytes with their space: address
    // 01, then function code 65 in hex.
    EXPECT_EQ(JsonField(summary, "hex").substr(0, 6), "\"01 65") << summary;
}

// Address 5 differs from the fallback 1, so a frame starting with 05 shows that the option's value
// reached the line.
TEST(ModbusPreparationE2E, AnAddressPutsAControllerIntoPassThroughToo)
{
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(1, 10);
    scenario.StartDevice({"--controller", "5", "--product", "1", "--expect", firmware});
    EXPECT_EQ(scenario.RunLoader({"-f" + firmware, "-a5"}), 0) << scenario.Loader().Stderr();

    EXPECT_THAT(scenario.VerboseLog(), IsSupersetOf({"File is for a Meter.", kRestartReminder}));
    const std::string summary = scenario.DeviceSummary();
    EXPECT_EQ(JsonField(summary, "passthrough"), "true");
    EXPECT_EQ(JsonField(summary, "hex").substr(0, 6), "\"05 65") << summary;
}

// The device gets no --controller, yet the loader still logs pass-through mode as reached. That
// message alone does not prove that a controller answered; the passthrough field of the device's
// summary does.
TEST(ModbusPreparationE2E, NoControllerAnsweringDoesNotStopTheRun)
{
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(1, 10);
    scenario.StartDevice({"--product", "1", "--expect", firmware});
    EXPECT_EQ(scenario.RunLoader({"-f" + firmware, "-a5"}), 0) << scenario.Loader().Stderr();
    EXPECT_THAT(scenario.VerboseLog(), IsSupersetOf({"Control now in pass-through mode.", "Connected to control"}));
    EXPECT_EQ(JsonField(scenario.DeviceSummary(), "image_matched"), "true");
}

// The frame is a Modbus write of one coil: address 01, function 05, coil 00 ff, value ff 00 for
// on, then two CRC bytes.
TEST(ModbusPreparationE2E, ResetFrameGoesTwiceAtTheProductsResetBaud)
{
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(15, 10);
    scenario.StartDevice({"--product", "15", "--reset-coil", "1", "--expect", firmware});
    EXPECT_EQ(scenario.RunLoader({"-f" + firmware, "-r"}), 0) << scenario.Loader().Stderr();

    EXPECT_THAT(scenario.VerboseLog(),
                IsSupersetOf({"Sending command (115200 baud) 0x01 0x05 0x00 0xff 0xff 0x00 0xbc 0x0a",
                              "Searching for KT control at 57600 baud..."}));
    const std::string summary = scenario.DeviceSummary();
    EXPECT_EQ(JsonField(summary, "reset_received"), "true");
    EXPECT_EQ(JsonField(summary, "baud"), "57600");  // the line as the handshake left it
    // Drops the text before the frame list, so a baud field there cannot be taken for a frame's.
    // If the list were absent, substr would throw and the test would fail.
    const std::string frames = summary.substr(summary.find("\"modbus_frames\""));
    // The search is case-sensitive and a frame is spelled one way, so adding both counts does not
    // count it twice.
    EXPECT_EQ(Occurrences(frames, "\"hex\":\"01 05 00 ff ff 00 bc 0a\"") +
                  Occurrences(frames, "\"hex\":\"01 05 00 FF FF 00 BC 0A\""),
              2u) << summary;
    // The device reads the line's rate when it reads the bytes; a late read of
    // the second frame can already see the handshake's rate, never the first.
    EXPECT_GE(Occurrences(frames, "\"baud\":115200"), 1u) << summary;
    // Equal positions mean that the first baud listed is 115200; the check above rules out that
    // both are npos.
    EXPECT_EQ(frames.find("\"baud\":115200"), frames.find("\"baud\":")) << summary;
    EXPECT_EQ(JsonField(summary, "image_matched"), "true");
}

TEST(ModbusPreparationE2E, ResetOnAPortThatCannotBeOpenedFails)
{
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(5, 10);
    CChildProcess& loader = scenario.StartLoader(
        {"-f" + firmware, "-r"}, {"QUILLON_COM5=" + scenario.Dir() + "/no-such-tty"});
    // A failed execve also ends in 127, so the messages below tie this failure to the port.
    EXPECT_EQ(loader.Wait(Millis(30000)), 127);
    const std::vector<std::string> log = scenario.VerboseLog();
    EXPECT_THAT(log, Contains("* Error: unable to open COM port for Modbus reset (Cannot open port)"));
    EXPECT_THAT(log, Contains("Unable to program the KT control."));
    // The reset comes before the normal open, so its failure has to end the run before that open
    // is logged.
    EXPECT_THAT(log, ::testing::Not(Contains(StartsWith("Initial COM port open"))));
}

}  // namespace
}  // namespace quillon::test
