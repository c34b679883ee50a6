// The real quillon-cli programming the simulated device: verdicts, exit codes,
// the verbose log's lines and what the device saw.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/e2e/Scenario.h"

namespace quillon::test {
namespace {

using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Added to the expected lines of each case that exits with 127, so the cases do not list them
// themselves.
const std::vector<std::string> kFailureLines = {
    "Unable to program the KT control.", "Please restart the program and try again.",
    "If the problem persists, contact Kestrana Technical Support."};

// One row of the verdict table: what the device and the loader are given, then what the exit code,
// the log and the device's summary must show.
struct RunCase {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique and made of
    // letters, digits and underscores.
    const char* name;
    int productId;
    int records;
    int recordSize;
    std::vector<std::string> deviceOptions;
    std::vector<std::string> loaderOptions;
    int exitCode;
    std::vector<std::string> logLines;              // all present, any order
    // Values are raw JSON text: a string such as the final status keeps its quotes, while numbers
    // and true stand bare.
    std::map<std::string, std::string> deviceSaw;   // JSON fields
    std::vector<std::string> absentLines;
};

// Holds nothing of its own; the test body builds a new CScenario for each case, so the cases share
// no scenario.
class ProgrammingRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ProgrammingRun, EndsWithItsVerdict)
{
    const RunCase& c = GetParam();
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(c.productId, c.records, c.recordSize);
    std::vector<std::string> deviceOptions{"--product", std::to_string(c.productId), "--expect", firmware};
    deviceOptions.insert(deviceOptions.end(), c.deviceOptions.begin(), c.deviceOptions.end());
    scenario.StartDevice(deviceOptions);

    // The case's options come after the common ones. WrongAttentionResponse therefore passes
    // --closeafter twice, 20 and then 2.
    std::vector<std::string> loaderOptions{"-f" + firmware, "--closeafter=20"};
    loaderOptions.insert(loaderOptions.end(), c.loaderOptions.begin(), c.loaderOptions.end());
    EXPECT_EQ(scenario.RunLoader(loaderOptions), c.exitCode) << scenario.Loader().Stderr();

    std::vector<std::string> expected = c.logLines;
    if (c.exitCode == 127)
        expected.insert(expected.end(), kFailureLines.begin(), kFailureLines.end());
    const std::vector<std::string> log = scenario.VerboseLog();
    // IsSupersetOf ignores order and extra lines, but each expected line needs a log line of its
    // own, so one listed twice must appear twice.
    EXPECT_THAT(log, IsSupersetOf(expected));
    // Contains compares whole lines here: in IncompatibleFirmware only the exact line with 0
    // errors and 0 retries is ruled out, not other totals.
    for (const std::string& absent : c.absentLines)
        EXPECT_THAT(log, Not(Contains(absent)));

