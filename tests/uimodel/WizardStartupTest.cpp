// The wizard program's start-up and end, with a front end that records.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "TestSupport.h"
#include "core/ExitCodes.h"
#include "ui/model/WizardStartup.h"

namespace quillon {
namespace {

using test::CFirmwareBuilder;

// Runs RunWizardProgram from the command line to the exit code, with a recording front end and
// settings kept apart from the user's own. RunWizard notes what the options held when the wizard
// opened, then writes a port and an exit code into them as a finished wizard would. StoredPort
// opens the settings afresh afterwards, which shows whether the program saved that port or ended
// before it got so far.
class CRecordingFrontEnd : public IWizardFrontEnd {
public:
    std::string VersionText() override { return "7.8.9"; }
    bool CanShowWizard(ProgramOptions& options) override
    {
        // The front end sets the exit code itself when it has no display; the return value only
        // tells the program to stop.
        if (!m_bDisplay)
            options.m_nExitCode = kExitNoDisplay;
        return m_bDisplay;
    }
    void RunWizard(ProgramOptions& options, AppDiagnostics&, CSettingsStore&) override
    {
        ++m_nWizards;
        // Copied at this moment, which proves that version and header were filled in before the
        // wizard ran.
        m_strVersionSeen = options.m_strVersion;
        m_strHeaderSeen = options.m_strFileHeader;
        // No test gives port 4 on the command line, so finding 4 in the settings means they were
        // written after the wizard.
        options.m_nComPort = 4;
        options.m_nExitCode = m_nRunExitCode;
    }
    void Warn(const std::string& text) override { m_warnings.push_back(text); }
    void ShowVersion(const std::string& text) override { m_versions.push_back(text); }

    bool m_bDisplay = true;
    int32_t m_nRunExitCode = kExitSuccess;
    int m_nWizards = 0;
    std::string m_strVersionSeen;
    std::string m_strHeaderSeen;
    std::vector<std::string> m_warnings;
    std::vector<std::string> m_versions;
};

class WizardStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef _WIN32
        // Sends the settings to the temporary folder. The last argument makes it replace a value
        // that is already set.
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
#endif
        // The clock makes the name new each time, so no settings from an earlier run are found,
        // even where the folder is not redirected.
        m_strApp = "quillon-startup-test-" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    }

    void Run(const std::string& arguments)
    {
        RunWizardProgram({"quillon " + arguments, "", m_strApp}, m_frontEnd, m_options, m_diagnostics);
    }
    // -99 is the default handed back when nothing is stored, and no port has that number.
    int32_t StoredPort() const { return CSettingsStore(m_strApp).GetProfileInt("MainWindow", "LastComPort", -99); }

    test::CTempDir m_dir;
    test::CRecordingMessageBox m_boxes;
    std::string m_strApp;
    CRecordingFrontEnd m_frontEnd;
    ProgramOptions m_options;
    AppDiagnostics m_diagnostics;
};

TEST_F(WizardStartupTest, FileGivenIsLoadedBeforeTheWizardAndSettingsFollowIt)
{
    const std::string file = m_dir.Write(
        "fw.ktc", CFirmwareBuilder().Header("Arvena 4.2").Layout(3, 16, 1, 2).Records(2, 16).Bytes());
    // Set before Run, since RunWizard copies it into the options.
    m_frontEnd.m_nRunExitCode = kExitRunFailed;
    Run("-f" + file);
    EXPECT_EQ(m_frontEnd.m_nWizards, 1);
    EXPECT_EQ(m_frontEnd.m_strVersionSeen, "7.8.9");
    EXPECT_EQ(m_frontEnd.m_strHeaderSeen, "Arvena 4.2");
    // Written whatever the run's outcome.
    EXPECT_EQ(StoredPort(), 4);
    EXPECT_EQ(CSettingsStore(m_strApp).GetProfileString("MainWindow", "FirmwareFilename", ""), file);
    EXPECT_EQ(m_options.m_nExitCode, kExitRunFailed);
    EXPECT_TRUE(m_frontEnd.m_warnings.empty());
}

