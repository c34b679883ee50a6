/*
 * Starts quillon.exe as a separate process, works it through window messages, and writes and reads
 * its registry settings directly. A control is reached in steps: the process id gives the visible
 * dialogs, one of these is the property sheet, the sheet names its current page, and the page
 * holds the control. The sheet's handle is kept between calls and looked up again once the window
 * is gone. The wizard sends nothing back, so results are awaited by polling. Texts are UTF-8 on
 * the tests' side and UTF-16 towards Windows, converted by Narrow and Widen.
 */
#include "WizardDriver.h"

#include <commctrl.h>
#include <prsht.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace quillon::test {

namespace {

std::wstring ClassName(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Carries the wanted process id into the EnumWindows callback and the matching windows out of it,
// through the one LPARAM that callback gets.
struct DialogSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM lParam)
{
    auto& search = *reinterpret_cast<DialogSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // #32770 is the system's window class for dialogs, which property sheets and message boxes
    // share; telling the two apart is left to the callers. Hidden dialogs are passed over.
    if (owner == search.processId && IsWindowVisible(window) && ClassName(window) == L"#32770")
        search.found.push_back(window);
    // FALSE would end the enumeration at the first window.
    return TRUE;
}

// A message box holds its text in the static 0xFFFF; a property sheet its pages.
bool IsMessageBox(HWND window)
{
    return GetDlgItem(window, 0xFFFF) != nullptr && SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0) == 0;
}

