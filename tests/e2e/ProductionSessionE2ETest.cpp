// Production sessions (--repeat) with the station log and its report: the
// real quillon-cli against batches of simulated devices (--devices).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>

#include "tests/e2e/Scenario.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Reads every station log line with Python's JSON parser and prints, one per
// line sorted by port and sequence, the fields compared; fails on a line that
// is not a whole JSON object with every field of the station log.
const char kStationLogChecker[] = R"(
import datetime, json, socket, sys
rows = []
for raw in open(sys.argv[1], 'rb').read().splitlines():
    o = json.loads(raw.decode('utf-8'))
    assert o['station'] == socket.gethostname(), o['station']
    assert len(o['sha256']) == 64 and o['version'] and o['file'].endswith('.ktc')
    for key in ('started', 'ended'):
        datetime.datetime.fromisoformat(o[key])
    for key in ('records_sent', 'records_total', 'retries', 'errors', 'seconds'):
        assert isinstance(o[key], (int, float)), key
    rows.append((o['port'], o['sequence'], o['outcome'], o['reason_text']))
for port, sequence, outcome, reason in sorted(rows):
    print('%d|%d|%s|%s' % (port, sequence, outcome, reason or ''))
)";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> CheckedStationLog(const std::string& path)
{
    const ChildResult checked = RunProgram({"/usr/bin/python3", "-c", kStationLogChecker, path});
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    return Lines(checked.out);
}

std::vector<std::string> Fields(const std::vector<std::string>& summaries, const std::string& name)
{
    std::vector<std::string> values;
    for (const std::string& summary : summaries)
        values.push_back(JsonField(summary, name));
    return values;
}

// One port, three devices one after another, the second failing: each is
// programmed once, in its turn, and has its line in the station log.
TEST(ProductionSessionE2E, DeviceAfterDeviceOnOnePort)
{
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(5, 30);
    scenario.StartDevice({"--expect", firmware, "--devices", "3", "--gap", "700", "--on-device", "2",
                          "--final-status", "0x9A"});
    const std::string log = scenario.Dir() + "/station.jsonl";
    EXPECT_EQ(scenario.RunLoader({"-f", firmware, "--repeat=3", "--station-log=" + log}), 127)
        << scenario.Loader().Stderr();

    EXPECT_THAT(CheckedStationLog(log), ElementsAre("5|1|succeeded|", "5|2|failed|device reported error 0x9a",
                                                    "5|3|succeeded|"));
    const std::vector<std::string> devices = scenario.DeviceSummariesOn(kComPort);
    EXPECT_THAT(Fields(devices, "device"), ElementsAre("1", "2", "3"));
    EXPECT_THAT(Fields(devices, "image_matched"), ElementsAre("true", "true", "true"));
    EXPECT_THAT(Fields(devices, "final_status"), ElementsAre("\"0x90\"", "\"0x9A\"", "\"0x90\""));

    const std::string& out = scenario.Loader().Stdout();
    EXPECT_THAT(out, HasSubstr("COM5: device 2 failed (device reported error 0x9a); total: 1 programmed, 1 failed"));
    EXPECT_THAT(out, MatchesRegex("(.|\n)*\nCOM5 +3 +2 +1 +0  device reported error 0x9a \\(1\\)\n(.|\n)*"));
    EXPECT_THAT(out, MatchesRegex("(.|\n)*\nTotal +3 +2 +1 +0  [0-9]+ devices/h over [0-9.]+ s\n(.|\n)*"));
    // The verbose log is the port's own, kept across its devices.
    const std::vector<std::string> verbose = scenario.VerboseLog();
    EXPECT_EQ(std::count(verbose.begin(), verbose.end(), "Connected to control"), 3);
}

