/*
 * Lets the operator choose a firmware file and shows its path and header. Browse passes the chosen
 * name to the model, and ShowFile then redraws the fields from the model, as it does at the start,
 * so the controls follow the model's state.
 */
#include "ui/win/WinWizLoadFile.h"

#include <commdlg.h>

#include <vector>

#include "platform/win/WinText.h"
#include "ui/win/resource.h"

namespace quillon {

namespace {

// The filters as the dialog takes them: name and pattern, each ended by a
// NUL, the list by another.
std::wstring FilterList()
{
    std::wstring list;
    for (const FileFilter& filter : kBrowseFilters) {
        for (const char* part : {filter.m_pszName, filter.m_pszPattern})
            list += WidenUtf8(part) + L'\0';
    }
    return list + L'\0';
}

// The edit control shows Windows line ends.
std::wstring WithCrLf(const std::string& text)
{
    std::wstring wide;
    for (wchar_t c : WidenUtf8(text)) {
        // A line end that already has its carriage return is left alone: "a\nb" gains one,
        // "a\r\nb" stays the same.
        if (c == L'\n' && (wide.empty() || wide.back() != L'\r'))
            wide += L'\r';
        wide += c;
    }
    return wide;
}

}  // namespace

CWinWizLoadFile::CWinWizLoadFile(CWinSheet& sheet, ProgramOptions& options)
    : CWinPage(sheet, options, WizardPage::LoadFile, IDD_WIZLOADFILE), m_model(options)
{
}

void CWinWizLoadFile::OnInitDialog()
{
    m_model.OnInitDialog();
    ShowFile();
}

void CWinWizLoadFile::OnCommand(int id, int code)
{
    if (id != IDC_BROWSE || code != BN_CLICKED)
        return;
    // A cancelled dialog reaches the model too, as an empty optional.
    if (m_model.OnBrowse(ChooseFile()))
        ShowFile();
}

void CWinWizLoadFile::ShowFile()
{
    SetWindowTextW(Item(IDC_HEADER), WithCrLf(m_model.HeaderText()).c_str());
    ShowItem(IDC_HEADER, m_model.FileLoaded());
    SetItemText(IDC_PATH, m_model.PathText());
}

std::optional<std::string> CWinWizLoadFile::ChooseFile() const
{
    // The buffer serves both ways: it opens the dialog at the present path and receives the
    // choice. It starts as zeros and the copy stops one short of its end, so the text is always
    // terminated.
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring start = WidenUtf8(ItemText(IDC_PATH));
    start.copy(name.data(), name.size() - 1);
    const std::wstring filters = FilterList();
    const std::wstring title = WidenUtf8(kBrowseTitle);
    const std::wstring extension = WidenUtf8(kFirmwareExtension);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Window();
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // Zero means a cancel or an error; both count as no choice.
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    return NarrowToUtf8(name.data());
}

}  // namespace quillon