// Creates the key when it is missing, so a setting can be written straight after ClearSettings.
// The caller closes the key; null means it could not be opened.
HKEY OpenSettings(REGSAM access, const wchar_t* group = L"MainWindow")
{
    HKEY key = nullptr;
    const std::wstring path = std::wstring(kSettingsKey) + L"\\" + group;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Writes a string value and closes the key.
void WriteString(HKEY key, const std::string& name, const std::string& value)
{
    const std::wstring wide = Widen(value);
    // REG_SZ data is counted in bytes with its terminator: "ab" is (2 + 1) * 2 = 6 bytes.
    RegSetValueExW(key, Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                   static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Opens the key without creating it, so that reading leaves no trace in the registry. A missing
// key, a missing value and a value of another type all give false.
bool ReadRaw(const std::string& name, DWORD type, std::vector<BYTE>& bytes)
{
    HKEY key = nullptr;
    const std::wstring path = std::wstring(kSettingsKey) + L"\\MainWindow";
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD actual = 0;
    DWORD size = 0;
    const std::wstring wide = Widen(name);
    // The first query passes no buffer and fetches just the type and the size in bytes.
    bool ok = RegQueryValueExW(key, wide.c_str(), nullptr, &actual, nullptr, &size) == ERROR_SUCCESS &&
              actual == type;
    if (ok) {
        bytes.resize(size);
        ok = RegQueryValueExW(key, wide.c_str(), nullptr, nullptr, bytes.data(), &size) == ERROR_SUCCESS;
        // The second query sets size to what it really delivered, which the vector must match.
        bytes.resize(size);
    }
    RegCloseKey(key);
    return ok;
}

// The texts of a combo box's or a list box's items, by the box's own count,
// length and text messages.
std::vector<std::string> ItemTexts(HWND box, UINT countMessage, UINT lengthMessage, UINT textMessage)
{
    std::vector<std::string> items;
    const LRESULT count = SendMessageW(box, countMessage, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(box, lengthMessage, static_cast<WPARAM>(i), 0);
        // The length messages leave out the terminator, but the text messages write it, hence one
        // more character. A negative length is the controls' error result and counts as 0.
        std::wstring text(static_cast<size_t>(length < 0 ? 0 : length) + 1, L'\0');
        SendMessageW(box, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        items.push_back(Narrow(text.c_str()));
    }
    return items;
}

}  // namespace

// Converts to UTF-8 in two passes, one for the size and one for the bytes. Empty text returns
// early because the conversion treats a length of 0 as an error. With the length given explicitly,
// no terminator ends up in the result.
std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
    return narrow;
}

// The reverse of Narrow, with the same two passes and the same early return for empty text.
std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::wstring ProgramPath()
{
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path(own, length);
    // Keeps the directory with its last separator: C:\out\tests.exe becomes C:\out\quillon.exe.
    // Without a separator, npos + 1 wraps to 0 and the bare file name is left.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"quillon.exe";
}

const char* PageName(Page page)
{
    switch (page) {
    case Page::None: return "none";
    case Page::Intro1: return "Intro1";
    case Page::Intro2: return "Intro2";
    case Page::LoadFile: return "LoadFile";
    case Page::SelectPort: return "SelectPort";
    case Page::Connect: return "Connect";
    }
    return "?";
}

CWizardProcess::CWizardProcess(const std::string& arguments)
{
    // The path is quoted because it may contain spaces; the arguments follow as given, so a caller
    // quotes its own. CreateProcessW may write into the command line, which is why it gets the
    // string's own buffer and not a constant.
    std::wstring line = L"\"" + ProgramPath() + L"\" " + Widen(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_process))
        throw std::runtime_error("quillon.exe could not be started");
}

// Ends a wizard that a failed assertion left open, so that it does not run on into the next test.
CWizardProcess::~CWizardProcess()
{
    if (Running()) {
        TerminateProcess(m_process.hProcess, 99);
        // TerminateProcess only starts the ending; the wait lets the process be gone before the
        // handles are closed.
        WaitForSingleObject(m_process.hProcess, 10000);
    }
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
}

bool CWizardProcess::Running() const
{
    // A timeout of 0 asks for the state without waiting; a process that has not ended reports a
    // timeout.
    return WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

int CWizardProcess::WaitForExit(int seconds)
{
    if (WaitForSingleObject(m_process.hProcess, static_cast<DWORD>(seconds) * 1000) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return static_cast<int>(code);
}

// Tests the condition before looking at the clock, so it is evaluated at least once even with 0
// seconds. Time spent inside the condition counts too, and a slow one can overrun the limit.
bool CWizardProcess::WaitFor(const std::function<bool()>& condition, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::vector<HWND> CWizardProcess::TopLevelDialogs() const
{
    DialogSearch search{m_process.dwProcessId, {}};
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND CWizardProcess::Sheet(int seconds)
{
    // A handle outlives its window, so the kept one is used only while IsWindow confirms it.
    if (m_hSheet != nullptr && IsWindow(m_hSheet))
        return m_hSheet;
    m_hSheet = nullptr;
    WaitFor([&] {
        for (HWND window : TopLevelDialogs()) {
            // Only a property sheet answers this message with a page; a message box returns 0. The
            // message carries no pointers, which lets it work across processes.
            if (SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0) != 0)
                m_hSheet = window;
        }
        // An ended process can show no more windows, so the wait stops early and null is returned.
        return m_hSheet != nullptr || !Running();
    }, seconds);
    return m_hSheet;
}

// Looks afresh on each call and keeps no handle, since each message box is a new window. Like
// Sheet, it gives up as soon as the process has ended.
HWND CWizardProcess::MessageBoxWindow(int seconds)
{
    HWND box = nullptr;
    WaitFor([&] {
        for (HWND window : TopLevelDialogs()) {
            if (IsMessageBox(window))
                box = window;
        }
        return box != nullptr || !Running();
    }, seconds);
    return box;
}

std::string CWizardProcess::MessageBoxText(HWND box) const
{
    return Text(GetDlgItem(box, 0xFFFF));
}

void CWizardProcess::Answer(HWND box, int button)
{
    SendMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
    // Waiting for the box to go keeps a following MessageBoxWindow from finding this one again.
    // After 10 seconds it returns all the same.
    WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10);
}

// A box that does not come yields a fixed text instead of an error, so a comparison in the test
// fails and shows what was missing.
std::string CWizardProcess::AnswerNextBox(int button, int seconds)
{
    HWND box = MessageBoxWindow(seconds);
    if (box == nullptr)
        return "(no message box)";
    const std::string text = MessageBoxText(box);
    Answer(box, button);
    return text;
}

HWND CWizardProcess::CurrentPage()
{
    HWND sheet = Sheet();
    return sheet == nullptr ? nullptr : reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

Page CWizardProcess::CurrentPageKind()
{
    HWND page = CurrentPage();
    if (page == nullptr)
        return Page::None;
    // A page is recognised by a control id found on no other page: when 1005 exists on the current
    // page, it is LoadFile. The order of the marks therefore does not matter.
    const struct {
        int control;
        Page page;
    } marks[] = {{1011, Page::Intro1}, {1008, Page::Intro2}, {1005, Page::LoadFile},
                 {1003, Page::SelectPort}, {1007, Page::Connect}};
    for (const auto& mark : marks) {
        if (GetDlgItem(page, mark.control) != nullptr)
            return mark.page;
    }
    return Page::None;
}

// Searches the current page alone, so an id from another page gives null. The sheet's own buttons
// are not found here, as they are children of the sheet.
HWND CWizardProcess::Control(int id)
{
    return GetDlgItem(CurrentPage(), id);
}

std::string CWizardProcess::Text(HWND window) const
{
    wchar_t text[4096] = {};
    // WM_GETTEXT crosses processes; GetWindowText would not read a control's text.
    SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
    return Narrow(text);
}

void CWizardProcess::PressNext()
{
    // Posted, not sent: the wizard may answer Next with a message box, and a sent message could
    // then block until someone closed it. The page may still be the old one on return, so callers
    // poll for the new one.
    PostMessageW(Sheet(), PSM_PRESSBUTTON, PSBTN_NEXT, 0);
}

void CWizardProcess::PressFinish()
{
    PostMessageW(Sheet(), PSM_PRESSBUTTON, PSBTN_FINISH, 0);
}

void CWizardProcess::Close()
{
    PostMessageW(Sheet(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CWizardProcess::Type(int id, const std::string& text)
{
    const std::wstring wide = Widen(text);
    // Replaces the whole text in one step; no keystrokes are sent.
    SendMessageW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

std::vector<std::string> CWizardProcess::ComboItems(int id)
{
    return ItemTexts(Control(id), CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

void CWizardProcess::ChooseComboItem(int id, int index)
{
    HWND combo = Control(id);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL does not notify the parent, so the message a user's choice would cause is sent
    // to the page by hand.
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

int CWizardProcess::ComboSelection(int id)
{
    return static_cast<int>(SendMessageW(Control(id), CB_GETCURSEL, 0, 0));
}

bool CWizardProcess::ComboFitsText(int id, const std::string& text)
{
    // The pages' font: 8-point MS Shell Dlg at the screen's resolution.
    HDC screen = GetDC(nullptr);
    // A negative height asks for the character height without internal leading. At 96 dpi, 8
    // points are 8 * 96 / 72, rounded to 11 pixels.
    HFONT font = CreateFontW(-MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                             FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
    const HGDIOBJ previous = SelectObject(screen, font);
    const std::wstring wide = Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(screen, wide.c_str(), static_cast<int>(wide.size()), &size);
    // A font still selected into a device context cannot be deleted, so the previous one goes back
    // first.
    SelectObject(screen, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);

    HWND combo = Control(id);
    RECT closed{};
    GetWindowRect(combo, &closed);
    // Room for the text, the arrow (as wide as a scroll bar) and an edge on both sides: 200 + 17 +
    // 2 * 2 = 221 pixels for a text of 200, an arrow of 17 and edges of 2.
    const LONG needed = size.cx + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE);
    return closed.right - closed.left >= needed && SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0) >= needed;
}

std::vector<std::string> CWizardProcess::ListItems(int id)
{
    return ItemTexts(Control(id), LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

std::vector<std::string> CWizardProcess::CopyLogByContextMenu(int id)
{
    HWND list = Control(id);
    RECT area{};
    GetWindowRect(list, &area);
    // Emptied first, so that the text awaited below can only have been put there afterwards.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // Posted because an open menu runs its own message loop. The position is in screen
    // coordinates, 10 pixels inside the list's corner.
    PostMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(area.left + 10, area.top + 10));
    HWND menu = nullptr;
    WaitFor([&] {
        // #32768 is the system's class for menu windows. The search covers the whole desktop, not
        // just the wizard's process.
        menu = FindWindowW(L"#32768", nullptr);
        return menu != nullptr && IsWindowVisible(menu);
    }, 10);
    PostMessageW(menu, WM_CHAR, 'c', 0);
    std::wstring text;
    WaitFor([&] {
        // Another process may hold the clipboard open at that moment; returning false tries again
        // at the next poll.
        if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr))
            return false;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            // The memory belongs to the clipboard, so the text is copied before the clipboard is
            // closed.
            text = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return true;
    }, 10);
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\r\nb" gives "a" and "b"; a CR LF at the end adds one last empty line. Empty text gives no
    // lines at all.
    for (size_t end; !text.empty(); start = end + 2) {
        end = text.find(L"\r\n", start);
        lines.push_back(Narrow(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start)));
        if (end == std::wstring::npos)
            break;
    }
    return lines;
}

void ClearSettings()
{
    // Removes the key with its subkeys, both MainWindow and Ports. A key that does not exist makes
    // the call fail, which is ignored.
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
}

void WriteSetting(const std::string& name, DWORD value)
{
    HKEY key = OpenSettings(KEY_WRITE);
    RegSetValueExW(key, Widen(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

void WriteSetting(const std::string& name, const std::string& value)
{
    WriteString(OpenSettings(KEY_WRITE), name, value);
}

void WritePortsEntry(const std::string& port, const std::string& value)
{
    WriteString(OpenSettings(KEY_WRITE, L"Ports"), port, value);
}

void WriteSetting(const std::string& name, const std::vector<BYTE>& value)
{
    HKEY key = OpenSettings(KEY_WRITE);
    RegSetValueExW(key, Widen(name).c_str(), 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size()));
    RegCloseKey(key);
}

bool ReadSetting(const std::string& name, DWORD& value)
{
    std::vector<BYTE> bytes;
    // A REG_DWORD of any size other than four bytes counts as missing, and value then stays as it
    // was.
    if (!ReadRaw(name, REG_DWORD, bytes) || bytes.size() != sizeof value)
        return false;
    memcpy(&value, bytes.data(), sizeof value);
    return true;
}

bool ReadSetting(const std::string& name, std::string& value)
{
    std::vector<BYTE> bytes;
    if (!ReadRaw(name, REG_SZ, bytes))
        return false;
    std::wstring wide(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    // Stored strings normally include their terminator, which would otherwise become part of the
    // text and spoil comparisons.
    while (!wide.empty() && wide.back() == L'\0')
        wide.pop_back();
    value = Narrow(wide);
    return true;
}

bool ReadSetting(const std::string& name, std::vector<BYTE>& value)
{
    return ReadRaw(name, REG_BINARY, value);
}

// Counts the values of MainWindow alone; entries under Ports do not matter, and a key without
// values counts as empty.
bool AnySettings()
{
    HKEY key = nullptr;
    const std::wstring path = std::wstring(kSettingsKey) + L"\\MainWindow";
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return values > 0;
}

}  // namespace quillon::test
