// quillon.exe's pages, driven through the window system: which pages the
// command line leaves, their texts, LoadFile, SelectPort, and what ends early.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "TestSupport.h"
#include "ui/model/WizardTexts.h"
#include "ui/win/resource.h"
#include "WizardDriver.h"

namespace quillon::test {
namespace {

// Asked when the wizard is closed on the Connect page while a run is going on; the earlier pages
// close without it.
const char kCancelQuestion[] = "Are you sure you want to cancel the programming operation?";

// The settings live under one registry key of the current user, shared by all these tests and the
// wizards they start. They are cleared before and after each test, and two tests must not run at
// the same time.
class WizardPagesTest : public ::testing::Test {
protected:
    void SetUp() override { ClearSettings(); }
    void TearDown() override { ClearSettings(); }

    // A controller's firmware (Arvena) and a meter's (Arvena Meter).
    std::string Firmware(const std::string& name, uint32_t productId = 1)
    {
        // The header text returns on the LoadFile page as the file's description. productId picks
        // the device: 1 for the Arvena, 2 for the Arvena Meter, which makes SelectPort ask for an
        // address.
        return m_dir.Write(name, CFirmwareBuilder().Header("Test firmware " + name).Layout(3, 16, productId, 4)
                                     .Records(4, 16).Bytes());
    }

    // Next through the pages, recording them, up to Connect; then
    // the wizard is closed (a run is going on there: the question is answered Yes).
    std::vector<Page> WalkPages(CWizardProcess& wizard)
    {
        std::vector<Page> pages;
        // Five pages are the most there can be; the limit ends the walk if the wizard should go
        // round in circles.
        for (int i = 0; i < 6; ++i) {
            Page page = Page::None;
            CWizardProcess::WaitFor([&] {
                page = wizard.CurrentPageKind();
                // Next is only posted, so the old page can still be current for a moment.
                // Requiring a page different from the last keeps it from being recorded twice.
                return page != Page::None && (pages.empty() || page != pages.back());
            });
            // After a timeout the last page seen is recorded, possibly a repeated one or None, and
            // the caller's comparison then fails.
            pages.push_back(page);
            if (page == Page::Connect || page == Page::None)
                break;
            wizard.PressNext();
        }
        wizard.Close();
        EXPECT_EQ(wizard.AnswerNextBox(IDYES), kCancelQuestion);
        return pages;
    }

    CTempDir m_dir;
};

TEST_F(WizardPagesTest, TheCommandLineLeavesOutThePagesItAnswers)
{
    const std::string file = Firmware("fw.ktc");
    // A port with no device: the run searches until the wizard is closed.
    const std::string port = "-p29";
    // Any argument drops the two intro pages. Beyond that, a port drops SelectPort and a file
    // drops LoadFile, so with both only Connect is left.
    const struct {
        std::string arguments;
        std::vector<Page> pages;
    } cases[] = {
        {"", {Page::Intro1, Page::Intro2, Page::LoadFile, Page::SelectPort, Page::Connect}},
        {port, {Page::LoadFile, Page::Connect}},
        {"\"-f" + file + "\"", {Page::SelectPort, Page::Connect}},
        {"\"-f" + file + "\" " + port, {Page::Connect}},
    };
    for (const auto& c : cases) {
        ClearSettings();
        // With a remembered file and port, LoadFile and SelectPort can be left by Next with
        // nothing entered. They are written again for each case because every wizard stores
        // settings of its own.
        WriteSetting("FirmwareFilename", file);
        WriteSetting("LastComPort", 29);
        CWizardProcess wizard(c.arguments);
        const std::vector<Page> pages = WalkPages(wizard);
        std::vector<std::string> names, expected;
        for (Page page : pages)
            names.push_back(PageName(page));
        for (Page page : c.pages)
            expected.push_back(PageName(page));
        // Names are compared instead of enum values so that a failure prints readable pages.
        EXPECT_EQ(names, expected) << "arguments: " << c.arguments;
        // A run the operator cancels still ends with exit code 0.
        EXPECT_EQ(wizard.WaitForExit(), 0) << "arguments: " << c.arguments;
        DWORD stored = 0;
        EXPECT_TRUE(ReadSetting("LastComPort", stored));
        EXPECT_EQ(stored, 29u);
    }
}

// The pages' dialogs as quillon.exe holds them, each made under a hidden window.
class CPageDialogs {
public:
    // Loads the program as data: its resources can be read, but none of its code runs.
    CPageDialogs()
        : m_hModule(LoadLibraryExW(ProgramPath().c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)),
          m_hOwner(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr))
    {
        // A dialog cannot be created while the class of one of its controls is unregistered, so
        // the progress bar's class has to be registered first.
        const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
    }
    ~CPageDialogs()
    {
        DestroyWindow(m_hOwner);
        FreeLibrary(m_hModule);
    }
    CPageDialogs(const CPageDialogs&) = delete;
    CPageDialogs& operator=(const CPageDialogs&) = delete;