TEST_F(WizardStartupTest, NoWizardAndNoSettingsWhenTheProgramEndsEarly)
{
    const std::string broken = m_dir.Write("broken.ktc", {'x'});
    const struct {
        std::string arguments;
        bool display;
        int32_t exitCode;
    } cases[] = {
        {"-h", true, kExitSuccess},
        {"--frobnicate", true, kExitCommandLine},
        {"-f" + broken, true, kExitLoadFailed},
        {"-p3", false, kExitNoDisplay},
    };
    for (const auto& c : cases) {
        // Gives this case its own application name, so StoredPort cannot see anything an earlier
        // case might have stored.
        SetUp();
        // The exit code and the parsed arguments would otherwise carry over from the case before.
        m_options = ProgramOptions();
        m_frontEnd.m_bDisplay = c.display;
        m_boxes.m_texts.clear();
        Run(c.arguments);
        EXPECT_EQ(m_options.m_nExitCode, c.exitCode) << c.arguments;
        // Not reset between cases, so it must stay 0 through all of them.
        EXPECT_EQ(m_frontEnd.m_nWizards, 0) << c.arguments;
        EXPECT_EQ(StoredPort(), -99) << c.arguments;
        // Help, the error or the file's failure in a box; without a display, none.
        EXPECT_EQ(!m_boxes.m_texts.empty(), c.display) << c.arguments;
    }
}

TEST_F(WizardStartupTest, VersionIsShownWhateverElseTheLineHolds)
{
    // Not even a bad argument or a missing display stands in its way.
    m_frontEnd.m_bDisplay = false;
    // Passes the arguments as separate entries, the way argv holds them, instead of Run's single
    // string.
    RunWizardProgram(ProcessWizardCommandLine({"quillon", "--frobnicate", "--version", "-p3"}), m_frontEnd,
                     m_options, m_diagnostics);
    EXPECT_EQ(m_frontEnd.m_versions, std::vector<std::string>{std::string("quillon ") + QUILLON_VERSION});
    // Alone, the unknown argument would end with kExitCommandLine and the missing display with
    // kExitNoDisplay.
    EXPECT_EQ(m_options.m_nExitCode, kExitSuccess);
    EXPECT_EQ(m_frontEnd.m_nWizards, 0);
    EXPECT_TRUE(m_boxes.m_texts.empty());
    EXPECT_EQ(StoredPort(), -99);
}

TEST(ApplicationNameTest, TheProgramsFileNameWithoutFolderAndExtension)
{
    // Backslash and slash both end the folder part, whatever the platform.
    EXPECT_EQ(ApplicationName("C:\\Program Files\\Quillon\\quillon.exe"), "quillon");
    EXPECT_EQ(ApplicationName("/usr/bin/quillon"), "quillon");
    // Only the part from the last dot on is cut, so the dot in 2.1 stays.
    EXPECT_EQ(ApplicationName("loader-2.1.exe"), "loader-2.1");
    // A dot at the start begins the name, not an extension; cutting there would leave nothing.
    EXPECT_EQ(ApplicationName("./.hidden"), ".hidden");
    // An empty path falls back to a fixed name.
    EXPECT_EQ(ApplicationName(""), "quillon");
}

#ifndef _WIN32
TEST_F(WizardStartupTest, SettingsThatCannotBeWrittenAreAWarning)
{
    // A file where the settings' folder should be.
    const std::string blocked = m_dir.Write("blocked", {'x'});
    // Overrides the folder chosen in SetUp. No folder can be made beneath a plain file, so the
    // write fails whatever rights the user has.
    setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
    Run("-p3");
    // The failure shows only after the wizard has run, and ends in a warning.
    EXPECT_EQ(m_frontEnd.m_nWizards, 1);
    ASSERT_EQ(m_frontEnd.m_warnings.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_warnings[0].rfind("* Warning: could not save the settings to ", 0), 0u);
}
#endif

}  // namespace
}  // namespace quillon
