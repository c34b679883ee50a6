// quillon-cli: the loader's start-up without the wizard, for scripts and
// production lines. Same parser, same loading, same exit codes.

#include <string>
#include <vector>

#include "cli/ConsoleOptions.h"
#include "cli/ConsoleStartup.h"
#include "cli/InfoCommand.h"
#include "cli/PortList.h"
#include "cli/ProgramRunner.h"
#include "core/Settings.h"
#include "platform/CommandLineText.h"

using namespace quillon;

namespace {

const char kApplicationName[] = "quillon-cli";

// The loader's own path: settings in, file loaded, device programmed, settings out.
int RunLoader(ProgramOptions& options, AppDiagnostics& diagnostics, bool plainFileGiven)
{
    CSettingsStore store(kApplicationName);
    LoadSettings(options, store);
    options.m_strVersion = QUILLON_VERSION;
    if (!LoadCommandLineFile(options, plainFileGiven)) {
        return kExitLoadFailed;
    }
    const bool fileNamed = options.m_bFileGiven || plainFileGiven;
    if (const int code = LoadRememberedFile(options, fileNamed); code != 0) {
        return code;
    }
    const int exitCode = RunProgramming(options, diagnostics);
    SaveConsoleSettings(options, store);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments = ProcessArguments(argc, argv);
    const ConsoleOptions console = ExtractConsoleOptions(arguments);
    if (console.m_bListPorts) {
        return PrintSerialPortList(stdout);
    }

    ProgramOptions options;
    AppDiagnostics diagnostics;
    if (!ParseConsoleCommandLine(arguments, options, diagnostics)) {
        return options.m_nExitCode;
    }
    if (console.m_bInfo) {
        return RunInfo(options);
    }
    const bool plainFileGiven = !FindFirstPlainArgument(arguments).empty();
    return RunLoader(options, diagnostics, plainFileGiven);
}