    // The dialog's caption, then the texts of its controls in their order
    // (controls without a text left out); nothing when it cannot be made.
    std::vector<std::string> Texts(int dialogId) const
    {
        // The dialog gets a procedure that handles nothing, so the texts are the resource's own,
        // before any program code could change them.
        const HWND dialog = CreateDialogParamW(m_hModule, MAKEINTRESOURCEW(dialogId), m_hOwner, Ignore, 0);
        if (dialog == nullptr)
            return {};
        std::vector<std::string> texts{Text(dialog)};
        // Child windows are created in the order of the template and are walked in that order, so
        // the expected lists follow the resource script.
        for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
            if (!Text(control).empty())
                texts.push_back(Text(control));
        }
        DestroyWindow(dialog);
        return texts;
    }

private:
    static INT_PTR CALLBACK Ignore(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
    static std::string Text(HWND window)
    {
        wchar_t text[1024] = {};
        // GetWindowText is enough here, unlike in the driver, because these windows belong to this
        // process.
        GetWindowTextW(window, text, 1024);
        return Narrow(text);
    }

    HMODULE m_hModule;
    HWND m_hOwner;
};

// The resource script takes every caption and text from the model's table,
// which the Qt pages show too: none of its own, none left out.
TEST_F(WizardPagesTest, PageResourcesShowTheModelsTextsAndNoOthers)
{
    const CPageDialogs dialogs;
    // Each row gives the caption first and then the controls' texts. Whole lists are compared, so
    // an additional, missing or misplaced text fails as well as a changed one.
    const struct {
        int dialogId;
        std::vector<std::string> texts;
    } pages[] = {
        {IDD_WIZINTRO1, {WIZ_INTRO_CAPTION, WIZ_INTRO1_WARNING1, WIZ_INTRO1_WARNING2}},
        {IDD_WIZINTRO2, {WIZ_INTRO_CAPTION, WIZ_INTRO2_PURPOSE, WIZ_INTRO2_NOTICE, WIZ_INTRO2_VERSION}},
        {IDD_WIZLOADFILE, {WIZ_LOADFILE_CAPTION, WIZ_LOADFILE_GROUP, WIZ_LOADFILE_PROMPT, WIZ_LOADFILE_BROWSE}},
        {IDD_WIZSELECTPORT,
         {WIZ_SELECTPORT_CAPTION, WIZ_SELECTPORT_PROMPT, WIZ_SELECTPORT_NOTE, WIZ_SELECTPORT_QUESTION,
          WIZ_SELECTPORT_METER_NOTE}},
        {IDD_WIZCONNECT, {WIZ_CONNECT_CAPTION, WIZ_CONNECT_HEADING, WIZ_CONNECT_STATUS}},
    };
    for (const auto& page : pages)
        EXPECT_EQ(dialogs.Texts(page.dialogId), page.texts) << "dialog " << page.dialogId;
}

TEST_F(WizardPagesTest, WelcomePagesShowTheirTextsAndTheVersion)
{
    CWizardProcess wizard("");
    // ASSERT and not EXPECT: the checks below read controls of this page and would mean nothing on
    // another.
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::Intro1; }));
    EXPECT_EQ(wizard.Text(wizard.Sheet()), "Welcome to Kestrana Firmware Update");
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this.
    EXPECT_EQ(wizard.ControlText(1011).rfind("WARNING: If attempts to upload firmware fail", 0), 0u);
    EXPECT_FALSE(wizard.Enabled(wizard.BackButton()));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(wizard.Sheet(), IDCANCEL)));
    wizard.PressNext();
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::Intro2; }));
    EXPECT_EQ(wizard.ControlText(1008), "v" QUILLON_VERSION);
    EXPECT_TRUE(wizard.Enabled(wizard.BackButton()));
    wizard.Close();
    // No question comes before the end here, because no run has started yet.
    EXPECT_EQ(wizard.WaitForExit(), 0);
    // The wizard ran: the settings and its placement are written.
    std::vector<BYTE> placement;
    EXPECT_TRUE(ReadSetting("WindowPlacement", placement));
    // The size of a WINDOWPLACEMENT: three 4-byte fields, two points of 8 bytes and a rectangle of
    // 16, 12 + 16 + 16 = 44.
    EXPECT_EQ(placement.size(), 44u);
}

