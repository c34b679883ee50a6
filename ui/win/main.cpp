// quillon.exe: the firmware loader's wizard on Windows.

#include <windows.h>

#include <commctrl.h>

#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"
#include "platform/CommandLineText.h"
#include "ui/win/WinFrontEnd.h"
#include "ui/win/WinMessageBox.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    using namespace quillon;
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    CWinMessageBox messageBox;
    SetCurrentMessageBox(&messageBox);

    const std::vector<std::string> arguments = ProcessArguments(0, nullptr);
    WizardCommandLine commandLine;
    commandLine.m_strText = ProcessCommandLineText(arguments);
    commandLine.m_strFirstPlainArgument = FindFirstPlainArgument(arguments);
    commandLine.m_strApplicationName = ApplicationName(arguments.empty() ? std::string() : arguments[0]);

    ProgramOptions options;
    AppDiagnostics diagnostics;
    CWinFrontEnd frontEnd;
    RunWizardProgram(commandLine, frontEnd, options, diagnostics);
    SetCurrentMessageBox(nullptr);
    return options.m_nExitCode;
}
