#include "ui/qt/FirmwareLoaderApp.h"

#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "core/ExitCodes.h"
#include "core/MessageBox.h"
#include "platform/CommandLineText.h"
#include "settings/SettingsStore.h"
#include "ui/model/WizardTexts.h"
#include "ui/qt/PageSet.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/Resources.h"

namespace quillon {

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

bool DisplayAvailable()
{
#ifdef Q_OS_UNIX
    // A platform named outright (offscreen, vnc, ...) needs no display server.
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

CFirmwareLoaderApp::CFirmwareLoaderApp(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

CFirmwareLoaderApp::~CFirmwareLoaderApp()
{
    SetCurrentMessageBox(nullptr);
}

int CFirmwareLoaderApp::Run()
{
    m_bDisplay = OpenDisplay();
    RunWizardProgram(ProcessWizardCommandLine(ProcessArguments(m_argc, m_argv)), *this, m_options,
                     m_diagnostics);
    return ExitInstance();
}

bool CFirmwareLoaderApp::OpenDisplay()
{
    if (!DisplayAvailable())
        return false;
#ifdef Q_OS_UNIX
    // Qt aborts on an X display it cannot reach; with "minimal" to fall back
    // on, such a display is found out instead and treated as none.
    const bool probeX = !IsSet("QT_QPA_PLATFORM") && !IsSet("WAYLAND_DISPLAY");
    if (probeX)
        setenv("QT_QPA_PLATFORM", "xcb;minimal", 1);
#endif
    // Before the arguments are read: QApplication takes its own (-style, ...) out.
    m_pApp = std::make_unique<QApplication>(m_argc, m_argv);
#ifdef Q_OS_UNIX
    if (probeX) {
        unsetenv("QT_QPA_PLATFORM");
        if (QGuiApplication::platformName() == QLatin1String("minimal"))
            return false;
    }
#endif
    InitWizardResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/quillon.svg")));
    // Lets Wayland desktops match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillon"));
    SetCurrentMessageBox(&m_messageBox);
    return true;
}

bool CFirmwareLoaderApp::CanShowWizard(ProgramOptions& options)
{
    if (m_bDisplay)
        return true;
    std::fprintf(stderr,
                 "quillon: no display to show the wizard on (DISPLAY is not set or cannot be "
                 "reached); quillon-cli programs a device from a console.\n");
    options.m_nExitCode = kExitNoDisplay;
    return false;
}

void CFirmwareLoaderApp::RunWizard(ProgramOptions& options, AppDiagnostics& diagnostics,
                                   CSettingsStore& store)
{
    CPropertySheetMainWindow sheet(QStringLiteral(WIZ_SHEET_CAPTION), QApplication::windowIcon(), store);
    AddPages(sheet, options, diagnostics);
    sheet.exec();
}

void CFirmwareLoaderApp::Warn(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

void CFirmwareLoaderApp::ShowVersion(const std::string& text)
{
    // A line for the shell, as other programs give it, display or not.
    std::fprintf(stdout, "%s\n", text.c_str());
}

}  // namespace quillon