TEST_F(WizardPagesTest, StoredPlacementIsAppliedAndPulledBackOntoTheScreen)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // One position on the screen that must be kept, one beyond the right edge and one above the
    // top, both of which must be moved.
    const struct {
        LONG left, top;
        bool kept;
    } cases[] = {{40, 30, true}, {screenWidth + 3000, 30, false}, {60, -2000, false}};
    for (const auto& c : cases) {
        ClearSettings();
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        placement.showCmd = SW_SHOWMINIMIZED;
        // The first case stores the rectangle 40, 30, 440, 330. Only its position is checked, as
        // the sheet does not take its size from here.
        placement.rcNormalPosition = {c.left, c.top, c.left + 400, c.top + 300};
        const auto* bytes = reinterpret_cast<const BYTE*>(&placement);
        WriteSetting("WindowPlacement", std::vector<BYTE>(bytes, bytes + sizeof placement));
        CWizardProcess wizard("");
        ASSERT_NE(wizard.Sheet(), nullptr);
        RECT shown{};
        GetWindowRect(wizard.Sheet(), &shown);
        if (c.kept) {
            EXPECT_EQ(shown.left, c.left);
            EXPECT_EQ(shown.top, c.top);
        } else {
            EXPECT_GE(shown.left, 0) << c.left << "," << c.top;
            EXPECT_GE(shown.top, 0) << c.left << "," << c.top;
            EXPECT_LE(shown.right, screenWidth) << c.left << "," << c.top;
            EXPECT_LE(shown.bottom, screenHeight) << c.left << "," << c.top;
        }
        // Stored minimised, shown normally: the operator sees the wizard.
        EXPECT_FALSE(IsIconic(wizard.Sheet()));
        wizard.Close();
        EXPECT_EQ(wizard.WaitForExit(), 0);
    }
}

// The sheet's size is its pages': a stored size, shrunk or grown, opens at it.
TEST_F(WizardPagesTest, StoredSizeOpensAtThePagesSize)
{
    // Runs one wizard from start to close and returns where its sheet stood. It uses EXPECT
    // because ASSERT returns without a value, which a function returning a RECT does not allow.
    const auto shownRect = [] {
        CWizardProcess wizard("");
        RECT shown{};
        EXPECT_NE(wizard.Sheet(), nullptr);
        GetWindowRect(wizard.Sheet(), &shown);
        wizard.Close();
        EXPECT_EQ(wizard.WaitForExit(), 0);
        return shown;
    };
    // Measured with no stored placement, this is the size the pages give the sheet. The run stores
    // a placement of its own, which the loop clears before each case.
    const RECT own = shownRect();
    // Stored sizes that are too low, almost nothing and too large. The first becomes the rectangle
    // 40, 30, 400, 80, yet the sheet must open at its own size with its corner at 40, 30.
    for (const SIZE stored : {SIZE{360, 50}, SIZE{1, 1}, SIZE{1500, 1100}}) {
        ClearSettings();
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = {40, 30, 40 + stored.cx, 30 + stored.cy};
        const auto* bytes = reinterpret_cast<const BYTE*>(&placement);
        WriteSetting("WindowPlacement", std::vector<BYTE>(bytes, bytes + sizeof placement));
        const RECT shown = shownRect();
        EXPECT_EQ(shown.left, 40) << stored.cx << "x" << stored.cy;
        EXPECT_EQ(shown.top, 30) << stored.cx << "x" << stored.cy;
        EXPECT_EQ(shown.right - shown.left, own.right - own.left) << stored.cx << "x" << stored.cy;
        EXPECT_EQ(shown.bottom - shown.top, own.bottom - own.top) << stored.cx << "x" << stored.cy;
    }
}

