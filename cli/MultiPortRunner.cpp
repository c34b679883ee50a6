#include "cli/MultiPortRunner.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "cli/InterruptSignals.h"
#include "cli/PortBoard.h"
#include "cli/PortRun.h"
#include "cli/RunSummary.h"
#include "core/ExitCodes.h"
#include "ports/PortNames.h"

namespace quillon {

namespace {

// What one port's run works on: its own copy of the record and its own files.
struct PortSetup {
    ProgramOptions m_options;
    AppDiagnostics m_diagnostics;
    RunResult m_result;
};

bool PreparePort(const ProgramOptions& options, const AppDiagnostics& diagnostics, const PortsRequest& request,
                 int32_t port, PortSetup& setup)
{
    setup.m_options = options;
    setup.m_options.m_strFileHeader = options.m_strFileHeader;  // a copy leaves it out
    setup.m_options.m_nComPort = port;
    setup.m_options.m_bComPortGiven = true;
    setup.m_diagnostics.m_nVerbosity = diagnostics.m_nVerbosity;
    if (!diagnostics.m_strLogFile.empty())
        setup.m_diagnostics.m_strLogFile = PerPortFileName(diagnostics.m_strLogFile, port);
    if (request.m_strVerboseLogFile.empty())
        return true;
    const std::string name = PerPortFileName(request.m_strVerboseLogFile, port);
    setup.m_diagnostics.m_verboseLogStream.open(std::filesystem::u8path(name), std::ios::out | std::ios::trunc);
    if (!setup.m_diagnostics.m_verboseLogStream.is_open()) {
        std::fprintf(stderr, "Error: can't open the given --verbose log file for writing (%s)\n", name.c_str());
        return false;
    }
    return true;
}

// One port from start to end, on its own thread.
void FollowPort(PortSetup& setup, CPortBoard& board, CInterruptSignals& signals, CResultFile& results)
{
    const int32_t port = setup.m_options.m_nComPort;
    CPortOutput output(board, port);
    CPortRun run(setup.m_options, setup.m_diagnostics, output);
    if (run.Start()) {
        run.Follow(signals.Event());
        setup.m_result = run.Finish(kExitSignalBase + signals.Caught());
    } else {
        setup.m_result = run.NotStarted();
    }
    results.Write(setup.m_result);
    board.EndPort(port, setup.m_result.OutcomeText());
}

int ExitCodeOf(const std::vector<std::unique_ptr<PortSetup>>& setups)
{
    for (const auto& setup : setups) {
        if (setup->m_result.m_outcome != RunOutcome::Succeeded)
            return kExitRunFailed;
    }
    return kExitSuccess;
}

}  // namespace

std::string PerPortFileName(const std::string& name, int32_t port)
{
    const size_t slash = name.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot <= base)  // no extension, or a hidden file's leading dot
        dot = name.size();
    return name.substr(0, dot) + "-" + PortLabel(port) + name.substr(dot);
}

int RunOnPorts(const ProgramOptions& options, const AppDiagnostics& diagnostics, const PortsRequest& request,
               CResultFile& results)
{
    std::vector<std::unique_ptr<PortSetup>> setups;
    for (const int32_t port : request.m_ports) {
        setups.push_back(std::make_unique<PortSetup>());
        if (!PreparePort(options, diagnostics, request, port, *setups.back()))
            return kExitCommandLine;
    }

    // With the results on standard output, everything else goes to standard error.
    std::FILE* lines = results.IsStandardOutput() ? stderr : stdout;
    CPortBoard board(request.m_ports, options.m_records.size(), lines,
                     isatty(STDERR_FILENO) != 0 ? stderr : nullptr);
    CInterruptSignals signals;
    std::vector<std::thread> followers;
    {
        CBlockedInterrupts blocked;  // the followers and their workers inherit the mask
        for (auto& setup : setups) {
            try {
                followers.emplace_back(FollowPort, std::ref(*setup), std::ref(board), std::ref(signals),
                                       std::ref(results));
            } catch (const std::system_error&) {
                std::fprintf(stderr, "* Error: Unable to create device programming thread.\n");
                setup->m_result = RunResult::Starting(setup->m_options);
                setup->m_result.End(RunOutcome::Failed, kExitRunFailed);
                results.Write(setup->m_result);
            }
        }
    }
    for (std::thread& follower : followers)
        follower.join();
    board.Close();

    std::vector<RunResult> outcomes;
    for (const auto& setup : setups)
        outcomes.push_back(setup->m_result);
    PrintSummary(lines, outcomes);
    if (const int signalNumber = signals.Caught(); signalNumber != 0) {
        std::fprintf(stderr, "Programming cancelled (%s).\n", CInterruptSignals::SignalName(signalNumber).c_str());
        return kExitSignalBase + signalNumber;
    }
    return ExitCodeOf(setups);
}

}  // namespace quillon
