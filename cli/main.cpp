// quillon-cli: the loader's start-up without the wizard, for scripts and
// production lines. Same parser, same loading, same exit codes.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/ConsoleOptions.h"
#include "cli/ConsoleStartup.h"
#include "cli/InfoCommand.h"
#include "cli/MultiPortRunner.h"
#include "cli/PortList.h"
#include "cli/ProgramRunner.h"
#include "core/Settings.h"
#include "platform/CommandLineText.h"
#include "settings/SettingsStore.h"

using namespace quillon;

namespace {

const char kApplicationName[] = "quillon-cli";

// The loader's own path: settings in, file loaded, devices programmed, settings out.
int RunLoader(ProgramOptions& options, AppDiagnostics& diagnostics, bool plainFileGiven,
              const ConsoleOptions& console)
{
    CResultFile results;
    if (console.m_resultFile && !results.Open(*console.m_resultFile)) {
        return kExitCommandLine;
    }
    if (!console.m_ports.empty()) {
        // --ports= replaces -p; the first port is the one remembered.
        options.m_nComPort = console.m_ports.front();
        options.m_bComPortGiven = true;
    }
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
    const int exitCode = console.m_ports.empty()
                             ? RunProgramming(options, diagnostics, results)
                             : RunOnPorts(options, diagnostics, {console.m_ports, console.m_strVerboseLogFile}, results);
    SaveConsoleSettings(options, store);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments = ProcessArguments(argc, argv);
    const ConsoleOptions console = ExtractConsoleOptions(arguments);
    if (console.m_bListPorts) {
        LoadNetworkPorts(CSettingsStore(kApplicationName));
        return PrintSerialPortList(stdout);
    }

    ProgramOptions options;
    AppDiagnostics diagnostics;
    if (!ParseConsoleCommandLine(arguments, console, options, diagnostics)) {
        return options.m_nExitCode;
    }
    if (!console.m_strError.empty()) {
        std::fprintf(stderr, "%s\n", console.m_strError.c_str());
        return kExitCommandLine;
    }
    if (console.m_bInfo) {
        return RunInfo(options);
    }
    const bool plainFileGiven = !FindFirstPlainArgument(arguments).empty();
    return RunLoader(options, diagnostics, plainFileGiven, console);
}