TEST_F(WizardPagesTest, LoadFilePageLoadsTheRememberedFile)
{
    const std::string file = Firmware("remembered.ktc");
    WriteSetting("FirmwareFilename", file);
    // The port on the command line leaves LoadFile as the first page, and Connect follows it
    // directly.
    CWizardProcess wizard("-p29");
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::LoadFile; }));
    EXPECT_EQ(wizard.Text(wizard.Sheet()), "Step 1 - Choose KT Firmware File");
    EXPECT_EQ(wizard.ControlText(1005), file);
    EXPECT_TRUE(wizard.Visible(1002));
    EXPECT_EQ(wizard.ControlText(1002), "Test firmware remembered.ktc");
    // What is typed is only the file dialog's starting name.
    wizard.Type(1005, "C:\\nowhere.ktc");
    wizard.PressNext();
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::Connect; }));
    wizard.Close();
    EXPECT_EQ(wizard.AnswerNextBox(IDYES), kCancelQuestion);
    EXPECT_EQ(wizard.WaitForExit(), 0);
    std::string stored;
    EXPECT_TRUE(ReadSetting("FirmwareFilename", stored));
    // The file that was loaded is stored, not the path typed over it.
    EXPECT_EQ(stored, file);
}

// A remembered file that cannot be loaded does not end the wizard: it is reported, the page starts
// empty and the setting is emptied.
TEST_F(WizardPagesTest, LoadFilePageDropsABrokenRememberedFileAndRefusesNext)
{
    const std::string broken = m_dir.Write("broken.ktc", {'n', 'o'});
    WriteSetting("FirmwareFilename", broken);
    CWizardProcess wizard("-p29");
    // The error box comes without any action by the test and has to be answered before the page is
    // examined.
    const std::string text = wizard.AnswerNextBox(IDOK);
    EXPECT_EQ(text.rfind("Unable to load file '" + broken + "'.", 0), 0u) << text;
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::LoadFile; }));
    EXPECT_EQ(wizard.ControlText(1005), "");
    EXPECT_FALSE(wizard.Visible(1002));
    wizard.PressNext();
    EXPECT_EQ(wizard.AnswerNextBox(IDOK), "You must select a valid firmware file");
    // The refused Next leaves the wizard on the same page, and since no run has started, closing
    // it asks nothing.
    EXPECT_EQ(wizard.CurrentPageKind(), Page::LoadFile);
    wizard.Close();
    EXPECT_EQ(wizard.WaitForExit(), 0);
    // Starts with a text the wizard would not store, so the empty string below must really have
    // come from the registry.
    std::string stored = "unchanged";
    EXPECT_TRUE(ReadSetting("FirmwareFilename", stored));
    EXPECT_EQ(stored, "");
}

// The same two-byte file as in the test before, but named on the command line: here the error ends
// the program, with no page shown and nothing stored.
TEST_F(WizardPagesTest, BrokenFileOnTheCommandLineEndsWithExitCode3AndNoSettings)
{
    const std::string broken = m_dir.Write("broken.ktc", {'n', 'o'});
    CWizardProcess wizard("\"-f" + broken + "\" -p29");
    const std::string text = wizard.AnswerNextBox(IDOK);
    EXPECT_EQ(text.rfind("Unable to load file '" + broken + "'.", 0), 0u) << text;
    EXPECT_EQ(wizard.WaitForExit(), 3);
    EXPECT_FALSE(AnySettings());
}

