// On Windows an option may begin with '/' as well as '-'.

#include <gtest/gtest.h>

#include "cli/ConsoleOptions.h"
#include "core/OptionParser.h"
#include "platform/CommandLineText.h"
#include "ports/PortNames.h"

namespace quillon {
namespace {

TEST(WindowsCommandLineTest, SlashStartsAnOption)
{
    EXPECT_TRUE(StartsOption('/'));
    EXPECT_TRUE(StartsOption('-'));
    EXPECT_FALSE(StartsOption('C'));
    // The first item is the program and is passed over, then the options; of the two plain
    // arguments the first one counts.
    EXPECT_EQ(FindFirstPlainArgument({"quillon.exe", "/p3", "-v", "C:\\fw\\a.ktc", "b.ktc"}), "C:\\fw\\a.ktc");

    ProgramOptions options;
    AppDiagnostics diagnostics;
    // Values follow their letter without a blank. In "/FC:\fw\a.ktc" the option is F and the rest,
    // drive letter included, is the file.
    ASSERT_TRUE(ParseOptions("quillon.exe /p7 /a3 /FC:\\fw\\a.ktc", "", options, diagnostics));
    EXPECT_EQ(options.m_nComPort, 7);
    EXPECT_TRUE(options.m_bComPortGiven);
    EXPECT_EQ(options.m_nPassthroughAddress, 3);
    EXPECT_EQ(options.m_strFirmwareFile, "C:\\fw\\a.ktc");
    EXPECT_TRUE(options.m_bFileGiven);
}

TEST(WindowsCommandLineTest, ProcessLineIsTheSystemsOwn)
{
    // The test program's own line: its path first, whatever argv says.
    const std::vector<std::string> arguments = ProcessArguments(0, nullptr);
    ASSERT_FALSE(arguments.empty());
    // The empty list offers no name, so the text must come from the system. The check depends on
    // the test program's file name.
    EXPECT_NE(ProcessCommandLineText({}).find("quillon_tests_windows"), std::string::npos);
}

// The process's own line still holds the console's options; the parser sees
// the rest exactly as it was written.
TEST(WindowsCommandLineTest, ConsoleOptionsLeaveTheRawLine)
{
    const std::string line = "\"C:\\Program Files\\q\\quillon-cli.exe\" --info  /p3 \"--result=C:\\a b.json\" /fx.ktc";
    // The empty argument matches the double blank after --info in the line above.
    std::vector<std::string> arguments = {"C:\\Program Files\\q\\quillon-cli.exe", "--info", "", "/p3",
                                          "--result=C:\\a b.json", "/fx.ktc"};
    const ConsoleOptions console = ExtractConsoleOptions(arguments);
    EXPECT_TRUE(console.m_bInfo);
    // Each removed option takes one blank with it: of the three around --info two stay, and the
    // quoted --result goes together with its quotes.
    EXPECT_EQ(WithoutConsoleOptions(line, console), "\"C:\\Program Files\\q\\quillon-cli.exe\"  /p3 /fx.ktc");

    std::vector<std::string> several = {"quillon-cli.exe", "--ports=3,4", "--verbose=run.log", "-fx.ktc"};
    const ConsoleOptions lines = ExtractConsoleOptions(several);
    // --ports= disappears altogether, while --verbose= loses only its file and stays as a plain
    // switch for the parser.
    EXPECT_EQ(WithoutConsoleOptions("quillon-cli.exe --ports=3,4 --verbose=run.log -fx.ktc", lines),
              "quillon-cli.exe --verbose -fx.ktc")
        << "with several ports the --verbose= file is the console's";
}

TEST(WindowsPortNamesTest, EveryPortOpensInTheDeviceNamespace)
{
    // Number 0 names no port and gives an empty path. ResolvePortName also accepts a name that has
    // the prefix already: it is not added twice, and the letters become capitals.
    EXPECT_EQ(DevicePathForComNumber(3), "\\\\.\\COM3");
    EXPECT_EQ(ResolvePortName("COM12"), "\\\\.\\COM12");
    EXPECT_EQ(ResolvePortName("\\\\.\\com12"), "\\\\.\\COM12");
    EXPECT_EQ(DevicePathForComNumber(0), "");
    // Windows knows only COM1 to COM9 by their plain names, so the prefix begins at 10.
    EXPECT_EQ(ComDeviceName(9), "COM9");
    EXPECT_EQ(ComDeviceName(10), "\\\\.\\COM10");
}

}  // namespace
}  // namespace quillon
