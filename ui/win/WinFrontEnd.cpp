#include "ui/win/WinFrontEnd.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "ui/win/WinMessageBox.h"
#include "ui/win/WinSheet.h"

namespace quillon {

std::string CWinFrontEnd::VersionText()
{
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    // A result equal to the buffer size means the path was cut, so the buffer doubles, 260 to 520
    // and so on, until it fits.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
        path.resize(path.size() * 2);
    if (length == 0)
        return {};
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.data(), &handle);
    std::vector<BYTE> block(size);
    if (size == 0 || !GetFileVersionInfoW(path.data(), 0, size, block.data()))
        return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    // The returned pointer leads into block, which must stay alive while info is read.
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) || info == nullptr ||
        infoSize < sizeof *info)
        return {};
    char text[32];
    // High words 2 and 4 with low word 3 between them give "2.3.4"; the fourth part is left out.
    std::snprintf(text, sizeof text, "%d.%d.%d", HIWORD(info->dwProductVersionMS),
                  LOWORD(info->dwProductVersionMS), HIWORD(info->dwProductVersionLS));
    return text;
}

void CWinFrontEnd::RunWizard(ProgramOptions& options, AppDiagnostics& diagnostics, CSettingsStore& store)
{
    CWinSheet sheet(options, diagnostics, store);
    sheet.Run();
}

void CWinFrontEnd::Warn(const std::string& text)
{
    ShowWarningBox(text);
}

void CWinFrontEnd::ShowVersion(const std::string& text)
{
    // The wizard has no console on Windows: the text goes in a box, as the usage does.
    CurrentMessageBox().Show(text, MessageIcon::Information, MessageButtons::Ok);
}

}  // namespace quillon