TEST_F(WizardPagesTest, HelpAndCommandLineErrorsAreMessageBoxes)
{
    {
        // The blocks end each wizard before the next one starts. Help exits with 0, a wrong
        // command line with 2.
        CWizardProcess wizard("-h");
        const std::string usage = wizard.AnswerNextBox(IDOK);
        EXPECT_NE(usage.find("-f"), std::string::npos) << usage;
        EXPECT_EQ(wizard.WaitForExit(), 0);
    }
    {
        CWizardProcess wizard("--frobnicate");
        EXPECT_EQ(wizard.AnswerNextBox(IDOK), "unknown arg --frobnicate");
        // An unknown argument brings two boxes, first the error and then the usage, and the
        // process ends only after the second.
        const std::string usage = wizard.AnswerNextBox(IDOK);
        EXPECT_NE(usage.find("-f"), std::string::npos) << usage;
        EXPECT_EQ(wizard.WaitForExit(), 2);
    }
    {
        CWizardProcess wizard("--baud=0");
        EXPECT_EQ(wizard.AnswerNextBox(IDOK).rfind("Error: invalid baud rate", 0), 0u);
        EXPECT_EQ(wizard.WaitForExit(), 2);
    }
    // Checked once for all three runs: none of them may have left a setting.
    EXPECT_FALSE(AnySettings());
}

// Installed ports as the registry's device tree lists them; Wine's own has none.
class CRegisteredPorts {
public:
    CRegisteredPorts()
    {
        Add(L"ADAPTER\\0", L"COM41", L"Quillon Test Adapter (COM41)");
        Add(L"BLUETOOTH\\0", L"COM3", L"Quillon Test Bluetooth (COM3)");
    }
    // Removes the whole test branch, also when an assertion leaves the test early, since the
    // object lives on the test's stack. Both writing and deleting need write access to
    // HKEY_LOCAL_MACHINE.
    ~CRegisteredPorts() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRoot); }
    CRegisteredPorts(const CRegisteredPorts&) = delete;
    CRegisteredPorts& operator=(const CRegisteredPorts&) = delete;

private:
    static constexpr const wchar_t* kRoot = L"SYSTEM\\CurrentControlSet\\Enum\\QUILLONWIZARD";

    static void Add(const std::wstring& device, const std::wstring& port, const std::wstring& friendly)
    {
        HKEY key = nullptr;
        const std::wstring path = std::wstring(kRoot) + L"\\" + device;
        // A failed ASSERT returns from Add alone: the test is marked as failed, but the
        // constructor goes on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The device key gets its class, the port's name and the friendly name, which is the text
        // the combo box shows for it.
        for (const auto& [name, value] : {std::pair<const wchar_t*, std::wstring>{L"Class", L"Ports"},
                                          {L"PortName", port}, {L"FriendlyName", friendly}})
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
};

