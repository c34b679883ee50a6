#pragma once
// The application object: the wizard program of ui/model/WizardStartup.h
// with Qt's application, message boxes and sheet.

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"
#include "ui/model/WizardStartup.h"
#include "ui/qt/QtMessageBox.h"

namespace quillon {

class CFirmwareLoaderApp : private IWizardFrontEnd {
public:
    CFirmwareLoaderApp(int& argc, char** argv);
    ~CFirmwareLoaderApp() override;
    CFirmwareLoaderApp(const CFirmwareLoaderApp&) = delete;
    CFirmwareLoaderApp& operator=(const CFirmwareLoaderApp&) = delete;

    // The whole program; returns the process exit code.
    int Run();

    AppDiagnostics m_diagnostics;
    ProgramOptions m_options;

private:
    // The application on the display; false when there is none to show windows on.
    bool OpenDisplay();
    int ExitInstance() const { return m_options.m_nExitCode; }

    std::string VersionText() override { return QUILLON_VERSION; }
    bool CanShowWizard(ProgramOptions& options) override;
    void RunWizard(ProgramOptions& options, AppDiagnostics& diagnostics, CSettingsStore& store) override;
    // The window is gone: a last word goes to standard error.
    void Warn(const std::string& text) override;
    void ShowVersion(const std::string& text) override;

    int& m_argc;
    char** m_argv;
    std::unique_ptr<QApplication> m_pApp;
    CQtMessageBox m_messageBox;
    bool m_bDisplay = false;
};

// Whether a window can be shown: without one, help and errors go to standard
// error instead of message boxes.
bool DisplayAvailable();

}  // namespace quillon
