/*
 * Runs whole command lines through ParseOptions and checks the verdict, the exit code, the boxes
 * shown and the stored options. Most tests go through one helper that records boxes during the
 * call and hands back a bundle of results. Two tables carry the bulk of the cases: one for lines
 * that end the parse, one for lines that are accepted, each with its own check. The remaining
 * tests cover plain file arguments, the verbose log file and the box icons, where real files or
 * the raw recorder are needed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "TestSupport.h"
#include "core/OptionParser.h"
#include "core/Usage.h"

namespace quillon {
namespace {

using test::CRecordingMessageBox;
using test::CTempDir;

struct ParseResult {
    bool m_bAccepted = false;
    ProgramOptions m_options;
    AppDiagnostics m_diagnostics;
    std::vector<std::string> m_boxes;
};

// Parses one line into fresh options and diagnostics, so no case sees another's state. The second
// argument is the file name offered as the plain argument; leaving it out means none is offered.
std::unique_ptr<ParseResult> Parse(const std::string& line, const std::string& plain = "")
{
    auto result = std::make_unique<ParseResult>();
    // Must be alive during ParseOptions to catch its boxes. It ends with this function, so the
    // texts are copied into the result first.
    CRecordingMessageBox box;
    result->m_bAccepted = ParseOptions(line, plain, result->m_options, result->m_diagnostics);
    result->m_boxes = box.m_texts;
    return result;
}

struct RejectedCase {
    const char* m_pszLine;
    std::vector<std::string> m_boxes;  // "USAGE" stands for the usage text
    int32_t m_nExitCode;
};

// Swaps the placeholder for the real usage text. Only an entry that is exactly "USAGE" is
// replaced, and the order of boxes is kept because callers compare whole lists.
std::vector<std::string> Expand(std::vector<std::string> boxes)
{
    for (std::string& text : boxes) {
        if (text == "USAGE") {
            text = UsageText();
        }
    }
    return boxes;
}

const char kMultipleFiles[] =
    "Error: multiple firmware files given (with -f, drag and drop, or a combination)";
const char kBadAddress[] = "Error: invalid Modbus address (must be a number above zero)";
// The pass-through request carries the address in one byte: 300 would reach 44.
const char kAddressOutOfRange[] = "Error: invalid Modbus address (must be a number between 1 and 247)";
const char kBadReset[] = "Error: invalid modbus address for -r (must be between 0 and 247)";
const char kBadBaud[] = "Error: invalid baud rate (must be a number greater than 0)";
const char kBadCloseAfter[] = "Error: invalid closeafter duration (must be a number greater than 0)";
const char kBadResponses[] =
    "Error: invalid number of response bytes (must be a number above zero)";

TEST(ParseOptions, StopsAtHelpOrAtTheFirstBadArgument)
{
    // Help also returns false but leaves exit code 0, where errors set 2. Parsing ends at the
    // first failure: after a second -f the trailing -x is not reported. Letter case matters for -P
    // but not for -F. A value must be joined to its option, so "-p 3" fails on the stray 3, and an
    // unquoted program path splits at its blank. For -a, zero or no number gives one message,
    // while other values outside 1 to 247, such as -5 or 300, give the range message.
    const RejectedCase cases[] = {
        {"Quillon -h", {"USAGE"}, 0},
        {"Quillon --help -x", {"USAGE"}, 0},
        {"Quillon -hello", {"USAGE"}, 0},
        {"Quillon --helpme", {"USAGE"}, 0},
        {"Quillon -x -h", {"unknown arg -x", "USAGE"}, 2},
        {"Quillon /h", {"unknown arg /h", "USAGE"}, 2},
        {"Quillon /?", {"unknown arg /?", "USAGE"}, 2},
        {"Quillon -P3", {"unknown arg -P3", "USAGE"}, 2},
        {"Quillon \"  -q\"", {"unknown arg   -q", "USAGE"}, 2},
        {"Quillon -p 3", {"unknown arg 3", "USAGE"}, 2},
        {"C:\\Program Files\\Quillon.exe -p3", {"unknown arg Files\\Quillon.exe", "USAGE"}, 2},
        {"Quillon -a0", {kBadAddress}, 2},
        {"Quillon -a", {kBadAddress}, 2},
        {"Quillon -ax", {kBadAddress}, 2},
        {"Quillon -a248", {kAddressOutOfRange}, 2},
        {"Quillon -a300", {kAddressOutOfRange}, 2},
        {"Quillon -a-5", {kAddressOutOfRange}, 2},
        {"Quillon -r=248", {kBadReset}, 2},
        {"Quillon -r=-1", {kBadReset}, 2},
        {"Quillon -r=5x", {kBadReset}, 2},
        {"Quillon -r=+", {kBadReset}, 2},
        {"Quillon --baud=", {kBadBaud}, 2},
        {"Quillon --baud=0", {kBadBaud}, 2},
        {"Quillon --baud=9600x", {kBadBaud}, 2},
        {"Quillon --closeafter=0", {kBadCloseAfter}, 2},
        {"Quillon --closeafter=ten", {kBadCloseAfter}, 2},
        {"Quillon --num-attention-resp=0", {kBadResponses}, 2},
        {"Quillon --num-attention-resp=2x", {kBadResponses}, 2},
        {"Quillon -fa.ktc -fb.ktc", {kMultipleFiles}, 2},
        {"Quillon -fa.ktc -Fb.ktc -x", {kMultipleFiles}, 2},
        {"Quillon --verbose=", {"Error: can't open the given --verbose log file for writing"}, 2},
        {"Quillon --verbose=/nonexistent-dir/v.log",
         {"Error: can't open the given --verbose log file for writing"}, 2},
    };
    for (const RejectedCase& c : cases) {
        SCOPED_TRACE(c.m_pszLine);
        const auto result = Parse(c.m_pszLine);
        EXPECT_FALSE(result->m_bAccepted);
        EXPECT_EQ(result->m_options.m_nExitCode, c.m_nExitCode);
        EXPECT_EQ(result->m_boxes, Expand(c.m_boxes));
    }
}

// Pairs an accepted line with the checks that suit it, so a case states only the fields it cares
// about.
struct AcceptedCase {
    const char* m_pszLine;
    std::function<void(const ProgramOptions&, const AppDiagnostics&)> m_check;
};

TEST(ParseOptions, AcceptsEveryOptionForm)
{
    using O = const ProgramOptions&;
    using D = const AppDiagnostics&;
    // When an option is repeated, the last one counts for -p, -r and --log, while -v and --verbose
    // add up to 3. Only the first '=' splits name from value, so --log=a=b.txt keeps "a=b.txt".
    // Blanks between a letter and its value are skipped if quotes hold them together, as in "-a
    // 7". A quote opening after -f still protects the blank in the path, but stays as the first
    // character of the name. Empty quoted arguments cause no error.
    const AcceptedCase cases[] = {
        {"Quillon", [](O o, D d) {
             EXPECT_EQ(o.m_nComPort, 1);
             EXPECT_EQ(o.m_nBaudRate, 9600u);
             EXPECT_FALSE(o.m_bFileGiven || o.m_bComPortGiven || o.m_bBaudRateGiven);
             EXPECT_TRUE(o.m_resetRequest.empty());
             EXPECT_EQ(o.m_nAttentionResponses, 1u);
             EXPECT_EQ(d.m_nVerbosity, 0);
         }},
        {"Quillon  -p3 ", [](O o, D) { EXPECT_EQ(o.m_nComPort, 3); }},
        {"Quillon -p3 -p12", [](O o, D) { EXPECT_EQ(o.m_nComPort, 12); }},
        {"Quillon -p", [](O o, D) {
             // A missing number reads as port 0, yet the option still counts as given. That flag
             // is what later keeps a stored port from replacing it.
             EXPECT_EQ(o.m_nComPort, 0);
             EXPECT_TRUE(o.m_bComPortGiven);
         }},
        {"Quillon -p3\t-v", [](O o, D d) {
             // A tab does not separate arguments. The whole text "-p3<tab>-v" is one option whose
             // number stops at the tab, so verbosity stays 0.
             EXPECT_EQ(o.m_nComPort, 3);
             EXPECT_EQ(d.m_nVerbosity, 0);
         }},
        {"Quillon -p99999999999", [](O o, D) { EXPECT_EQ(o.m_nComPort, 2147483647); }},
        {"Quillon -a247", [](O o, D) { EXPECT_EQ(o.m_nPassthroughAddress, 247); }},
        {"Quillon \"-a 7\"", [](O o, D) { EXPECT_EQ(o.m_nPassthroughAddress, 7); }},
        {"Quillon -r", [](O o, D) { EXPECT_EQ(o.m_resetRequest.at(0), 1); }},
        {"Quillon -rx", [](O o, D) { EXPECT_EQ(o.m_resetRequest.at(0), 1); }},
        {"Quillon -r=", [](O o, D) { EXPECT_EQ(o.m_resetRequest.at(0), 0); }},
        {"Quillon -r=247", [](O o, D) { EXPECT_EQ(o.m_resetRequest.at(0), 247); }},
        {"Quillon -r=9 -r", [](O o, D) {
             // The second -r replaces the earlier request instead of extending it: the size stays
             // 8 and the address byte goes from 9 to 1, the value a bare -r uses.
             EXPECT_EQ(o.m_resetRequest.size(), 8u);
             EXPECT_EQ(o.m_resetRequest.at(0), 1);
         }},
        {"Quillon --baud=-1", [](O o, D) {
             // The minus sign wraps to the largest unsigned value, which passes the check for a
             // rate above zero.
             EXPECT_EQ(o.m_nBaudRate, 4294967295u);
             EXPECT_TRUE(o.m_bBaudRateGiven);
         }},
        {"Quillon --baud=99999999999", [](O o, D) { EXPECT_EQ(o.m_nBaudRate, 4294967295u); }},
        {"Quillon --baud=+19200", [](O o, D) { EXPECT_EQ(o.m_nBaudRate, 19200u); }},
        {"Quillon --closeafter=30", [](O o, D) {
             // Seconds are stored as milliseconds, 30 becoming 30000. The largest accepted input,
             // 4294967295, becomes 4294967295000, so the field and the multiplication need more
             // than 32 bits.
             EXPECT_TRUE(o.m_bCloseAfterGiven);
             EXPECT_EQ(o.m_nCloseAfterMs, 30000u);
         }},
        {"Quillon --closeafter=4294967295",
         [](O o, D) { EXPECT_EQ(o.m_nCloseAfterMs, 4294967295000ull); }},
        {"Quillon --num-attention-resp=3", [](O o, D) { EXPECT_EQ(o.m_nAttentionResponses, 3u); }},
        {"Quillon -v --verbose -v", [](O, D d) { EXPECT_EQ(d.m_nVerbosity, 3); }},
        {"Quillon --log=dump.txt --log=", [](O, D d) { EXPECT_EQ(d.m_strLogFile, ""); }},
        {"Quillon --log=a=b.txt", [](O, D d) { EXPECT_EQ(d.m_strLogFile, "a=b.txt"); }},
        {"Quillon -fC:\\fw\\a.ktc", [](O o, D) {
             EXPECT_EQ(o.m_strFirmwareFile, "C:\\fw\\a.ktc");
             EXPECT_TRUE(o.m_bFileGiven);
         }},
        {"Quillon \"-F  b.ktc\"", [](O o, D) { EXPECT_EQ(o.m_strFirmwareFile, "b.ktc"); }},
        {"Quillon -f", [](O o, D) {
             // Giving -f without a name is recorded as a deliberate choice of no file, distinct
             // from not using the option.
             EXPECT_TRUE(o.m_bFileGiven);
             EXPECT_EQ(o.m_strFirmwareFile, "");
         }},
        {"Quillon \"-fC:\\My Files\\a.ktc\"",
         [](O o, D) { EXPECT_EQ(o.m_strFirmwareFile, "C:\\My Files\\a.ktc"); }},
        {"Quillon -f\"C:\\My Files\\a.ktc\"",
         [](O o, D) { EXPECT_EQ(o.m_strFirmwareFile, "\"C:\\My Files\\a.ktc"); }},
        {"Quillon \"\" \"\"", [](O o, D) { EXPECT_EQ(o.m_nExitCode, 0); }},
    };
    for (const AcceptedCase& c : cases) {
        SCOPED_TRACE(c.m_pszLine);
        const auto result = Parse(c.m_pszLine);
        // A rejected line ends the whole test here, so the table's later cases are not run.
        ASSERT_TRUE(result->m_bAccepted);
        EXPECT_TRUE(result->m_boxes.empty());
        c.m_check(result->m_options, result->m_diagnostics);
    }
}

TEST(ParseOptions, PlainFileArgumentIsOfferedButNotGiven)
{
    CTempDir dir;
    const std::string first = dir.Write("first.ktc", {1});
    const std::string second = dir.Write("second.ktc", {2});

    // Both files exist. The second is let through without a box and does not replace the offered
    // first one; the next parse shows that a path to no file is refused as an unknown argument.
    auto result = Parse("quillon " + first + " " + second, first);
    ASSERT_TRUE(result->m_bAccepted);
    EXPECT_EQ(result->m_options.m_strFirmwareFile, first);
    EXPECT_FALSE(result->m_options.m_bFileGiven);

    result = Parse("quillon " + first + " " + dir.Path() + "/missing.ktc", first);
    EXPECT_EQ(result->m_boxes.at(0), "unknown arg " + dir.Path() + "/missing.ktc");

    // The path as a separate argument is the plain argument first, then -f
    // finds the name taken.
    for (const std::string& line : {"quillon -f " + first, "quillon " + first + " -f" + second}) {
        SCOPED_TRACE(line);
        result = Parse(line, first);
        EXPECT_EQ(result->m_boxes, std::vector<std::string>{kMultipleFiles});
        EXPECT_EQ(result->m_options.m_nExitCode, 2);
    }
}

TEST(ParseOptions, VerboseLogFileIsOpenedOnceAndTruncated)
{
    CTempDir dir;
    // Starts with old content, so appending instead of truncating would show up in the final
    // comparison.
    const std::string log = dir.Write("verbose.log", {'o', 'l', 'd'});
    auto result = Parse("quillon --verbose=" + log);
    ASSERT_TRUE(result->m_bAccepted);
    EXPECT_EQ(result->m_diagnostics.m_nVerbosity, 1);
    ASSERT_TRUE(result->m_diagnostics.m_verboseLogStream.is_open());
    result->m_diagnostics.m_verboseLogStream << "line\n";
    // Closing flushes the line to disk before the file is read back through a second stream.
    result->m_diagnostics.m_verboseLogStream.close();
    std::ifstream in(log);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "line\n");

    // The second name differs from the first, so it is the repeated option that is refused and not
    // the reuse of a file.
    result = Parse("quillon --verbose=" + log + " --verbose=" + dir.Path() + "/other.log");
    EXPECT_EQ(result->m_boxes,
              std::vector<std::string>{"Error: can only specify one --verbose log file name"});
    EXPECT_EQ(result->m_options.m_nExitCode, 2);
}

TEST(ParseOptions, ErrorBoxesUseTheErrorIcon)
{
    CRecordingMessageBox box;
    ProgramOptions options;
    AppDiagnostics diagnostics;
    ParseOptions("Quillon -zz", "", options, diagnostics);
    // An unknown argument gives two boxes, its own message and the usage text. The count must hold
    // before the entries are indexed.
    ASSERT_EQ(box.m_icons.size(), 2u);
    EXPECT_EQ(box.m_icons[0], MessageIcon::Error);
    EXPECT_EQ(box.m_icons[1], MessageIcon::Error);
}

}  // namespace
}  // namespace quillon
