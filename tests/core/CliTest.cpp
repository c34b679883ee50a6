#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "tests/support/ChildProcess.h"
#include "core/Usage.h"

namespace quillon {
namespace {

using test::CFirmwareBuilder;
using test::CTempDir;
using test::RunBuildProgram;

const char kProgram[] = "quillon-cli";

// Every run gets its own settings folder so nothing touches the user's.
class CliTest : public ::testing::Test {
protected:
    // Repeated calls within one test share the same settings folder, so a later run sees what an
    // earlier one saved. Tests that also have to map COM ports call RunBuildProgram directly and
    // must pass XDG_CONFIG_HOME themselves.
    test::ChildResult Run(const std::vector<std::string>& arguments)
    {
        return RunBuildProgram(kProgram, arguments, {"XDG_CONFIG_HOME=" + m_config.Path()});
    }
    // Some tests use this path to prove that the file is absent. If the program's folder or file
    // name changed without this line, those checks would pass without testing anything.
    std::string SettingsFile() const
    {
        return m_config.Path() + "/Kestrana Corporation/quillon-cli.conf";
    }

    CTempDir m_config;
    CTempDir m_files;
};

TEST_F(CliTest, HelpGoesToStandardOutput)
{
    const auto result = Run({"-h", "-x"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind(UsageText() + "\nConsole options:\n", 0), 0u);
    for (const char* option : {" --info ", " --list-ports ", " --ports=<n>,<n>,... ", " --result=<file> ",
                               " --repeat[=<n>] ", " --station-log=<file> ", " --station-report=<file> ",
                               " --version ", " --device=<path>|<URL> "})
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(std::ifstream(SettingsFile()).good());
}

TEST_F(CliTest, ParserErrorsGoToStandardErrorWithExitCode2)
{
    // The bad baud rate comes before -h and wins, so the first decisive argument settles the
    // outcome.
    auto result = Run({"--baud=9600x", "-h"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "Error: invalid baud rate (must be a number greater than 0)\n");
    EXPECT_EQ(result.out, "");

    result = Run({"--bogus"});
    EXPECT_EQ(result.exitCode, 2);
    // The same usage text as for -h goes to standard error here, after the line naming the unknown
    // argument.
    EXPECT_EQ(result.err.rfind("unknown arg --bogus\n" + UsageText() + "\nConsole options:\n", 0),
              0u);
    EXPECT_FALSE(std::ifstream(SettingsFile()).good());
}

TEST_F(CliTest, InfoDescribesAValidFile)
{
    // The layout values are format 0.3, record size 16, product 16 and 600 records. The space in
    // the folder name also checks that the path survives being passed through the command line.
    const std::string path = m_files.Write(
        "My Files/vornex.ktc",
        CFirmwareBuilder().Header("Vornex 1.2").Layout(3, 16, 16, 600).Records(600, 16).Bytes());
    // The file may be given with -f or as a plain argument, before or after --info, with identical
    // output.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--info", "-f" + path}, {path, "--info"}}) {
        const auto result = Run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "File: " + path +
                                       "\n"
                                       "Header: Vornex 1.2\n"
                                       "ProductId: 16 (Vornex)\n"
                                       "Record size: 16 bytes\n"
                                       "Records: 600\n"
                                       "Bootloader baud rate: 57600\n"
                                       "This will take approximately 1 minute.\n");
    }
    // A rate given on the command line replaces the 57600 reported above.
    const auto slow = Run({"--info", "--baud=9600", "-f" + path});
    EXPECT_NE(slow.out.find("Bootloader baud rate: 9600\n"), std::string::npos);
}

TEST_F(CliTest, BrokenFilesExitWith3AndTheLoadersMessage)
{
    // The reasons omit the leading "Unable to ", which is added at the comparison. A file that
    // opens but has bad content says "load file"; one that cannot be opened says "open file".
    const struct {
        std::string m_strPath;
        std::string m_strReason;
    } cases[] = {
        {m_files.Write("crc.ktc", CFirmwareBuilder().Header("x").Layout(3, 8, 1, 1).Record(
                                                       std::vector<uint8_t>(8, 1), true).Bytes()),
         "load file '" + m_files.Path() + "/crc.ktc'.\n(invalid record checksum)\n"},
        {m_files.Write("v1.ktc", CFirmwareBuilder().Header("x").U16(1).U16(0).Bytes()),
         "load file '" + m_files.Path() +
             "/v1.ktc'.\n(File version does not match any file version that we understand; "
             "do you need a newer Quillon?)\n"},
        {m_files.Path() + "/missing.ktc",
         "open file '" + m_files.Path() + "/missing.ktc'.\n(No such file or directory)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_strPath);
        // Both modes load the file first, so asking for a real run on COM3 fails in the same way
        // as --info.
        for (const char* mode : {"--info", "-p3"}) {
            const auto result = Run({mode, "-f" + c.m_strPath});
            EXPECT_EQ(result.exitCode, 3);
            EXPECT_EQ(result.err, "Unable to " + c.m_strReason);
            EXPECT_EQ(result.out, "");
        }
    }
    EXPECT_FALSE(std::ifstream(SettingsFile()).good());
    // No file at all is a usage error (2), whereas -f with an empty name counts as a file that was
    // given and then fails to open (3).
    EXPECT_EQ(Run({"--info"}).exitCode, 2);
    const auto empty = Run({"--info", "-f"});
    EXPECT_EQ(empty.exitCode, 3);
    EXPECT_EQ(empty.err, "Unable to open file ''.\n(No such file or directory)\n");
}

TEST_F(CliTest, ConsoleOptionValuesAreChecked)
{
    const std::string bad = "Error: invalid --ports= list (COM port numbers above zero, separated by commas, each once)\n";
    // The test never creates fw.ktc. Exit code 2 instead of 3 therefore also shows that option
    // values are checked before the firmware file is opened.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-ffw.ktc", "--ports=5,x"}, bad},
        {{"-ffw.ktc", "--ports=5,,6"}, bad},
        {{"-ffw.ktc", "--ports=5,6,5"}, bad},
        {{"-ffw.ktc", "--ports=0"}, bad},
        {{"-ffw.ktc", "--ports="}, bad},
        {{"-ffw.ktc", "--ports=-3"}, bad},
        {{"-ffw.ktc", "--result="}, "Error: --result= needs a file name (or - for standard output)\n"},
    };
    for (const auto& [arguments, error] : cases) {
        SCOPED_TRACE(arguments.back());
        const auto result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, error);
    }
    // The result file is opened before anything is programmed.
    const auto unwritable = Run({"-ffw.ktc", "--result=" + m_files.Path() + "/no/such/dir/r.json"});
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_EQ(unwritable.err.rfind("Error: can't open the --result file for writing: ", 0), 0u) << unwritable.err;
}

// With --ports= a run that cannot start its port fails on its own: every port
// gets its result line and the first port is remembered.
TEST_F(CliTest, EveryPortGetsItsResultLine)
{
    // Format 0.1 stores no record size, so the 0 is a placeholder and the records have 8 bytes.
    const std::string path = m_files.Write(
        "fw.ktc", CFirmwareBuilder().Header("").Layout(1, 0, 2, 2).Records(2, 8).Bytes());
    const std::string results = m_files.Path() + "/results.json";
    // QUILLON_COM<n> sets the device path behind a COM number. Both paths lead nowhere, so each
    // port fails when it is opened and no hardware is needed.
    const auto result = RunBuildProgram(kProgram, {"-f" + path, "-a5", "--ports=8,7", "--result=" + results},
                                        {"XDG_CONFIG_HOME=" + m_config.Path(),
                                         "QUILLON_COM7=" + m_files.Path() + "/no-such-tty",
                                         "QUILLON_COM8=" + m_files.Path() + "/no-such-tty-either"});
    EXPECT_EQ(result.exitCode, 127) << result.err;
    std::ifstream file(results);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("\"outcome\":\"failed\",\"exit_code\":127,"), std::string::npos) << line;
        // Status 0 with reason 11 means that the Modbus port to the controller cannot be opened.
        EXPECT_NE(line.find("\"reason\":[0,11]"), std::string::npos) << line;
    }
    std::ifstream settings(SettingsFile());
    const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    // Port 8 is first in the list but not the lowest, so this tells "first given" from "smallest".
    EXPECT_NE(text.find("LastComPort=8"), std::string::npos) << text;
}

// Written after a run whatever its outcome; this one fails at once because
// COM7 names no device.
TEST_F(CliTest, RunWritesTheSettingsBack)
{
    const std::string path = m_files.Write(
        "fw.ktc", CFirmwareBuilder().Header("").Layout(1, 0, 2, 2).Records(2, 8).Bytes());
    const auto result = RunBuildProgram(kProgram, {"-f" + path, "-p7", "-a5"},
                                   {"XDG_CONFIG_HOME=" + m_config.Path(),
                                    "QUILLON_COM7=" + m_files.Path() + "/no-such-tty"});
    EXPECT_EQ(result.exitCode, 127) << result.err;
    std::ifstream settings(SettingsFile());
    const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    // Single entries are searched for instead of comparing the whole file, so further settings can
    // be added without breaking the test.
    EXPECT_NE(text.find("[MainWindow]"), std::string::npos);
    EXPECT_NE(text.find("LastComPort=7"), std::string::npos);
    EXPECT_NE(text.find("PassthroughModbusAddress=5"), std::string::npos);
    EXPECT_NE(text.find("FirmwareFilename=" + path), std::string::npos);
}

}  // namespace
}  // namespace quillon
