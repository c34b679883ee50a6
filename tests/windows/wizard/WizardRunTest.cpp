// quillon.exe programming the simulated device through a com<n> link: the
// run's states as the Connect page shows them, the cancel question, closing
// after the outcome. scripts/lib/windows-e2e.sh starts the device for each case
// and names it: QUILLON_TEST_PORT (the COM number) and QUILLON_TEST_SAMPLE
// (the firmware file the device expects, product 5); with QUILLON_TEST_URL
// the port is the device server's in front of the device, named in the Ports
// key.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "WizardDriver.h"

#include <commctrl.h>

namespace quillon::test {
namespace {

const char kProduct[] = "Arvena MPPT";

class WizardRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* port = std::getenv("QUILLON_TEST_PORT");
        const char* sample = std::getenv("QUILLON_TEST_SAMPLE");
        if (port == nullptr || sample == nullptr)
            GTEST_SKIP() << "needs a simulated device (scripts/lib/windows-e2e.sh starts one)";
        m_strPort = port;
        m_strSample = sample;
        ClearSettings();
        if (const char* url = std::getenv("QUILLON_TEST_URL"))
            WritePortsEntry("COM" + m_strPort, std::string(url) + " Line " + m_strPort);
    }

    std::string Arguments(const std::string& extra = "") const
    {
        return "\"-f" + m_strSample + "\" -p" + m_strPort + " " + extra;
    }
    std::string Suffix() const { return " (COM" + m_strPort + ")"; }
    static bool TitleIs(CWizardProcess& wizard, const std::string& title)
    {
        return CWizardProcess::WaitFor([&] { return wizard.Text(wizard.Sheet()) == title; }, 120);
    }

    std::string m_strPort;
    std::string m_strSample;
};

TEST_F(WizardRunTest, SuccessfulUpdate)
{
    CWizardProcess wizard(Arguments("-v"));
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::Connect; }));
    EXPECT_TRUE(wizard.Visible(1007));  // -v shows the log
    ASSERT_TRUE(TitleIs(wizard, std::string("Step 5 - ") + kProduct + " Updated Successfully" + Suffix()));
    EXPECT_EQ(wizard.ControlText(1010), kProduct + Suffix() + " updated successfully");
    EXPECT_EQ(wizard.ControlText(1013),
              "Important: Remember to turn product off and then back on to resume normal operation.");
    EXPECT_TRUE(wizard.Visible(1015));
    EXPECT_FALSE(wizard.Visible(1014));
    EXPECT_FALSE(wizard.Visible(1006));
    const std::vector<std::string> log = wizard.ListItems(1007);
    EXPECT_NE(std::find(log.begin(), log.end(), std::string("Your ") + kProduct + " has now been upgraded."),
              log.end());
    // The context menu's one command copies every line, CR LF between them.
    EXPECT_EQ(wizard.CopyLogByContextMenu(1007), log);
    ASSERT_TRUE(CWizardProcess::WaitFor([&] {
        return IsWindowVisible(wizard.FinishButton()) && wizard.Enabled(wizard.FinishButton());
    }));
    EXPECT_EQ(wizard.Text(wizard.FinishButton()), "E&xit");
    EXPECT_FALSE(wizard.Enabled(wizard.BackButton()));
    wizard.PressFinish();
    EXPECT_EQ(wizard.WaitForExit(), 0);

    DWORD port = 0;
    DWORD address = 99;
    std::string file;
    std::vector<BYTE> placement;
    EXPECT_TRUE(ReadSetting("LastComPort", port));
    EXPECT_EQ(std::to_string(port), m_strPort);
    EXPECT_TRUE(ReadSetting("PassthroughModbusAddress", address));
    EXPECT_EQ(address, 0u);
    EXPECT_TRUE(ReadSetting("FirmwareFilename", file));
    EXPECT_EQ(file, m_strSample);
    ASSERT_TRUE(ReadSetting("WindowPlacement", placement));
    ASSERT_EQ(placement.size(), 44u);
    EXPECT_EQ(placement[0], 44);
}

TEST_F(WizardRunTest, DeviceReportsFailure)
{
    CWizardProcess wizard(Arguments());
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::Connect; }));
    // Without -v the log stays hidden.
    EXPECT_FALSE(wizard.Visible(1007));
    ASSERT_TRUE(TitleIs(wizard, std::string("Step 5 - ") + kProduct + " Update Failed" + Suffix()));
    EXPECT_EQ(wizard.ControlText(1010), kProduct + Suffix() + " update failed!");
    EXPECT_EQ(wizard.ControlText(1013), "Please turn off product, check cable connections, and try again.");
    EXPECT_TRUE(wizard.Visible(1014));
    EXPECT_FALSE(wizard.Visible(1015));
    EXPECT_FALSE(wizard.Visible(1006));
    const std::vector<std::string> log = wizard.ListItems(1007);
    EXPECT_NE(std::find(log.begin(), log.end(), "If the problem persists, contact Kestrana Technical Support."),
              log.end());
    // Without -v the reason stands under the status line.
    EXPECT_TRUE(wizard.Visible(1021));
    EXPECT_NE(wizard.ControlText(1021), "");
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.Enabled(wizard.FinishButton()); }));
    wizard.PressFinish();
    EXPECT_EQ(wizard.WaitForExit(), 127);
}