    const std::string summary = scenario.DeviceSummary(Millis(c.exitCode == 0 ? 5000 : 0));
    for (const auto& [field, value] : c.deviceSaw)
        EXPECT_EQ(JsonField(summary, field), value) << field << " in " << summary;
}

// How replies are counted and judged: 0x20 to record 1 without end gives 50 retries and 0 errors,
// then the run fails; three 0x21 replies give 3 of each and the run still succeeds. 0x80 on record
// 2 fails the run with 1 record accepted. Of the final statuses, 0x90 is success, 0x9A a device
// error and 0xA0 illegal. In ThreeAttentionResponses two extra responses and the regular one make
// the 3 required, so the first two are logged as ignored.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, ProgrammingRun,
    ::testing::Values(
        RunCase{"Controller", 5, 40, 8, {}, {}, 0,
                {"Initial COM port open: success", "Searching for KT control at 9600 baud...",
                 "Please turn on the KT control.", "Connected to control",
                 "Arvena MPPT programming completed successfully",
                 "Your Arvena MPPT has now been upgraded.", "Total records: 40",
                 "Total errors: 0.  Retries: 0"},
                {{"image_matched", "true"}, {"records_accepted", "40"}, {"final_status", "\"0x90\""},
                 {"baud", "9600"}, {"stop_bits", "2"}},
                {"You will need to restart both your control and meter."}},
        RunCase{"SixteenByteRecords", 12, 30, 16, {}, {}, 0, {"Total records: 30"},
                {{"image_matched", "true"}, {"records_accepted", "30"}}, {}},
        RunCase{"ThreeAttentionResponses", 5, 5, 8, {"--extra-attention-responses", "2"},
                {"--num-attention-resp=3"}, 0,
                {"(Ignoring spurious attention response byte #1; need 3.)",
                 "(Ignoring spurious attention response byte #2; need 3.)", "Connected to control"},
                {{"image_matched", "true"}}, {}},
        RunCase{"HalfDuplex", 1, 20, 8, {"--half-duplex"}, {}, 0,
                {"Note: control is talking half-duplex", "Total errors: 0.  Retries: 0"},
                {{"image_matched", "true"}, {"half_duplex", "true"}}, {}},
        RunCase{"RetryAlways", 5, 5, 8, {"--reply", "1:0x20:all"}, {}, 127,
                {"* Error: maximum number of retransmissions on record 1", "Total errors: 0.  Retries: 50"},
                {{"records_accepted", "0"}, {"retries_caused", "50"}}, {}},
        RunCase{"ThreeErrorsThenAccepted", 5, 5, 8, {"--reply", "1:0x21:3"}, {}, 0,
                {"Total errors: 3.  Retries: 3"}, {{"image_matched", "true"}}, {}},
        RunCase{"IncompatibleFirmware", 5, 5, 8, {"--reply", "2:0x80"}, {}, 127,
                {"* Error: Incompatible firmware version"}, {{"records_accepted", "1"}},
                {"Total errors: 0.  Retries: 0"}},
        RunCase{"DeviceErrorStatus", 5, 5, 8, {"--final-status", "0x9A"}, {}, 127,
                {"* Error: KT device programming was not successful (error 0x9a)"}, {}, {}},
        RunCase{"IllegalStatus", 5, 5, 8, {"--final-status", "0xA0"}, {}, 127,
                {"* Error: KT device provided illegal final programming status (0xA0)"}, {}, {}},
        RunCase{"WrongAttentionResponse", 1, 5, 8, {"--attention-byte", "0xAA"}, {"--closeafter=2"}, 127,
                {"Ignoring spurious RX byte 0xaa", "timeout waiting for attention response from control"},
                {{"records_accepted", "0"}}, {"Connected to control"}}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

// ProductId 11 never treats its own bytes coming back as half-duplex. How the
// run goes on is a matter of timing: an echo of a second attention byte that
// arrives after the connection is an illegal character for this product.
TEST(ProgrammingRunE2E, ProductElevenIgnoresItsEchoedAttentionByte)
{
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(11, 20);
    scenario.StartDevice({"--product", "11", "--expect", firmware, "--half-duplex"});
    CChildProcess& loader = scenario.StartLoader({"-f" + firmware, "--closeafter=20"});
    // The signal must come after the connection; sent earlier, it could end the run before the
    // echo was handled.
    ASSERT_TRUE(loader.WaitForOutput("Connected to control", Millis(20000))) << loader.Stdout();
    loader.Signal(SIGINT);
    // 130 if the signal ended the run, 127 if the echoed byte made it fail first.
    EXPECT_THAT(loader.Wait(Millis(10000)), AnyOf(130, 127));
    const std::vector<std::string> log = scenario.VerboseLog();
    // The loader's own attention byte, 0xFE, comes back and is logged as spurious; product 1 in
    // the HalfDuplex case gets the half-duplex note instead.
    EXPECT_THAT(log, Contains("Ignoring spurious RX byte 0xfe"));
    EXPECT_THAT(log, Not(Contains("Note: control is talking half-duplex")));
}

TEST(ProgrammingRunE2E, ASignalStopsTheTransferCleanly)
{
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        CScenario scenario;
        const std::string firmware = scenario.MakeFirmware(5, 400);
        scenario.StartDevice({"--expect", firmware, "--response-delay", "10"});
        CChildProcess& loader = scenario.StartLoader({"-f" + firmware});
        ASSERT_TRUE(loader.WaitForOutput("Programming KT control.", Millis(20000))) << loader.Stdout();
        loader.Signal(signalNumber);
        EXPECT_EQ(loader.Wait(Millis(10000)), 128 + signalNumber);
        EXPECT_THAT(loader.Stderr(), HasSubstr("Programming cancelled"));
        EXPECT_THAT(scenario.VerboseLog(), Not(Contains("Unable to program the KT control.")));
        // Fewer than all 400 records accepted shows that the loader stopped sending rather than
        // finishing the file first.
        EXPECT_NE(JsonField(scenario.DeviceSummary(Millis(0)), "records_accepted"), "400");
    }
}

// The deadlines are shortened through the test hook (their values are pinned
// by the run's tests), so these reach their time-outs in moments.
const std::vector<std::string> kShortDeadlines = {"QUILLON_TEST_DEADLINES_MS=1500,3000"};
const std::string kHungUp = "the port hung up: device unplugged or server closed the connection";

TEST(ProgrammingRunE2E, ADeviceHangingUpMidTransferEndsInTheReceiveTimeout)
{
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(5, 10);
    scenario.StartDevice({"--expect", firmware, "--hangup-after", "3"});
    const std::string results = scenario.Dir() + "/results.json";
    EXPECT_EQ(scenario.StartLoader({"-f" + firmware, "--result=" + results}, kShortDeadlines).Wait(Millis(60000)), 127);
    // A lost connection counts as neither an error nor a retry: both totals stay 0 although the
    // run fails.
    EXPECT_THAT(scenario.VerboseLog(),
                IsSupersetOf({"* Error: control did not respond to command (receive timeout)",
                              "Total errors: 0.  Retries: 0", "Unable to program the KT control."}));
    // Named when first seen, and the reason of the failure that follows.
    const std::vector<std::string> log = scenario.VerboseLog();
    const auto warning = std::find(log.begin(), log.end(), "* Warning: " + kHungUp);
    const auto timeout =
        std::find(log.begin(), log.end(), "* Error: control did not respond to command (receive timeout)");
    // Both are positions in the same log. If the warning were missing, its position would be the
    // end and this check would fail; a missing time-out line is caught by the check above.
    EXPECT_LT(warning, timeout);
    std::ifstream resultFile(results);
    std::string result;
    std::getline(resultFile, result);
    // The code pair [2,5] is that of the receive time-out, while the text gives the cause seen
    // before it.
    EXPECT_THAT(result, HasSubstr("\"reason\":[2,5],\"reason_text\":\"" + kHungUp + "\""));
}

TEST(ProgrammingRunE2E, NoFinalStatusEndsAtItsDeadline)
{
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(5, 5);
    // The device takes the records but then gives no status, so the run waits for one until the
    // deadline.
    scenario.StartDevice({"--expect", firmware, "--final-status", "none", "--timeout", "300"});
    EXPECT_EQ(scenario.StartLoader({"-f" + firmware}, kShortDeadlines).Wait(Millis(60000)), 127);
    EXPECT_THAT(scenario.VerboseLog(),
                IsSupersetOf({"* Error: control did not give final programming status",
                              "Unable to program the KT control."}));
    // HasSubstr inside Contains looks for the words within each line, so a totals line with
    // whatever numbers is ruled out for this ending.
    EXPECT_THAT(scenario.VerboseLog(), Not(Contains(HasSubstr("Total errors"))));
}

// Without -v the operator still sees the prompts, the estimate and the
// verdict; a pipe gets no control characters; the debug dump has its banner.
TEST(ProgrammingRunE2E, ConsoleOutputWithoutVerbosity)
{
    CScenario scenario;
    scenario.WithoutVerboseLog();
    const std::string firmware = scenario.MakeFirmware(5, 30);
    scenario.StartDevice({"--expect", firmware});
    const std::string dump = scenario.Dir() + "/dump.txt";
    EXPECT_EQ(scenario.RunLoader({"-f" + firmware, "--log=" + dump}), 0);

    const std::string& out = scenario.Loader().Stdout();
    EXPECT_THAT(out, HasSubstr("Searching for KT control at 9600 baud...\n"));
    EXPECT_THAT(out, HasSubstr("Please turn on the KT control.\n"));
    EXPECT_THAT(out, HasSubstr("This will take approximately 1 minute.\n"));
    EXPECT_THAT(out, HasSubstr("\nArvena MPPT programming completed successfully\n"
                               "Your Arvena MPPT has now been upgraded.\n"));
    EXPECT_THAT(out, Not(HasSubstr("Connected to control")));
    for (const std::string* stream : {&out, &scenario.Loader().Stderr()}) {
        // A carriage return would redraw a line and ESC would start a terminal sequence; both
        // would clutter output saved to a file.
        EXPECT_EQ(stream->find_first_of("\r\033"), std::string::npos) << *stream;
    }

    std::ifstream dumpFile(dump);
    std::string banner, empty;
    std::getline(dumpFile, banner);
    std::getline(dumpFile, empty);
    // The date is laid out as ctime does it, with the day padded by a space, so the 5th is " 5".
    EXPECT_THAT(banner, ::testing::MatchesRegex("Quillon debug dump started [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                                                "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}"));
    EXPECT_EQ(empty, "");
    std::stringstream rest;
    // The copy goes on from where the two getline calls stopped, so it holds the dump after the
    // banner and the blank line.
    rest << dumpFile.rdbuf();
    EXPECT_THAT(rest.str(), HasSubstr(" > TX:"));

    std::ifstream settings(scenario.Dir() + "/config/Kestrana Corporation/quillon-cli.conf");
    std::stringstream saved;
    saved << settings.rdbuf();
    EXPECT_THAT(saved.str(), HasSubstr("LastComPort=5"));
}

TEST(ProgrammingRunE2E, NoFirmwareFileAtAll)
{
    // No device or firmware is set up: the loader must end with 2, a code apart from the 127 of a
    // failed run.
    CScenario scenario;
    EXPECT_EQ(scenario.RunLoader({}), 2);
    EXPECT_THAT(scenario.Loader().Stderr(), HasSubstr("no firmware file"));
}

}  // namespace
}  // namespace quillon::test
