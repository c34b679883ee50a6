#include "ui/model/WizardStartup.h"

#include "core/ExitCodes.h"
#include "core/FirmwareLoader.h"
#include "core/OptionParser.h"
#include "core/ProgramVersion.h"
#include "core/Settings.h"
#include "platform/CommandLineText.h"

namespace quillon {

std::string ApplicationName(const std::string& programPath)
{
    const size_t folder = programPath.find_last_of("/\\");
    std::string name = folder == std::string::npos ? programPath : programPath.substr(folder + 1);
    const size_t extension = name.rfind('.');
    // Only the last extension goes: "loader.v2.exe" becomes "loader.v2". A leading dot is kept, so
    // ".tool" does not turn into an empty name.
    if (extension != std::string::npos && extension > 0)
        name.erase(extension);
    return name.empty() ? "quillon" : name;
}

WizardCommandLine ProcessWizardCommandLine(const std::vector<std::string>& arguments)
{
    WizardCommandLine commandLine;
    commandLine.m_strText = ProcessCommandLineText(arguments);
    commandLine.m_strFirstPlainArgument = FindFirstPlainArgument(arguments);
    commandLine.m_strApplicationName = ApplicationName(arguments.empty() ? std::string() : arguments[0]);
    commandLine.m_bVersionRequested = VersionRequested(arguments);
    return commandLine;
}

void RunWizardProgram(const WizardCommandLine& commandLine, IWizardFrontEnd& frontEnd,
                      ProgramOptions& options, AppDiagnostics& diagnostics)
{
    if (commandLine.m_bVersionRequested) {
        frontEnd.ShowVersion(ProgramVersionText("quillon"));
        return;
    }
    if (!ParseOptions(commandLine.m_strText, commandLine.m_strFirstPlainArgument, options,
                      diagnostics))
        return;
    CSettingsStore store(commandLine.m_strApplicationName);
    LoadSettings(options, store);
    options.m_strVersion = frontEnd.VersionText();
    if (options.m_bFileGiven && !LoadFirmwareFile(options.m_strFirmwareFile, options)) {
        options.m_nExitCode = kExitLoadFailed;
        return;
    }
    if (!frontEnd.CanShowWizard(options))
        return;
    frontEnd.RunWizard(options, diagnostics, store);
    if (!SaveSettings(options, store))
        frontEnd.Warn("* Warning: could not save the settings to " + store.FilePath());
}

}  // namespace quillon