// With -v the failure's picture stands beside the log and covers none of its
// lines. scripts/lib/windows-e2e.sh runs it at 96 and at 192 dpi
// (QUILLON_TEST_DPI, Wine's LogPixels), the device ending with a failure.
TEST_F(WizardRunTest, VerboseFailureShowsThePictureBesideTheLog)
{
    if (const char* dpi = std::getenv("QUILLON_TEST_DPI")) {
        const HDC screen = GetDC(nullptr);
        EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), std::atoi(dpi));
        ReleaseDC(nullptr, screen);
    }
    CWizardProcess wizard(Arguments("-v"));
    ASSERT_TRUE(TitleIs(wizard, std::string("Step 5 - ") + kProduct + " Update Failed" + Suffix()));
    ASSERT_TRUE(wizard.Visible(1007));
    ASSERT_TRUE(wizard.Visible(1014));
    RECT log{};
    RECT picture{};
    RECT page{};
    GetWindowRect(wizard.Control(1007), &log);
    GetWindowRect(wizard.Control(1014), &picture);
    GetWindowRect(wizard.CurrentPage(), &page);
    RECT common{};
    EXPECT_FALSE(IntersectRect(&common, &log, &picture))
        << "log " << log.left << "," << log.top << "-" << log.right << "," << log.bottom << " picture "
        << picture.left << "," << picture.top << "-" << picture.right << "," << picture.bottom;
    // Side by side on the page, the list keeping most of the width.
    EXPECT_GE(picture.left, log.right);
    EXPECT_GE(picture.top, log.top);
    EXPECT_LE(picture.bottom, log.bottom);
    EXPECT_LE(picture.right, page.right);
    EXPECT_GT(log.right - log.left, 2 * (picture.right - picture.left));
    const std::vector<std::string> lines = wizard.ListItems(1007);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Unable to program the KT control."), lines.end());
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.Enabled(wizard.FinishButton()); }));
    wizard.PressFinish();
    EXPECT_EQ(wizard.WaitForExit(), 127);
}

TEST_F(WizardRunTest, CancelDuringTheTransferAsksFirst)
{
    CWizardProcess wizard(Arguments());
    ASSERT_TRUE(TitleIs(wizard, std::string("Step 4 - Updating ") + kProduct + Suffix()));
    EXPECT_EQ(wizard.ControlText(1010), std::string("Updating ") + kProduct);
    EXPECT_EQ(wizard.ControlText(1013).rfind("This will take approximately ", 0), 0u);
    EXPECT_FALSE(wizard.Enabled(wizard.BackButton()));
    EXPECT_FALSE(wizard.Enabled(wizard.NextButton()));
    const auto progress = [&] { return SendMessageW(wizard.Control(1006), PBM_GETPOS, 0, 0); };

    wizard.Close();
    EXPECT_EQ(wizard.AnswerNextBox(IDNO), "Are you sure you want to cancel the programming operation?");
    // No: the transfer goes on.
    const LRESULT before = progress();
    EXPECT_TRUE(CWizardProcess::WaitFor([&] { return progress() > before; }));
    EXPECT_TRUE(wizard.Running());

    wizard.Close();
    EXPECT_EQ(wizard.AnswerNextBox(IDYES), "Are you sure you want to cancel the programming operation?");
    // Yes: the run is stopped and the exit code left as it was.
    EXPECT_EQ(wizard.WaitForExit(), 0);
}

// No device behind the port: while the search goes on, the reason line names
// the port and the system's reason, above the status line; the page's own
// texts stay as they are.
TEST_F(WizardRunTest, APortThatWillNotOpenIsNamedWhileConnecting)
{
    CWizardProcess wizard(Arguments());
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::Connect; }));
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.Visible(1021); }));
    const std::string reason = wizard.ControlText(1021);
    // The port is its own device name on Windows: said once.
    EXPECT_EQ(reason.rfind("* Error: COM" + m_strPort + ": ", 0), 0u) << reason;
    EXPECT_EQ(wizard.ControlText(1010), std::string("Please turn on the ") + kProduct + " now." + Suffix());
    EXPECT_EQ(wizard.ControlText(1013), "Attempting to connect to the KT control...");
    EXPECT_TRUE(wizard.Visible(1006));
    RECT shown{};
    RECT status{};
    GetWindowRect(wizard.Control(1021), &shown);
    GetWindowRect(wizard.Control(1013), &status);
    EXPECT_LE(shown.bottom, status.top);
    wizard.Close();
    EXPECT_EQ(wizard.AnswerNextBox(IDYES), "Are you sure you want to cancel the programming operation?");
    EXPECT_EQ(wizard.WaitForExit(), 0);
}

TEST_F(WizardRunTest, CloseAfterEndsTheWizardWithTheOutcome)
{
    CWizardProcess wizard(Arguments("--closeafter=60"));
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::Connect; }));
    // No interaction at all: the wizard closes itself with the run's exit code.
    EXPECT_EQ(wizard.WaitForExit(120), 0);
}

}  // namespace
}  // namespace quillon::test
