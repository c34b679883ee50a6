#pragma once
// The wizard program from its command line to its exit code, whatever shows
// the window: parse, complete from the settings, load a file given with -f
// (exit code 3 and nothing written when it fails), run the wizard, write the
// settings back whatever the outcome and warn when that fails.

#include <string>
#include <vector>

#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"
#include "settings/SettingsStore.h"

namespace quillon {

class IWizardFrontEnd {
public:
    virtual ~IWizardFrontEnd() = default;
    // The program's version text ("2.3.4"); empty when it cannot be had.
    virtual std::string VersionText() = 0;
    // Whether windows can be shown; when not, the front end has said why and
    // set the exit code.
    virtual bool CanShowWizard(ProgramOptions& options) = 0;
    // Shows the wizard modally; returns when it has closed.
    virtual void RunWizard(ProgramOptions& options, AppDiagnostics& diagnostics,
                           CSettingsStore& store) = 0;
    // The window is gone: a last word for the operator.
    virtual void Warn(const std::string& text) = 0;
    // --version: "quillon <version>" where this system shows such a text,
    // with or without a display.
    virtual void ShowVersion(const std::string& text) = 0;
};

struct WizardCommandLine {
    std::string m_strText;                // the raw command line, program first
    std::string m_strFirstPlainArgument;  // a file dropped on the program
    std::string m_strApplicationName;     // names the settings
    bool m_bVersionRequested = false;     // --version: nothing else is done
};

// The settings' application name: the executable's file name without its
// folder and extension ("quillon" when there is none).
std::string ApplicationName(const std::string& programPath);

// The process's command line as the program reads it; arguments: the
// process's own (ProcessArguments), program path first.
WizardCommandLine ProcessWizardCommandLine(const std::vector<std::string>& arguments);

// Runs the program (--version only shows the version, exit code 0); the exit code is left in options.m_nExitCode.
void RunWizardProgram(const WizardCommandLine& commandLine, IWizardFrontEnd& frontEnd,
                      ProgramOptions& options, AppDiagnostics& diagnostics);

}  // namespace quillon
