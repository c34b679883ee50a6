// What names the build, the image and the device: --version on every
// program, the version and the firmware's SHA-256 in the results and the
// verbose log, and a device named by its path or URL (--device=), with the
// real programs against the simulated device.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/Scenario.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A file that cannot be opened raises no error here and reads as an empty string, so a caller sees
// a missing file only through what it expects of the text.
std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(VersionE2E, EveryProgramPrintsItsNameAndVersion)
{
    // The wizard's as much without a display as with one.
    const std::vector<std::string> noDisplay{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
    // The output is compared whole: one line with the program's name, a space and the version, so
    // any extra line on standard output fails the test.
    for (const char* program : {"quillon", "quillon-cli", "quillon-modbus", "quillon-devsim"}) {
        const ChildResult result = RunBuildProgram(program, {"--version"}, noDisplay);
        EXPECT_EQ(result.exitCode, 0) << program << ": " << result.err;
        EXPECT_EQ(result.out, std::string(program) + " " + QUILLON_VERSION + "\n");
    }
    // quillon-devsim --version MINOR still names the format of the file it writes.
    CScenario scenario;
    // Here --version has a value and must not print the program's version: the 1 becomes the minor
    // number, which --info then shows as 0.1.
    const std::string file = scenario.Dir() + "/v1.ktc";
    const ChildResult made =
        RunBuildProgram("quillon-devsim", {"--make-firmware", file, "--version", "1", "--record-size", "8"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    const ChildResult info = RunBuildProgram("quillon-cli", {"--info", "-f" + file});
    EXPECT_THAT(info.out, HasSubstr("0.1")) << info.out;
}

// GoogleTest builds a new fixture for each test, so every test has its own scenario, with its own
// directory, devices and settings.
class DeviceE2E : public ::testing::Test {
protected:
    // Runs the program to its end with its settings kept under the scenario's directory, away from
    // those of the user running the tests. The scenario's own loader uses the same config
    // directory, so a run started either way sees the settings the other left.
    ChildResult RunCli(const std::vector<std::string>& arguments)
    {
        return RunBuildProgram("quillon-cli", arguments, {"XDG_CONFIG_HOME=" + m_scenario.Dir() + "/config"});
    }

    CScenario m_scenario;
};

TEST_F(DeviceE2E, ADeviceNamedByItsPathIsProgrammedAndNamedSo)
{
    const std::string file = m_scenario.MakeFirmware(5, 30);
    m_scenario.StartDevice({"--expect", file});
    const std::string results = m_scenario.Dir() + "/results.json";
    const std::string verbose = m_scenario.Dir() + "/verbose.log";
    const ChildResult run = RunCli({"-f" + file, "--device=" + m_scenario.DevicePath(), "--closeafter=20",
                                    "--result=" + results, "--verbose=" + verbose});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_THAT(m_scenario.DeviceSummary(), HasSubstr("\"records_accepted\":30"));

    const std::string sha256 = Sha256Of(file);
    const std::string line = FileText(results);
    // JsonField gives the value as it stands in the JSON: null comes bare, while a string keeps
    // its quotes, which is why the expected strings below carry them.
    EXPECT_EQ(JsonField(line, "port"), "null");
    EXPECT_EQ(JsonField(line, "device"), "\"" + m_scenario.DevicePath() + "\"");
    EXPECT_EQ(JsonField(line, "version"), std::string("\"") + QUILLON_VERSION + "\"");
    EXPECT_EQ(JsonField(line, "sha256"), "\"" + sha256 + "\"");
    EXPECT_EQ(JsonField(line, "outcome"), "\"succeeded\"");
    // The first line of -v, on the screen and in the file.
    const std::string first = std::string("quillon-cli ") + QUILLON_VERSION + ", firmware SHA-256 " + sha256;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), first);
    // The extra character taken is the line end, so the line in the file must stop right after the
    // hash.
    EXPECT_EQ(FileText(verbose).substr(0, first.size() + 1), first + "\n");
    EXPECT_THAT(run.out + run.err, Not(HasSubstr("COM4097")));
}

TEST_F(DeviceE2E, AMissingDeviceIsNamedAsGivenInTheSummary)
{
    const std::string file = m_scenario.MakeFirmware(5, 10);
    // Each case pairs the name given to --device= with the name that may be shown; they differ
    // only where a URL has a query.
    const struct {
        std::string device;
        std::string shown;
    } cases[] = {
        {"/dev/quillon-no-such-device", "/dev/quillon-no-such-device"},
        // The query of a URL may name key files: never shown.
        {"socket://127.0.0.1:1?ca=/etc/secret.pem", "socket://127.0.0.1:1"},
    };
    for (const auto& c : cases) {
        const std::string results = m_scenario.Dir() + "/missing.json";
        const ChildResult run = RunCli({"-f" + file, "--device=" + c.device, "--closeafter=1", "--repeat=1",
                                        "--result=" + results});
        SCOPED_TRACE(c.device);
        EXPECT_EQ(run.exitCode, 127) << run.out << run.err;
        EXPECT_THAT(run.out, HasSubstr(c.shown + ": * Error: " + c.shown));
        // The check above would still match if the query followed the address, so its absence is
        // checked separately, in both outputs and in the result file.
        EXPECT_THAT(run.out + run.err + FileText(results), Not(HasSubstr("?ca=")));
        EXPECT_THAT(run.out + run.err, Not(HasSubstr("COM4097")));
    }
}

TEST_F(DeviceE2E, TheDeviceAndAnotherPortChoiceAreRefused)
{
    const std::string file = m_scenario.MakeFirmware(5, 10);
    // The port option comes before and after --device=, joined to its number and apart from it,
    // because the refusal must not depend on order or spelling.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"-p3", "--device=/dev/ttyUSB0"}, "Error: -p and --device= both name the port (give one of them)"},
        {{"--device=/dev/ttyUSB0", "-p", "3"}, "Error: -p and --device= both name the port (give one of them)"},
        {{"--device=/dev/ttyUSB0", "--ports=3,4"}, "Error: --device= names one device and cannot go with --ports="},
        {{"--device="}, "Error: --device= needs a device path or a port URL"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"-f" + file};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ChildResult run = RunCli(arguments);
        // Exit code 2 marks a refused command line, unlike the 127 of a run that found no device.
        // No simulated device is started for these cases.
        EXPECT_EQ(run.exitCode, 2) << c.error;
        EXPECT_EQ(run.err, std::string(c.error) + "\n");
    }
}

