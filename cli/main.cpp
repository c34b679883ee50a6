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
#include "core/ProgramVersion.h"
#include "core/Settings.h"
#include "core/Sha256.h"
#include "platform/CommandLineText.h"
#include "platform/HostName.h"
#include "ports/NamedDevice.h"
#include "settings/SettingsStore.h"

using namespace quillon;

namespace {

// Names the settings store for both port listing and programming, so the two read the same
// settings.
const char kApplicationName[] = "quillon-cli";

// The image is named by its checksum, taken once the file has loaded. A
// station log must have it; elsewhere a file gone since is shown as such.
bool IdentifyRun(const ProgramOptions& options, const ConsoleOptions& console, RunIdentity& identity)
{
    identity.m_strVersion = options.m_strVersion;
    std::string error;
    identity.m_strFirmwareSha256 = FileSha256(options.m_strFirmwareFile, error);
    if (identity.m_strFirmwareSha256.empty() && !console.m_strStationLog.empty()) {
        std::fprintf(stderr, "Error: can't read the firmware file for its checksum: %s (%s)\n",
                     options.m_strFirmwareFile.c_str(), error.c_str());
        return false;
    }
    return true;
}

// With -v the log begins with the build and the image, on the screen and in
// the --verbose= file (with several ports, in each port's own file).
void WriteVersionLine(const RunIdentity& identity, AppDiagnostics& diagnostics, std::FILE* lines)
{
    if (diagnostics.m_nVerbosity == 0)
        return;
    const std::string line = VersionLogLine(identity);
    std::fprintf(lines, "%s\n", line.c_str());
    std::fflush(lines);
    if (diagnostics.m_verboseLogStream.is_open())
        diagnostics.m_verboseLogStream << line << std::endl;
}

int Program(ProgramOptions& options, AppDiagnostics& diagnostics, const ConsoleOptions& console,
            const RunIdentity& identity, CResultFile& results, CStationLog& station)
{
    if (console.m_ports.empty() && !console.m_bRepeat)
        return RunProgramming(options, identity, diagnostics, results, station);
    // A session on one port is a session on a list of one.
    PortsRequest request{console.m_ports.empty() ? std::vector<int32_t>{options.m_nComPort} : console.m_ports,
                         console.m_strVerboseLogFile, !console.m_ports.empty(), console.m_bRepeat,
                         console.m_nRepeatCount, identity};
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
    CSettingsStore store(kApplicationName);
    // --ports= replaces -p; the first port is the one remembered.
    if (!console.m_ports.empty()) {
        options.m_nComPort = console.m_ports.front();
        options.m_bComPortGiven = true;
    }
    LoadSettings(options, store);
    // A device named by its path or URL has no number to remember: the last
    // one (loaded above, since no -p goes with it) stays.
    const int32_t rememberedPort = options.m_nComPort;
    if (!console.m_strDevice.empty()) {
        options.m_nComPort = NameDevice(console.m_strDevice);
        options.m_bComPortGiven = true;
    }
    options.m_strVersion = QUILLON_VERSION;
    if (!LoadCommandLineFile(options, plainFileGiven)) {
        return kExitLoadFailed;
    }
    const bool fileNamed = options.m_bFileGiven || plainFileGiven;
    if (const int code = LoadRememberedFile(options, fileNamed); code != 0) {
        return code;
    }
    RunIdentity identity;
    if (!IdentifyRun(options, console, identity))
        return kExitCommandLine;
    CStationLog station;
    if (!console.m_strStationLog.empty() && !station.Open(console.m_strStationLog, HostName()))
        return kExitCommandLine;
    WriteVersionLine(identity, diagnostics, results.IsStandardOutput() ? stderr : stdout);
    const int exitCode = Program(options, diagnostics, console, identity, results, station);
    if (options.m_nComPort == kNamedDeviceComNumber)
        options.m_nComPort = rememberedPort;
    SaveConsoleSettings(options, store);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments = ProcessArguments(argc, argv);
    const ConsoleOptions console = ExtractConsoleOptions(arguments);
    if (console.m_bVersion) {
        std::printf("%s\n", ProgramVersionText(kApplicationName).c_str());
        return kExitSuccess;
    }
    if (console.m_bListPorts) {
        LoadNetworkPorts(CSettingsStore(kApplicationName));
        return PrintSerialPortList(stdout);
    }

    ProgramOptions options;
    AppDiagnostics diagnostics;
    if (!ParseConsoleCommandLine(arguments, console, options, diagnostics)) {
        return options.m_nExitCode;
    }
    const std::string error =
        console.m_strError.empty() ? PortChoiceError(console, options.m_bComPortGiven) : console.m_strError;
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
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
