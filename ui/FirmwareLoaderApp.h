#pragma once
// The application object: reads the command line and the settings, loads a
// file given with -f, shows the wizard with the pages the command line leaves
// to ask, writes the settings back and ends with the run's exit code.

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"
#include "ui/QtMessageBox.h"

namespace quillon {

class CFirmwareLoaderApp {
public:
    CFirmwareLoaderApp(int& argc, char** argv);
    ~CFirmwareLoaderApp();
    CFirmwareLoaderApp(const CFirmwareLoaderApp&) = delete;
    CFirmwareLoaderApp& operator=(const CFirmwareLoaderApp&) = delete;

    // The whole program; returns the process exit code.
    int Run();

    AppDiagnostics m_diagnostics;
    ProgramOptions m_options;

private:
    bool InitInstance();
    // The application on the display; false when there is none to show windows on.
    bool OpenDisplay();
    int ExitInstance() const { return m_options.m_nExitCode; }
    void ShowWizard(class CSettingsStore& store);

    int& m_argc;
    char** m_argv;
    std::unique_ptr<QApplication> m_pApp;
    CQtMessageBox m_messageBox;
};

// Whether a window can be shown: without one, help and errors go to standard
// error instead of message boxes.
bool DisplayAvailable();

// The settings' application name: the executable's file name without extension.
std::string ApplicationName(const char* argv0);

}  // namespace quillon
