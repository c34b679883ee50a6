// Several devices at once (--ports=) and the result lines (--result=), with
// the real quillon-cli against several simulated devices.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/Scenario.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// Quotes, a backslash, a non-ASCII letter and a byte that is not UTF-8.
const std::string kAwkwardHeader = "Batch \"7\" \\ Grüße \xE9 end";
// The lone 0xE9 is expected back as U+FFFD (EF BF BD), since a JSON line must be valid UTF-8. The
// quotes and the backslash carry no JSON escapes here because the comparison is made after
// parsing.
const std::string kAwkwardHeaderAsJson = "Batch \"7\" \\ Grüße \xEF\xBF\xBD end";

// Reads every result line with Python's JSON parser (strict UTF-8) and prints
// the fields that are compared, one line per run, sorted by port.
const char kResultChecker[] = R"(
import datetime, json, sys
rows = []
for raw in open(sys.argv[1], 'rb').read().splitlines():
    o = json.loads(raw.decode('utf-8'))
    for key in ('started', 'ended'):
        assert datetime.datetime.fromisoformat(o[key]).tzinfo is not None, o[key]
    assert isinstance(o['seconds'], (int, float)) and isinstance(o['device'], str)
    assert o['product_id'] == 5 and o['product'] == 'Arvena MPPT' and o['file'].endswith('.ktc')
    assert len(sys.argv) < 3 or o['header'] == sys.argv[2], o['header']
    rows.append((o['port'], '|'.join(json.dumps(o[k], separators=(',', ':')) for k in
        ('port', 'outcome', 'exit_code', 'records_sent', 'records_total', 'retries', 'errors',
         'final_status', 'reason'))))
for port, row in sorted(rows):
    print(row)
)";

// header: the header text every line must hold, when given.
std::vector<std::string> CheckedResults(const std::string& path, const std::optional<std::string>& header = {})
{
    // With -c, Python sets sys.argv[0] to "-c", so the path is sys.argv[1] and the header
    // sys.argv[2]. Without a header the list is shorter than three and the script skips that
    // comparison.
    std::vector<std::string> argv{"/usr/bin/python3", "-c", kResultChecker, path};
    if (header)
        argv.push_back(*header);
    // A line that breaks an assertion ends the script before it prints, so the caller then gets no
    // rows at all and the reason is in the traceback on standard error.
    const ChildResult checked = RunProgram(argv);
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    std::vector<std::string> rows;
    std::istringstream lines(checked.out);
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    return rows;
}

// Counts whatever lines are in the file, unparsed, so it can be used while the loader is still
// running. A file that does not exist gives an empty list.
std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::string ReadFile(const std::string& path)
{
    std::stringstream text;
    // A missing or empty file yields an empty string, which then fails the HasSubstr checks of the
    // callers.
    text << std::ifstream(path).rdbuf();
    return text.str();
}

std::string MakeAwkwardFirmware(CScenario& scenario, int records)
{
    const std::string path = scenario.Dir() + "/line fw.ktc";
    const ChildResult made = RunBuildProgram("quillon-devsim",
                                             {"--make-firmware", path, "--product", "5", "--records",
                                              std::to_string(records), "--header", kAwkwardHeader});
    // Throwing ends the test here; an EXPECT would let it go on without a firmware file.
    if (made.exitCode != 0)
        throw std::runtime_error("--make-firmware failed: " + made.err);
    return path;
}

