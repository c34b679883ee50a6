#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/CommandLineSplit.h"
#include "core/OptionParser.h"
#include "platform/CommandLineText.h"

namespace quillon {
namespace {

TEST(CommandLineText, RebuiltLineSplitsBackIntoTheArguments)
{
    const std::vector<std::string> arguments = {
        "/opt/my tools/quillon", "-f/home/p/My Files/a.ktc", "-p3", "", "--baud=57600"};
    const std::string line = BuildCommandLineText(arguments);
    EXPECT_EQ(line,
              "\"/opt/my tools/quillon\" \"-f/home/p/My Files/a.ktc\" -p3  --baud=57600");
    std::vector<std::string> trimmed;
    for (const std::string& part : SplitCommandLine(line)) {
        trimmed.push_back(TrimArgument(part));
    }
    EXPECT_EQ(trimmed, arguments);

    test::CRecordingMessageBox box;
    ProgramOptions options;
    AppDiagnostics diagnostics;
    ASSERT_TRUE(ParseOptions(line, FindFirstPlainArgument(arguments), options, diagnostics));
    EXPECT_EQ(options.m_strFirmwareFile, "/home/p/My Files/a.ktc");
    EXPECT_EQ(options.m_nComPort, 3);
}

TEST(CommandLineText, FirstPlainArgumentIgnoresOptionsOnly)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"quillon"}, ""},
        {{"quillon", "-p3", "/home/p/fw.ktc", "other.ktc"}, "/home/p/fw.ktc"},
        {{"quillon", "", "-v", "fw.ktc"}, "fw.ktc"},
        {{"quillon", "-f", "x y.ktc"}, "x y.ktc"},
        {{"/usr/bin/quillon"}, ""},
    };
    for (const auto& [arguments, expected] : cases) {
        EXPECT_EQ(FindFirstPlainArgument(arguments), expected);
    }
}

TEST(CommandLineText, SplitKeepsEmptyArgumentsBetweenSpaces)
{
    EXPECT_EQ(SplitCommandLine("a  b "), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitCommandLine("a \"b c\"d e"), (std::vector<std::string>{"a", "\"b c\"d", "e"}));
    EXPECT_EQ(SplitCommandLine("a\tb"), (std::vector<std::string>{"a\tb"}));
    EXPECT_EQ(TrimArgument(" \t\"\"x\"y\"\" \r"), "x\"y");
    EXPECT_EQ(TrimArgument("\"  x  \""), "  x  ");
}

}  // namespace
}  // namespace quillon
