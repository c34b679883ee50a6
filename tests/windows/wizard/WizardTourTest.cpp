// Pictures of every page and of the Connect page after a run, for the
// documentation (scripts/windows-screenshot.sh runs it on an X server, with a
// device on QUILLON_TEST_PORT, and one that fails on QUILLON_TEST_FAILING_PORT;
// skipped elsewhere). Each picture is the wizard's window as the screen shows
// it, saved as a 24-bit bitmap.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "WizardDriver.h"

namespace quillon::test {
namespace {

void SaveWindowPicture(HWND window, const std::string& path)
{
    RECT area{};
    GetWindowRect(window, &area);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD size = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                          sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), size);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

class WizardTourTest : public ::testing::Test {
protected:
    // The pictures' folder, the firmware and the port named by the variable,
    // as the script gives them; false when one is missing.
    bool Given(const char* portVariable)
    {
        const char* folder = std::getenv("QUILLON_TOUR_DIR");
        const char* port = std::getenv(portVariable);
        const char* sample = std::getenv("QUILLON_TEST_SAMPLE");
        if (folder == nullptr || port == nullptr || sample == nullptr)
            return false;
        m_strFolder = folder;
        m_strPort = port;
        m_strSample = sample;
        ClearSettings();
        return true;
    }

    // The page has drawn itself once the sheet has nothing left to paint.
    void Save(CWizardProcess& wizard, const std::string& name) const
    {
        Sleep(1500);
        SaveWindowPicture(wizard.Sheet(), m_strFolder + "\\" + name + ".bmp");
    }

    std::string m_strFolder;
    std::string m_strPort;
    std::string m_strSample;
};

const char kOnlyForTheScript[] = "takes pictures for scripts/windows-screenshot.sh";

TEST_F(WizardTourTest, PicturesOfEveryPage)
{
    if (!Given("QUILLON_TEST_PORT"))
        GTEST_SKIP() << kOnlyForTheScript;
    WriteSetting("FirmwareFilename", m_strSample);
    WriteSetting("LastComPort", static_cast<DWORD>(std::atoi(m_strPort.c_str())));
    CWizardProcess wizard("-v");
    const auto picture = [&](Page page, const std::string& name) {
        ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == page; }));
        Save(wizard, name);
    };
    picture(Page::Intro1, "warnings");
    wizard.PressNext();
    picture(Page::Intro2, "welcome");
    wizard.PressNext();
    picture(Page::LoadFile, "file");
    wizard.PressNext();
    picture(Page::SelectPort, "port");
    wizard.PressNext();
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.Enabled(wizard.FinishButton()); }, 120));
    picture(Page::Connect, "update");
    wizard.PressFinish();
    EXPECT_EQ(wizard.WaitForExit(), 0);
}

// A failed run with -v: the log and, beside it, the failure's picture.
TEST_F(WizardTourTest, PictureOfAVerboseFailure)
{
    if (!Given("QUILLON_TEST_FAILING_PORT"))
        GTEST_SKIP() << kOnlyForTheScript;
    CWizardProcess wizard("-v \"-f" + m_strSample + "\" -p" + m_strPort);
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.Enabled(wizard.FinishButton()); }, 120));
    Save(wizard, "verbose-failure");
    wizard.PressFinish();
    EXPECT_EQ(wizard.WaitForExit(), 127);
}

// The Connect page while the run searches on a port with nothing behind it
// (QUILLON_TEST_MISSING_PORT): the reason line names it.
TEST_F(WizardTourTest, PictureOfAPortThatWillNotOpen)
{
    if (!Given("QUILLON_TEST_MISSING_PORT"))
        GTEST_SKIP() << kOnlyForTheScript;
    CWizardProcess wizard("\"-f" + m_strSample + "\" -p" + m_strPort);
    ASSERT_TRUE(
        CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::Connect && wizard.Visible(1021); }));
    Save(wizard, "missing-port");
    wizard.Close();
    wizard.AnswerNextBox(IDYES);
    EXPECT_EQ(wizard.WaitForExit(), 0);
}

}  // namespace
}  // namespace quillon::test
