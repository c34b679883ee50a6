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
#include "cli/StationReport.h"
#include "core/Settings.h"
#include "core/Sha256.h"
#include "platform/CommandLineText.h"
#include "platform/HostName.h"
#include "settings/SettingsStore.h"

using namespace quillon;

namespace {

const char kApplicationName[] = "quillon-cli";

// The station log names the image by its checksum, taken once the file has loaded.
bool OpenStationLog(const std::string& path, const ProgramOptions& options, CStationLog& station)
{
    std::string error;
    const std::string sha256 = FileSha256(options.m_strFirmwareFile, error);
    if (sha256.empty()) {
        std::fprintf(stderr, "Error: can't read the firmware file for its checksum: %s (%s)\n",
                     options.m_strFirmwareFile.c_str(), error.c_str());
        return false;
    }
    return station.Open(path, {HostName(), QUILLON_VERSION, sha256});
}

int Program(ProgramOptions& options, AppDiagnostics& diagnostics, const ConsoleOptions& console,
            CResultFile& results, CStationLog& station)
{
    if (console.m_ports.empty() && !console.m_bRepeat)
        return RunProgramming(options, diagnostics, results, station);
    // A session on one port is a session on a list of one.
    PortsRequest request{console.m_ports.empty() ? std::vector<int32_t>{options.m_nComPort} : console.m_ports,
                         console.m_strVerboseLogFile, !console.m_ports.empty(), console.m_bRepeat,
                         console.m_nRepeatCount};
    return RunOnPorts(options, diagnostics, request, results, station);
}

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
    CStationLog station;
    if (!console.m_strStationLog.empty() && !OpenStationLog(console.m_strStationLog, options, station))
        return kExitCommandLine;
    const int exitCode = Program(options, diagnostics, console, results, station);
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
    if (!console.m_strStationReport.empty()) {
        return RunStationReport(console.m_strStationReport);
    }
    const bool plainFileGiven = !FindFirstPlainArgument(arguments).empty();
    return RunLoader(options, diagnostics, plainFileGiven, console);
}