// Installed ports and the device servers' ports of the Ports key beside
// MainWindow, the latter by their friendly names (the port's name when none)
// and URLs, shown in full.
TEST_F(WizardPagesTest, SelectPortPageListsFoundPortsThenTheRest)
{
    const CRegisteredPorts ports;
    // The URL ends at the first space and the rest is the friendly name, commas and spaces
    // included. The entry below has no name, so its port's name is shown instead.
    WritePortsEntry("COM42", "rfc2217://line-3.example:4001 Line 3, left");
    WritePortsEntry("COM5", "socket://127.0.0.1:9");
    WriteSetting("LastComPort", 42);
    CWizardProcess wizard("\"-f" + Firmware("fw.ktc") + "\"");
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::SelectPort; }));
    EXPECT_EQ(wizard.Text(wizard.Sheet()), "Step 2 - Choose COM Port");
    EXPECT_EQ(wizard.ControlText(1016), "Please &select the serial port to which the Arvena is connected.");
    const std::vector<std::string> items = wizard.ComboItems(1003);
    // Four found ports and COM1 to COM30 without COM3 and COM5, which are already among the found:
    // 4 + 30 - 2 = 32.
    ASSERT_EQ(items.size(), 32u);
    // Found ports sorted by their names, then COM1 to COM30 not found.
    EXPECT_EQ(items[0], "Quillon Test Bluetooth (COM3)");
    // The names are compared as text, not by number, so COM41 and COM42 come before COM5.
    EXPECT_EQ(items[1], "Quillon Test Adapter (COM41)");
    EXPECT_EQ(items[2], "Line 3, left (rfc2217://line-3.example:4001)");
    EXPECT_EQ(items[3], "COM5 (socket://127.0.0.1:9)");
    EXPECT_EQ(items[4], "COM1");
    EXPECT_EQ(items[5], "COM2");
    EXPECT_EQ(items[6], "COM4");
    EXPECT_EQ(items[7], "COM6");
    EXPECT_EQ(items.back(), "COM30");
    // LastComPort is 42, and COM42 stands at index 2.
    EXPECT_EQ(wizard.ComboSelection(1003), 2);
    // The longest entry of the list; if it fits, the others should too.
    EXPECT_TRUE(wizard.ComboFitsText(1003, items[2]));
    // Not a meter: no address asked.
    EXPECT_FALSE(wizard.Visible(1018));
    EXPECT_FALSE(wizard.Visible(1020));
    // Index 31 is the last of the 32 entries, COM30, so 30 is the number expected in the settings
    // below.
    wizard.ChooseComboItem(1003, 31);
    wizard.PressNext();
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::Connect; }));
    wizard.Close();
    EXPECT_EQ(wizard.AnswerNextBox(IDYES), kCancelQuestion);
    EXPECT_EQ(wizard.WaitForExit(), 0);
    DWORD stored = 0;
    EXPECT_TRUE(ReadSetting("LastComPort", stored));
    EXPECT_EQ(stored, 30u);
}

TEST_F(WizardPagesTest, MeterAddressIsRefusedOutside1To247)
{
    const std::string range = "Error: Modbus control address must be a number between 1 and 247, inclusive.";
    // Product id 2 makes this a meter's file, and the address field and its note appear on
    // SelectPort.
    CWizardProcess wizard("\"-f" + Firmware("meter.ktc", 2) + "\"");
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.CurrentPageKind() == Page::SelectPort; }));
    EXPECT_TRUE(wizard.Visible(1018));
    EXPECT_TRUE(wizard.Visible(1019));
    EXPECT_EQ(wizard.ControlText(1018), "1");
    EXPECT_NE(wizard.ControlText(1020).find("The Arvena Meter should be disconnected"), std::string::npos);
    // With no port found, the list starts at COM1 and index 28 is COM29.
    wizard.ChooseComboItem(1003, 28);
    // The numbers just below and just above the range, and an empty field. Each refusal must leave
    // the page in place, so the next value can be typed into the same field.
    for (const char* refused : {"0", "248", ""}) {
        wizard.Type(1018, refused);
        wizard.PressNext();
        EXPECT_EQ(wizard.AnswerNextBox(IDOK), range) << "'" << refused << "'";
        EXPECT_EQ(wizard.CurrentPageKind(), Page::SelectPort);
    }
    // The upper limit itself is accepted.
    wizard.Type(1018, "247");
    wizard.PressNext();
    // No controller answers the pass-through request on that port: the run fails.
    ASSERT_TRUE(CWizardProcess::WaitFor(
        [&] { return wizard.Text(wizard.Sheet()) == "Step 5 - Arvena Meter Update Failed"; }));
    // The title alone does not show that Finish can be pressed, so the button's state is awaited
    // separately.
    ASSERT_TRUE(CWizardProcess::WaitFor([&] { return wizard.Enabled(wizard.FinishButton()); }));
    wizard.PressFinish();
    // A failed run gives its own exit code, unlike a cancelled one, which ends with 0.
    EXPECT_EQ(wizard.WaitForExit(), 127);
    DWORD address = 0;
    EXPECT_TRUE(ReadSetting("PassthroughModbusAddress", address));
    // The accepted address is stored even though the update failed.
    EXPECT_EQ(address, 247u);
}

}  // namespace
}  // namespace quillon::test