// One device retrying, one reporting 0x9A, one hanging up on the third record:
// the first is programmed and its line written while the hung run still
// waits out its own response deadline (shortened to 20 s through the test
// hook: long beside the others' second or two, short beside the real 54 s).
TEST(ProductionLineE2E, ThreeDevicesOneFailingOneHangingUp)
{
    CScenario scenario;
    const std::string firmware = MakeAwkwardFirmware(scenario, 40);
    scenario.StartDeviceOn(5, {"--expect", firmware, "--reply", "2:0x21:2"});
    scenario.StartDeviceOn(6, {"--expect", firmware, "--final-status", "0x9A"});
    scenario.StartDeviceOn(7, {"--expect", firmware, "--hangup-after", "3"});
    const std::string results = scenario.Dir() + "/results.json";
    CChildProcess& loader = scenario.StartLoader(
        {"-f", firmware, "--ports=5,6,7", "--result=" + results, "--log=" + scenario.Dir() + "/dump.txt"},
        {"QUILLON_TEST_DEADLINES_MS=20000,40000"});

    // Nothing waits for the hung device: both other verdicts and lines are out.
    ASSERT_TRUE(loader.WaitForOutput("COM5: succeeded\n", Millis(30000))) << loader.Stdout();
    ASSERT_TRUE(loader.WaitForOutput("COM6: failed\n", Millis(30000))) << loader.Stdout();
    // A zero wait only polls: -1 means the process has not ended.
    EXPECT_EQ(loader.Wait(Millis(0)), -1) << "the hung device's run should still be waiting";
    // COM7's line must still be missing at this point, and a loader that held its lines back until
    // the end would give 0.
    EXPECT_EQ(FileLines(results).size(), 2u);

    EXPECT_EQ(loader.Wait(Millis(60000)), 127) << loader.Stderr();
    // The fields stand in the order of the script's key list. 144 is 0x90, the status of a good
    // device, 154 is 0x9A, and COM7 has null because it hung up before giving one. Strings keep
    // their quotes since each value is printed as JSON.
    EXPECT_THAT(CheckedResults(results, kAwkwardHeaderAsJson),
                ::testing::ElementsAre("5|\"succeeded\"|0|40|40|2|2|144|null",
                                       "6|\"failed\"|127|40|40|0|0|154|[20,9]",
                                       "7|\"failed\"|127|2|40|0|0|null|[2,5]"));

    const std::string& out = loader.Stdout();
    // MatchesRegex must match the whole text, so the outer groups take up everything around the
    // row, newlines included, and the newline before COM5 ties the row to the start of a line.
    EXPECT_THAT(out, MatchesRegex("(.|\n)*\nCOM5 +succeeded +40/40 +2 +2 +[0-9.]+ *\n(.|\n)*"));
    EXPECT_THAT(out, MatchesRegex("(.|\n)*\nCOM6 +failed +40/40 +0 +0 +[0-9.]+  device reported error 0x9a\n(.|\n)*"));
    // The hung device's receive time-out is named by its cause.
    EXPECT_THAT(out, MatchesRegex("(.|\n)*\nCOM7 +failed +2/40 +0 +0 +[0-9.]+  the port hung up: device unplugged "
                                  "or server closed the connection\n(.|\n)*"));

    // The devices' own counts, set against the loader's: COM7 hung up on the third record, so both
    // sides count 2.
    const std::map<int, std::string> accepted = {{5, "40"}, {6, "40"}, {7, "2"}};
    const std::map<int, std::string> retries = {{5, "2"}, {6, "0"}, {7, "0"}};
    for (const int port : {5, 6, 7}) {
        SCOPED_TRACE(port);
        const std::string summary = scenario.DeviceSummaryOn(port, Millis(0));
        EXPECT_EQ(JsonField(summary, "records_accepted"), accepted.at(port)) << summary;
        EXPECT_EQ(JsonField(summary, "retries_caused"), retries.at(port)) << summary;
        const std::string suffix = "-COM" + std::to_string(port);
        EXPECT_THAT(ReadFile(scenario.Dir() + "/dump" + suffix + ".txt"), HasSubstr(" > TX:"));
        EXPECT_THAT(ReadFile(scenario.Dir() + "/verbose" + suffix + ".log"), HasSubstr("Connected to control"));
    }
    EXPECT_EQ(JsonField(scenario.DeviceSummaryOn(5, Millis(0)), "image_matched"), "true");
    // The first port listed is the one remembered; ThreeGoodDevicesAllProgrammed lists 7 first and
    // expects 7.
    EXPECT_THAT(ReadFile(scenario.Dir() + "/config/Kestrana Corporation/quillon-cli.conf"),
                HasSubstr("LastComPort=5"));
}