TEST_F(DeviceE2E, TheRememberedPortStaysWhenADeviceIsNamed)
{
    const std::string file = m_scenario.MakeFirmware(5, 10);
    m_scenario.StartDevice({"--expect", file});
    // This first run goes through the COM port and leaves its number in the settings; without it
    // the last check would have nothing to find.
    ASSERT_EQ(m_scenario.RunLoader({"-f" + file, "--closeafter=20"}), 0) << m_scenario.Loader().Stderr();
    m_scenario.StartDevice({"--expect", file});
    ASSERT_EQ(RunCli({"-f" + file, "--device=" + m_scenario.DevicePath(), "--closeafter=20"}).exitCode, 0);
    // Read only after the second run, so that a device path written over the remembered number
    // would show.
    const std::string settings = FileText(m_scenario.Dir() + "/config/Kestrana Corporation/quillon-cli.conf");
    EXPECT_THAT(settings, HasSubstr("LastComPort=" + std::to_string(kComPort)));
}

// A session on a device named by its path: the station log and its report
// name the device, as they name a COM number otherwise.
TEST_F(DeviceE2E, ASessionOnANamedDeviceIsReportedByItsName)
{
    const std::string file = m_scenario.MakeFirmware(5, 20);
    // The simulator presents two devices in turn, to match the --repeat=2 of the session below.
    m_scenario.StartDevice({"--expect", file, "--devices", "2", "--gap", "600"});
    const std::string log = m_scenario.Dir() + "/station.jsonl";
    const ChildResult run = RunCli({"-f" + file, "--device=" + m_scenario.DevicePath(), "--repeat=2",
                                    "--station-log=" + log, "--closeafter=20"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr(m_scenario.DevicePath() + ": device 2 succeeded; total: 2 programmed"));
    // Every line of the station log must carry the firmware's hash and a null port, since a device
    // named by its path has no COM number.
    std::istringstream lines(FileText(log));
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(JsonField(line, "port"), "null");
        EXPECT_EQ(JsonField(line, "sha256"), "\"" + Sha256Of(file) + "\"");
    }
    const ChildResult report = RunBuildProgram("quillon-cli", {"--station-report=" + log});
    EXPECT_EQ(report.exitCode, 0) << report.err;
    // MatchesRegex has to match the whole report, so the (.|\n)* at both ends takes up the lines
    // around the device's row. That row must end in 2 2 0 0 after two successes.
    EXPECT_THAT(report.out, ::testing::MatchesRegex("(.|\n)*\n[^ ]+ " + m_scenario.DevicePath() +
                                                    " +2 +2 +0 +0\n(.|\n)*"));
}

// Where nothing redraws, one run tells its progress as several ports do.
TEST_F(DeviceE2E, WithoutATerminalProgressComesInQuarterLines)
{
    // With 40 records each quarter falls on a whole record: 10, 20 and 30.
    const std::string file = m_scenario.MakeFirmware(5, 40);
    m_scenario.StartDevice({"--expect", file});
    m_scenario.WithoutVerboseLog();
    ASSERT_EQ(m_scenario.RunLoader({"-f" + file, "--closeafter=20"}), 0) << m_scenario.Loader().Stderr();
    const std::string& out = m_scenario.Loader().Stdout();
    // One string holds all three lines, so nothing may be printed between them.
    EXPECT_THAT(out, HasSubstr("25% (10/40 records)\n50% (20/40 records)\n75% (30/40 records)\n"));
    // Escape codes and carriage returns serve redrawing in place, so neither may appear on either
    // stream when no terminal is attached.
    for (const std::string* stream : {&out, &m_scenario.Loader().Stderr()}) {
        EXPECT_EQ(stream->find('\033'), std::string::npos);
        EXPECT_EQ(stream->find('\r'), std::string::npos);
    }
}

}  // namespace
}  // namespace quillon::test
