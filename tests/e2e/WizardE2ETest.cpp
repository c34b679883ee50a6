// The real wizard, quillon, programming the simulated device on the offscreen
// platform with -f, -p and --closeafter=, and its start-up without a display.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/Scenario.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

// Qt's offscreen platform draws to memory, so the wizard gets its windows without a display
// server.
const std::vector<std::string> kOffscreen{"QT_QPA_PLATFORM=offscreen"};
// No display at all: help and errors go to standard error.
const std::vector<std::string> kHeadless{"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="};

// Reads below the XDG_CONFIG_HOME that StartLoader sets. A file that does not exist gives an empty
// string, so a HasSubstr check on it fails rather than the read.
std::string SettingsText(const CScenario& scenario)
{
    std::ifstream file(scenario.Dir() + "/config/Kestrana Corporation/quillon.conf");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class WizardE2E : public ::testing::Test {
protected:
    // The member is constructed before this body runs, although it is declared further down. The
    // name has to be set before the first StartLoader, which looks the program up.
    WizardE2E() { scenario.UseLoader("quillon"); }

    // Blocks until the wizard has ended. Its output stays available through scenario.Loader()
    // until the next run replaces that object.
    int RunWizard(const std::vector<std::string>& options, const std::vector<std::string>& env)
    {
        return scenario.StartLoader(options, env).Wait(Millis(60000));
    }

    // GoogleTest builds a new fixture for each test, so no settings, logs or devices carry over
    // from one test to another.
    CScenario scenario;
};

TEST_F(WizardE2E, ProgramsTheDeviceAndClosesWithZero)
{
    const std::string firmware = scenario.MakeFirmware(5, 60);
    scenario.StartDevice({"--product", "5", "--expect", firmware});
    EXPECT_EQ(RunWizard({"-f" + firmware, "--closeafter=20", "-v"}, kOffscreen), 0)
        << scenario.Loader().Stderr();

    // Order is not checked and further lines are allowed, but each entry must equal a whole line
    // of its own; the "" therefore asks for an empty line in the log.
    EXPECT_THAT(scenario.VerboseLog(),
                IsSupersetOf({"Initial COM port open: success", "Please turn on the KT control.",
                              "Connected to control", "Programming KT control.", "",
                              "Arvena MPPT programming completed successfully",
                              "Your Arvena MPPT has now been upgraded."}));
    // The verbose file names the build and the image before the run's lines.
    const std::string version = std::string("quillon ") + QUILLON_VERSION + ", firmware SHA-256 " + Sha256Of(firmware);
    // Contains with a plain string compares whole lines, so the line may hold nothing beyond the
    // version and the hash. The hash comes from sha256sum and not from the wizard's own code.
    EXPECT_THAT(scenario.VerboseLog(), ::testing::Contains(version));
    const std::string summary = scenario.DeviceSummary();
    EXPECT_EQ(JsonField(summary, "image_matched"), "true") << summary;
    // The 60 is the record count given to MakeFirmware above; change both together.
    EXPECT_EQ(JsonField(summary, "records_accepted"), "60");

    const std::string settings = SettingsText(scenario);
    EXPECT_THAT(settings, HasSubstr("LastComPort=5"));
    EXPECT_THAT(settings, HasSubstr("PassthroughModbusAddress=0"));
    EXPECT_THAT(settings, HasSubstr("FirmwareFilename=" + firmware));
    // Only the key is checked, as the test fixes no value for the window's position.
    EXPECT_THAT(settings, HasSubstr("WindowPlacement="));
}

TEST_F(WizardE2E, ADeviceReportingAnErrorEndsWith127)
{
    const std::string firmware = scenario.MakeFirmware(5, 5);
    // The device still gets the right image to expect; only the status it reports at the end makes
    // this run fail. The 0x9A given here shows up in lower case in the log line below.
    scenario.StartDevice({"--product", "5", "--expect", firmware, "--final-status", "0x9A"});
    EXPECT_EQ(RunWizard({"-f" + firmware, "--closeafter=20"}, kOffscreen), 127)
        << scenario.Loader().Stderr();
    EXPECT_THAT(scenario.VerboseLog(),
                IsSupersetOf({"* Error: KT device programming was not successful (error 0x9a)",
                              "Unable to program the KT control.",
                              "Please restart the program and try again.",
                              "If the problem persists, contact Kestrana Technical Support."}));
    // The port is remembered even when programming fails.
    EXPECT_THAT(SettingsText(scenario), HasSubstr("LastComPort=5"));
}

TEST_F(WizardE2E, AFileThatFailsToLoadExitsWith3AndWritesNothing)
{
    // Nothing creates this file, and the scratch folder is new, so the path is certain not to
    // exist.
    const std::string missing = scenario.Dir() + "/missing.ktc";
    EXPECT_EQ(RunWizard({"-f" + missing}, kHeadless), 3);
    EXPECT_THAT(scenario.Loader().Stderr(), HasSubstr("Unable to open file '" + missing + "'."));
    // StartLoader only names this folder in the environment and does not create it. Its absence
    // shows that the wizard stopped before saving any settings.
    EXPECT_FALSE(std::filesystem::exists(scenario.Dir() + "/config"));
}

TEST_F(WizardE2E, WithoutADisplayHelpAndErrorsGoToStandardError)
{
    // Several runs share this scenario, and each replaces the loader object, so the standard error
    // checked is that of the latest run only.
    EXPECT_EQ(RunWizard({"-h"}, kHeadless), 0);
    EXPECT_THAT(scenario.Loader().Stderr(), HasSubstr(" Quillon <options>"));
    EXPECT_EQ(RunWizard({"--bogus"}, kHeadless), 2);
    EXPECT_THAT(scenario.Loader().Stderr(), HasSubstr("unknown arg --bogus"));
    EXPECT_THAT(scenario.Loader().Stderr(), HasSubstr("Usage:"));
    EXPECT_FALSE(std::filesystem::exists(scenario.Dir() + "/config"));

    // A display that cannot be reached counts as none.
    EXPECT_EQ(RunWizard({"-h"}, {"QT_QPA_PLATFORM=", "DISPLAY=:4999", "WAYLAND_DISPLAY="}), 0);
    EXPECT_THAT(scenario.Loader().Stderr(), HasSubstr(" Quillon <options>"));

    // Start-up goes as far as it can; the wizard itself needs a display.
    const std::string firmware = scenario.MakeFirmware(5, 5);
    // The firmware is valid here, so the run gets past the loading that ends with 3 for a missing
    // file, and past the argument check that ends with 2. No device is needed, since the run ends
    // before programming.
    EXPECT_EQ(RunWizard({"-f" + firmware}, kHeadless), 1);
    EXPECT_THAT(scenario.Loader().Stderr(), HasSubstr("no display"));
    EXPECT_THAT(scenario.Loader().Stdout(), Not(HasSubstr("Usage")));
}

}  // namespace
}  // namespace quillon::test