TEST(ProductionLineE2E, ThreeGoodDevicesAllProgrammed)
{
    CScenario scenario;
    scenario.WithoutVerboseLog();
    const std::string firmware = scenario.MakeFirmware(5, 60);
    for (const int port : {5, 6, 7})
        scenario.StartDeviceOn(port, {"--expect", firmware});
    // In descending order the first port listed, 7, is not the lowest, so the saved setting
    // checked below tells the two apart.
    EXPECT_EQ(scenario.RunLoader({"-f", firmware, "--ports=7,6,5"}), 0) << scenario.Loader().Stderr();

    const std::string& out = scenario.Loader().Stdout();
    for (const int port : {5, 6, 7}) {
        SCOPED_TRACE(port);
        const std::string label = "COM" + std::to_string(port);
        EXPECT_THAT(out, HasSubstr(label + ": Please turn on the KT control.\n"));
        EXPECT_THAT(out, HasSubstr(label + ": Your Arvena MPPT has now been upgraded.\n"));
        EXPECT_THAT(out, MatchesRegex("(.|\n)*\n" + label + " +succeeded +60/60 +0 +0 +[0-9.]+ *\n(.|\n)*"));
        EXPECT_EQ(JsonField(scenario.DeviceSummaryOn(port), "image_matched"), "true");
    }
    // Not a terminal: plain lines only.
    for (const std::string* stream : {&out, &scenario.Loader().Stderr()})
        EXPECT_EQ(stream->find_first_of("\r\033"), std::string::npos) << *stream;
    EXPECT_THAT(ReadFile(scenario.Dir() + "/config/Kestrana Corporation/quillon-cli.conf"),
                HasSubstr("LastComPort=7"));
}

TEST(ProductionLineE2E, ASignalEndsEveryRun)
{
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        CScenario scenario;
        const std::string firmware = scenario.MakeFirmware(5, 400);
        for (const int port : {5, 6, 7})
            scenario.StartDeviceOn(port, {"--expect", firmware, "--response-delay", "10"});
        const std::string results = scenario.Dir() + "/results.json";
        CChildProcess& loader = scenario.StartLoader({"-f" + firmware, "--ports=5,6,7", "--result=" + results});
        // The signal is sent only once all three ports have printed their estimate, so none is
        // still searching for its device and each line can give the total of 400.
        for (const int port : {5, 6, 7}) {
            ASSERT_TRUE(loader.WaitForOutput("COM" + std::to_string(port) + ": This will take", Millis(20000)))
                << loader.Stdout();
        }
        loader.Signal(signalNumber);
        // 128 plus the signal number, as shells report it: 130 for SIGINT (2), 143 for SIGTERM
        // (15).
        const int exitCode = 128 + signalNumber;
        EXPECT_EQ(loader.Wait(Millis(15000)), exitCode);
        EXPECT_THAT(loader.Stderr(), HasSubstr("Programming cancelled"));
        EXPECT_THAT(loader.Stdout(), Not(HasSubstr("Unable to program the KT control.")));

        const std::vector<std::string> rows = CheckedResults(results);
        // Without this check an empty list would let the loop below pass with nothing compared.
        ASSERT_EQ(rows.size(), 3u);
        for (const std::string& row : rows) {
            // The number of records sent depends on when the signal lands, so any digits do; the
            // total, the zero retries and errors and the two nulls are fixed. The bars are escaped
            // because a bare one means "or".
            EXPECT_THAT(row, MatchesRegex("[567]\\|\"cancelled\"\\|" + std::to_string(exitCode) +
                                          "\\|[0-9]+\\|400\\|0\\|0\\|null\\|null"));
        }
        for (const int port : {5, 6, 7})
            EXPECT_NE(JsonField(scenario.DeviceSummaryOn(port, Millis(0)), "records_accepted"), "400");
    }
}

// One port with -p: the result line alone on standard output, the log lines
// on standard error; the record count and retries are what the device saw.
TEST(ProductionLineE2E, OneRunsResultOnStandardOutput)
{
    CScenario scenario;
    scenario.WithoutVerboseLog();
    const std::string firmware = MakeAwkwardFirmware(scenario, 20);
    scenario.StartDevice({"--expect", firmware, "--reply", "1:0x20:all"});
    EXPECT_EQ(scenario.RunLoader({"-f", firmware, "--result=-"}), 127);
    const std::string out = scenario.Loader().Stdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_THAT(scenario.Loader().Stderr(), HasSubstr("* Error: maximum number of retransmissions on record 1"));

    const std::string path = scenario.Dir() + "/stdout.json";
    // The checker reads a file, so the output is saved first. The unnamed stream closes at the end
    // of this statement, so the text is written out before Python opens it.
    std::ofstream(path) << out;
    // Record 1 is answered with 0x20 each time, so none of the 20 records gets through. Such
    // replies count as retries but not as errors, 50 and 0, unlike the 0x21 replies in the first
    // test, which raise both.
    EXPECT_THAT(CheckedResults(path, kAwkwardHeaderAsJson),
                ::testing::ElementsAre("5|\"failed\"|127|0|20|50|0|null|[3,6]"));
    EXPECT_EQ(JsonField(scenario.DeviceSummary(Millis(0)), "retries_caused"), "50");
}

}  // namespace
}  // namespace quillon::test
