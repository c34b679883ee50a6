// quillon.exe: the firmware loader's wizard on Windows.

#include <windows.h>

#include <commctrl.h>

#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"
#include "platform/CommandLineText.h"
#include "ui/win/WinFrontEnd.h"
#include "ui/win/WinMessageBox.h"

// Runs the wizard once and returns the exit code left in options. The message box, options,
// diagnostics and front end are locals that live through the whole call.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    using namespace quillon;
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    CWinMessageBox messageBox;
    SetCurrentMessageBox(&messageBox);

    ProgramOptions options;
    AppDiagnostics diagnostics;
    CWinFrontEnd frontEnd;
    RunWizardProgram(ProcessWizardCommandLine(ProcessArguments(0, nullptr)), frontEnd, options, diagnostics);
    // The pointer is cleared before messageBox goes out of scope, so that it does not outlive the
    // object.
    SetCurrentMessageBox(nullptr);
    return options.m_nExitCode;
}
