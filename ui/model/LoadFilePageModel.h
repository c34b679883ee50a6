#pragma once
// LoadFile's rules: the remembered or dropped file is loaded when the page
// first shows; Browse keeps a chosen path only when it loads; Next goes on
// only with a loaded file. The text typed into the path field is only the
// file dialog's starting name. Browse's file dialog is described here too.

#include <optional>
#include <string>

#include "core/ProgramOptions.h"

namespace quillon {

struct FileFilter {
    const char* m_pszName;     // what the dialog lists, the patterns in brackets
    const char* m_pszPattern;
};

constexpr char kBrowseTitle[] = "Open Kestrana Firmware File";
constexpr char kFirmwareExtension[] = "ktc";
// A Linux file name needs no extension: there every file matches "*", not "*.*".
#ifdef _WIN32
constexpr FileFilter kAllFilesFilter{"All Files (*.*)", "*.*"};
#else
constexpr FileFilter kAllFilesFilter{"All Files (*)", "*"};
#endif
constexpr FileFilter kBrowseFilters[] = {{"Kestrana Corp Firmware Files (*.ktc)", "*.ktc"}, kAllFilesFilter};

class CLoadFilePageModel {
public:
    explicit CLoadFilePageModel(ProgramOptions& options);

    // The page's first showing.
    void OnInitDialog();
    // The file dialog's answer; nothing when the operator cancelled it. false
    // for a cancel: the page stays as it is, even a path typed meanwhile.
    bool OnBrowse(const std::optional<std::string>& chosen);
    // false (after its message box) keeps the page.
    bool OnWizardNext() const;

    bool FileLoaded() const { return m_bFileLoaded; }
    // What the path field shows.
    const std::string& PathText() const { return m_options.m_strFirmwareFile; }
    // The loaded file's header; shown only while a file is loaded.
    std::string HeaderText() const;

private:
    bool Load(const std::string& path);

    ProgramOptions& m_options;
    bool m_bFileLoaded = false;
};

}  // namespace quillon