// Three ports: one with a failing device among its three, one whose device
// never comes. The others finish their counts; the absent one ends at
// --closeafter= without a line, and the session is not a success.
TEST(ProductionSessionE2E, ThreePortsOneFailingOneAbsent)
{
    CScenario scenario;
    scenario.WithoutVerboseLog();
    const std::string firmware = scenario.MakeFirmware(5, 30);
    scenario.StartDeviceOn(5, {"--expect", firmware, "--devices", "3", "--gap", "700"});
    scenario.StartDeviceOn(6, {"--expect", firmware, "--devices", "3", "--gap", "700", "--on-device", "3",
                               "--final-status", "0x9A"});
    scenario.StartDeviceOn(7, {"--expect", firmware, "--power-on-delay", "600000"});
    const std::string log = scenario.Dir() + "/station.jsonl";
    EXPECT_EQ(scenario.RunLoader({"-f", firmware, "--ports=5,6,7", "--repeat=3", "--closeafter=4",
                                  "--station-log=" + log}),
              127)
        << scenario.Loader().Stderr();

    EXPECT_THAT(CheckedStationLog(log),
                ElementsAre("5|1|succeeded|", "5|2|succeeded|", "5|3|succeeded|", "6|1|succeeded|", "6|2|succeeded|",
                            "6|3|failed|device reported error 0x9a"));
    for (const int port : {5, 6}) {
        SCOPED_TRACE(port);
        EXPECT_THAT(Fields(scenario.DeviceSummariesOn(port), "image_matched"), ElementsAre("true", "true", "true"));
    }
    EXPECT_EQ(JsonField(scenario.DeviceSummaryOn(7, Millis(0)), "records_accepted"), "0");
    const std::string& out = scenario.Loader().Stdout();
    EXPECT_THAT(out, MatchesRegex("(.|\n)*\nCOM5 +3 +3 +0 +0\n(.|\n)*"));
    EXPECT_THAT(out, MatchesRegex("(.|\n)*\nCOM7 +0 +0 +0 +0  no further device came in time\n(.|\n)*"));
}

// Ctrl+C in the middle of the second device: the run is cancelled cleanly,
// logged as cancelled, and the session ends with 130.
TEST(ProductionSessionE2E, InterruptInTheMiddleOfADevice)
{
    CScenario scenario;
    scenario.WithoutVerboseLog();
    const std::string firmware = scenario.MakeFirmware(5, 300);
    scenario.StartDevice({"--expect", firmware, "--devices", "3", "--gap", "700", "--on-device", "2",
                          "--response-delay", "20"});
    const std::string log = scenario.Dir() + "/station.jsonl";
    CChildProcess& loader = scenario.StartLoader({"-f", firmware, "--repeat", "--station-log=" + log});
    // The second device's first quarter, right after the first device's line.
    ASSERT_TRUE(loader.WaitForOutput("devices/h\nCOM5: Searching for KT control at 9600 baud...\n"
                                     "COM5: Please turn on the KT control.\n"
                                     "COM5: This will take approximately 1 minute.\n"
                                     "COM5: 25% (75/300 records)\n",
                                     Millis(30000)))
        << loader.Stdout();
    loader.Signal(SIGINT);
    EXPECT_EQ(loader.Wait(Millis(15000)), 130);
    EXPECT_THAT(loader.Stderr(), HasSubstr("Programming cancelled"));
    EXPECT_THAT(CheckedStationLog(log), ElementsAre("5|1|succeeded|", "5|2|cancelled|"));
    EXPECT_THAT(loader.Stdout(), MatchesRegex("(.|\n)*\nCOM5 +2 +1 +0 +1\n(.|\n)*"));
}

// Two loaders append to one station log at once, device after device: every
// line arrives whole, and the report's totals are those of the lines.
TEST(ProductionSessionE2E, TwoLoadersShareOneStationLog)
{
    CScenario first;
    CScenario second;
    first.WithoutVerboseLog();
    second.WithoutVerboseLog();
    const std::string log = first.Dir() + "/station.jsonl";
    const std::string firmware = first.MakeFirmware(5, 20);
    const std::vector<std::string> batch = {"--expect", firmware, "--devices", "6", "--gap", "600"};
    first.StartDevice(batch);
    std::vector<std::string> failing = batch;
    failing.insert(failing.end(), {"--on-device", "4", "--final-status", "0x9B"});
    second.StartDevice(failing);
    const std::vector<std::string> options = {"-f", firmware, "--repeat=6", "--station-log=" + log};
    CChildProcess& a = first.StartLoader(options);
    CChildProcess& b = second.StartLoader(options);
    EXPECT_EQ(a.Wait(Millis(60000)), 0) << a.Stderr();
    EXPECT_EQ(b.Wait(Millis(60000)), 127) << b.Stderr();

    const std::vector<std::string> rows = CheckedStationLog(log);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "5|4|failed|device reported error 0x9b"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "5|4|succeeded|"), 1);

    const ChildResult report = RunBuildProgram("quillon-cli", {"--station-report=" + log});
    EXPECT_EQ(report.exitCode, 0) << report.err;
    EXPECT_THAT(report.out, HasSubstr(": 12 devices, 11 succeeded, 1 failed, 0 cancelled (0 lines not read)\n"));
    EXPECT_THAT(report.out, MatchesRegex("(.|\n)*\n[^ ]+ COM5 +12 +11 +1 +0\n(.|\n)*"));
    EXPECT_THAT(report.out, MatchesRegex("(.|\n)*\n +1  [^ ]+ COM5, .*fw5-20x8.ktc \\([0-9a-f]{12}\\): "
                                         "device reported error 0x9b\n(.|\n)*"));
}

}  // namespace
}  // namespace quillon::test
