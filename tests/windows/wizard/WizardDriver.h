#pragma once
// Drives quillon.exe as a person would, through the window system only:
// finds its property sheet and message boxes, reads the controls' texts,
// presses buttons, chooses list items and types into fields.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace quillon::test {

// The pages by a control only each of them has.
enum class Page { None, Intro1, Intro2, LoadFile, SelectPort, Connect };
const char* PageName(Page page);

// quillon.exe, beside this program.
std::wstring ProgramPath();

class CWizardProcess {
public:
    // Starts quillon.exe (beside this program) with the arguments.
    explicit CWizardProcess(const std::string& arguments);
    ~CWizardProcess();  // ends a wizard still running
    CWizardProcess(const CWizardProcess&) = delete;
    CWizardProcess& operator=(const CWizardProcess&) = delete;

    // Waits (up to the seconds) for the process to end; its exit code, or -1.
    int WaitForExit(int seconds = 60);
    bool Running() const;

    // The property sheet, once it shows (null if it does not within the time).
    HWND Sheet(int seconds = 30);
    // The message box in front (owned by the sheet, or on its own), or null.
    HWND MessageBoxWindow(int seconds = 30);
    std::string MessageBoxText(HWND box) const;
    // Presses a button of the box (IDOK, IDYES, IDNO) and waits for it to go.
    void Answer(HWND box, int button);
    // Waits for a box, checks nothing, returns its text after answering.
    std::string AnswerNextBox(int button, int seconds = 30);

    HWND CurrentPage();
    Page CurrentPageKind();
    HWND Control(int id);
    std::string Text(HWND window) const;
    std::string ControlText(int id) { return Text(Control(id)); }
    bool Visible(int id) { return IsWindowVisible(Control(id)) != FALSE; }
    bool Enabled(HWND window) const { return IsWindowEnabled(window) != FALSE; }

    // The sheet's own buttons.
    HWND BackButton() { return GetDlgItem(Sheet(), 0x3023); }
    HWND NextButton() { return GetDlgItem(Sheet(), 0x3024); }
    HWND FinishButton() { return GetDlgItem(Sheet(), 0x3025); }
    void PressNext();
    void PressFinish();
    // The window's close box.
    void Close();

    void Type(int id, const std::string& text);
    std::vector<std::string> ComboItems(int id);
    void ChooseComboItem(int id, int index);
    int ComboSelection(int id);
    // Whether the drop-down, closed and open, is wide enough for the text in
    // the dialogs' font beside its arrow.
    bool ComboFitsText(int id, const std::string& text);
    std::vector<std::string> ListItems(int id);
    // Opens the list's context menu, chooses "&Copy to Clipboard" by its
    // mnemonic and returns the clipboard's Unicode text split at CR LF.
    std::vector<std::string> CopyLogByContextMenu(int id);

    // Polls until the condition holds (true) or the seconds have passed.
    static bool WaitFor(const std::function<bool()>& condition, int seconds = 30);

private:
    std::vector<HWND> TopLevelDialogs() const;

    PROCESS_INFORMATION m_process{};
    HWND m_hSheet = nullptr;
};

// The application's settings key, emptied before a test.
const wchar_t kSettingsKey[] = L"Software\\Kestrana Corporation\\quillon";
void ClearSettings();
void WriteSetting(const std::string& name, DWORD value);
void WriteSetting(const std::string& name, const std::string& value);
bool ReadSetting(const std::string& name, DWORD& value);
bool ReadSetting(const std::string& name, std::string& value);
bool ReadSetting(const std::string& name, std::vector<BYTE>& value);
void WriteSetting(const std::string& name, const std::vector<BYTE>& value);
// A value of the Ports key beside MainWindow: "COM41" = "rfc2217://... Line 3".
void WritePortsEntry(const std::string& port, const std::string& value);
// Whether the key holds any value at all.
bool AnySettings();

std::string Narrow(const std::wstring& text);
std::wstring Widen(const std::string& text);

}  // namespace quillon::test
