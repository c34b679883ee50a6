/*
 * Follows a command line from separate arguments to parsed options. BuildCommandLineText joins the
 * arguments into one line, SplitCommandLine and TrimArgument take it apart again, and ParseOptions
 * reads the line together with the plain argument found by FindFirstPlainArgument. The first tests
 * check these steps singly; ParseArguments then runs the chain and gathers the outcome in a
 * ParsedRecord, so that two spellings of a command line can be compared as a whole.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

#include "TestSupport.h"
#include "core/CommandLineSplit.h"
#include "core/OptionParser.h"
#include "core/Usage.h"
#include "platform/CommandLineText.h"

namespace quillon {
namespace {

TEST(CommandLineText, RebuiltLineSplitsBackIntoTheArguments)
{
    // Arguments with spaces gain quotes and the others stay bare. The empty argument becomes
    // nothing between two spaces, which is why the splitter must not merge neighbouring spaces.
    const std::vector<std::string> arguments = {
        "/opt/my tools/quillon", "-f/home/p/My Files/a.ktc", "-p3", "", "--baud=57600"};
    const std::string line = BuildCommandLineText(arguments);
    EXPECT_EQ(line,
              "\"/opt/my tools/quillon\" \"-f/home/p/My Files/a.ktc\" -p3  --baud=57600");
    std::vector<std::string> trimmed;
    // Splitting leaves the quotes on each part; trimming takes them off, and only then do the
    // parts equal the original arguments.
    for (const std::string& part : SplitCommandLine(line)) {
        trimmed.push_back(TrimArgument(part));
    }
    EXPECT_EQ(trimmed, arguments);

    // The box is not handed to the parser. It has to exist before ParseOptions runs so that
    // messages are recorded in it.
    test::CRecordingMessageBox box;
    ProgramOptions options;
    AppDiagnostics diagnostics;
    ASSERT_TRUE(ParseOptions(line, FindFirstPlainArgument(arguments), options, diagnostics));
    EXPECT_EQ(options.m_strFirmwareFile, "/home/p/My Files/a.ktc");
    EXPECT_EQ(options.m_nComPort, 3);
}

TEST(CommandLineText, FirstPlainArgumentIgnoresOptionsOnly)
{
    // An option claims the next argument only if that fits as its value. So -f takes "x y.ktc" and
    // leaves no plain argument, while -p wants a number and leaves it. -f does not claim -v, so
    // the name after that is plain. The program's own name and empty arguments are skipped.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"quillon"}, ""},
        {{"quillon", "-p3", "/home/p/fw.ktc", "other.ktc"}, "/home/p/fw.ktc"},
        {{"quillon", "", "-v", "fw.ktc"}, "fw.ktc"},
        {{"quillon", "-f", "x y.ktc"}, ""},
        {{"quillon", "-p", "x y.ktc"}, "x y.ktc"},
        {{"quillon", "-f", "-v", "x y.ktc"}, "x y.ktc"},
        {{"/usr/bin/quillon"}, ""},
    };
    for (const auto& [arguments, expected] : cases) {
        EXPECT_EQ(FindFirstPlainArgument(arguments), expected);
    }
}

// What the parser made of a command line given as separate arguments.
struct ParsedRecord {
    // The defaults describe a rejected, empty result; expected records set just the fields that
    // differ. Port 0 is such a default, whereas the parser starts from port 1, so tests that
    // expect an untouched port must set 1.
    bool m_bAccepted = false;
    int32_t m_nExitCode = 0;
    std::vector<std::string> m_boxes;
    std::string m_strFirmwareFile;
    bool m_bFileGiven = false;
    int32_t m_nComPort = 0;
    bool m_bComPortGiven = false;
    int32_t m_nPassthroughAddress = 0;
    int32_t m_nVerbosity = 0;

    // A new field must be added to both lists here, or differences in it go unnoticed, and to the
    // output operator to show up in failure messages.
    bool operator==(const ParsedRecord& other) const
    {
        return std::tie(m_bAccepted, m_nExitCode, m_boxes, m_strFirmwareFile, m_bFileGiven, m_nComPort,
                        m_bComPortGiven, m_nPassthroughAddress, m_nVerbosity) ==
               std::tie(other.m_bAccepted, other.m_nExitCode, other.m_boxes, other.m_strFirmwareFile,
                        other.m_bFileGiven, other.m_nComPort, other.m_bComPortGiven,
                        other.m_nPassthroughAddress, other.m_nVerbosity);
    }
};

std::ostream& operator<<(std::ostream& out, const ParsedRecord& r)
{
    out << "accepted " << r.m_bAccepted << ", exit " << r.m_nExitCode << ", file '" << r.m_strFirmwareFile
        << "' given " << r.m_bFileGiven << ", port " << r.m_nComPort << " given " << r.m_bComPortGiven
        << ", address " << r.m_nPassthroughAddress << ", verbosity " << r.m_nVerbosity << ", boxes:";
    // Each box is cut to 60 characters, which keeps a failure message readable when a box holds
    // the whole usage text.
    for (const std::string& box : r.m_boxes)
        out << " [" << box.substr(0, 60) << "]";
    return out;
}

ParsedRecord ParseArguments(std::vector<std::string> arguments)
{
    // The program name goes in front because both the line and the plain argument search expect it
    // as the first element.
    arguments.insert(arguments.begin(), "/usr/bin/quillon");
    test::CRecordingMessageBox box;
    ProgramOptions options;
    AppDiagnostics diagnostics;
    ParsedRecord record;
    record.m_bAccepted = ParseOptions(BuildCommandLineText(arguments), FindFirstPlainArgument(arguments),
                                      options, diagnostics);
    record.m_nExitCode = options.m_nExitCode;
    record.m_boxes = box.m_texts;
    record.m_strFirmwareFile = options.m_strFirmwareFile;
    record.m_bFileGiven = options.m_bFileGiven;
    record.m_nComPort = options.m_nComPort;
    record.m_bComPortGiven = options.m_bComPortGiven;
    record.m_nPassthroughAddress = options.m_nPassthroughAddress;
    // Verbosity is kept in the diagnostics object, not in the options.
    record.m_nVerbosity = diagnostics.m_nVerbosity;
    return record;
}

TEST(CommandLineText, OptionValuesAsNextArgumentReadAsTheirGluedForms)
{
    // Values such as -3 begin with a dash and must still be taken as the number for -p or -a, not
    // as another option. The two forms are only compared with each other, so a value both reject
    // in the same way also passes.
    const std::pair<std::vector<std::string>, std::vector<std::string>> twins[] = {
        {{"-f", "fw.ktc"}, {"-ffw.ktc"}},
        {{"-F", "/home/p/My Files/fw.ktc"}, {"-F/home/p/My Files/fw.ktc"}},
        {{"-f", "fw.ktc", "-p", "5"}, {"-ffw.ktc", "-p5"}},
        {{"-p", "5", "-f", "fw.ktc", "-v"}, {"-p5", "-ffw.ktc", "-v"}},
        {{"-p", "-3"}, {"-p-3"}},
        {{"-p", "+12"}, {"-p+12"}},
        {{"-a", "7", "-p", "2"}, {"-a7", "-p2"}},
        {{"-a", "-5"}, {"-a-5"}},
        {{"-a", "0"}, {"-a0"}},
        {{"-f", "a.ktc", "-f", "b.ktc"}, {"-fa.ktc", "-fb.ktc"}},
    };
    for (const auto& [separate, glued] : twins) {
        SCOPED_TRACE(BuildCommandLineText(separate));
        EXPECT_EQ(ParseArguments(separate), ParseArguments(glued));
    }
}

TEST(CommandLineText, ArgumentsThatAreNoOptionValueReadAsBefore)
{
    test::CTempDir dir;
    // A file that really exists, in contrast to the word 3x below, which is refused as an unknown
    // argument.
    const std::string file = dir.Write("fw.ktc", {0x1A});
    ParsedRecord fileLast;  // -f last: an empty name, still given
    fileLast.m_bAccepted = true;
    fileLast.m_bFileGiven = true;
    fileLast.m_nComPort = 1;
    EXPECT_EQ(ParseArguments({"-f"}), fileLast);

    ParsedRecord fileBeforeOption = fileLast;  // -f before an option: the same
    fileBeforeOption.m_nComPort = 3;
    fileBeforeOption.m_bComPortGiven = true;
    EXPECT_EQ(ParseArguments({"-f", "-p3"}), fileBeforeOption);
    // The record is reused for -v: verbosity rises to 1, and the port goes back to its default of
    // 1, not given.
    fileBeforeOption.m_nVerbosity = 1;
    fileBeforeOption.m_nComPort = 1;
    fileBeforeOption.m_bComPortGiven = false;
    EXPECT_EQ(ParseArguments({"-f", "-v"}), fileBeforeOption);

    // The port stays at the record's 0 and counts as given: -p without a number yields 0, not the
    // default 1.
    ParsedRecord portBeforeFile;  // -p before a file name: port 0, the plain file argument
    portBeforeFile.m_bAccepted = true;
    portBeforeFile.m_strFirmwareFile = file;
    portBeforeFile.m_bComPortGiven = true;
    EXPECT_EQ(ParseArguments({"-p", file}), portBeforeFile);

    // The word is stored as the firmware file even though it is refused, and the message about it
    // comes before the usage text.
    ParsedRecord portBeforeWord;  // not a whole number: port 0, then an unknown plain argument
    portBeforeWord.m_nExitCode = 2;
    portBeforeWord.m_strFirmwareFile = "3x";
    portBeforeWord.m_boxes = {"unknown arg 3x", UsageText()};
    portBeforeWord.m_bComPortGiven = true;
    EXPECT_EQ(ParseArguments({"-p", "3x"}), portBeforeWord);

    // Verbosity stays 0 because parsing stops at the bad address, before -v is reached.
    ParsedRecord addressBeforeOption;  // -a before an option: no number, rejected
    addressBeforeOption.m_nExitCode = 2;
    addressBeforeOption.m_boxes = {"Error: invalid Modbus address (must be a number above zero)"};
    addressBeforeOption.m_nComPort = 1;
    EXPECT_EQ(ParseArguments({"-a", "-v"}), addressBeforeOption);
}

TEST(CommandLineText, SplitKeepsEmptyArgumentsBetweenSpaces)
{
    // Two spaces enclose an empty argument, but a trailing space adds none. Only the space
    // separates; a tab stays inside its argument.
    EXPECT_EQ(SplitCommandLine("a  b "), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitCommandLine("a \"b c\"d e"), (std::vector<std::string>{"a", "\"b c\"d", "e"}));
    EXPECT_EQ(SplitCommandLine("a\tb"), (std::vector<std::string>{"a\tb"}));
    // Outer blanks go first, then the outer quotes, even when doubled, leaving x"y with its inner
    // quote. Blanks inside the quotes are kept, as the next check shows.
    EXPECT_EQ(TrimArgument(" \t\"\"x\"y\"\" \r"), "x\"y");
    EXPECT_EQ(TrimArgument("\"  x  \""), "  x  ");
}

}  // namespace
}  // namespace quillon
