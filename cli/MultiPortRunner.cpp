/*
 * Programs the same file through several ports at once, one follower thread per port. RunOnPorts
 * prepares a PortSetup for each port, starts the followers, joins them, and then prints the
 * summary and works out the exit code. A follower writes only to its own PortSetup, while the
 * board, the signals and the two record files are shared through Shared. The main thread reads the
 * results after the joins, so the setups need no lock.
 */
#include "cli/MultiPortRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "cli/InterruptSignals.h"
#include "cli/PortBoard.h"
#include "cli/PortRun.h"
#include "cli/RunSummary.h"
#include "cli/SessionTally.h"
#include "cli/Terminal.h"
#include "core/ExitCodes.h"
#include "core/ProductCatalogue.h"
#include "ports/PortNames.h"
#include "programmer/DeviceDeparture.h"
#include "programmer/RunFailures.h"

namespace quillon {

namespace {

// What one port's run works on: its own copy of the record and its own files.
struct PortSetup {
    ProgramOptions m_options;
    AppDiagnostics m_diagnostics;
    RunResult m_result;  // the last device's
    PortTally m_tally;
};

// What every port's follower shares.
struct Shared {
    // References to objects that RunOnPorts or its caller owns; they stay valid because the
    // followers are joined before RunOnPorts returns. Calls on them can come from several threads
    // at the same time.
    CPortBoard& m_board;
    CInterruptSignals& m_signals;
    CResultFile& m_results;
    CStationLog& m_station;
    const PortsRequest& m_request;
};

bool PreparePort(const ProgramOptions& options, const AppDiagnostics& diagnostics, const PortsRequest& request,
                 int32_t port, PortSetup& setup)
{
    setup.m_options = options;
    setup.m_options.m_strFileHeader = options.m_strFileHeader;  // a copy leaves it out
    setup.m_options.m_nComPort = port;
    setup.m_options.m_bComPortGiven = true;
    setup.m_tally.m_nComPort = port;
    // The diagnostics are filled in field by field, because the record holds an open file stream
    // and cannot be copied.
    setup.m_diagnostics.m_nVerbosity = diagnostics.m_nVerbosity;
    const auto fileName = [&](const std::string& name) {
        return request.m_bFilePerPort ? PerPortFileName(name, port) : name;
    };
    if (!diagnostics.m_strLogFile.empty())
        setup.m_diagnostics.m_strLogFile = fileName(diagnostics.m_strLogFile);
    if (request.m_strVerboseLogFile.empty())
        return true;
    const std::string name = fileName(request.m_strVerboseLogFile);
    // Opened once per port and truncated, then kept open in the setup, so the runs of all devices
    // on this port go to one file.
    setup.m_diagnostics.m_verboseLogStream.open(std::filesystem::u8path(name), std::ios::out | std::ios::trunc);
    if (!setup.m_diagnostics.m_verboseLogStream.is_open()) {
        std::fprintf(stderr, "Error: can't open the given --verbose log file for writing (%s)\n", name.c_str());
        return false;
    }
    setup.m_diagnostics.m_verboseLogStream << VersionLogLine(request.m_identity) << std::endl;
    return true;
}

// One device's run on the port, from the search to its verdict or the stop.
RunResult RunDevice(PortSetup& setup, Shared& shared)
{
    // The same options serve device after device, so the exit code of the previous run must be
    // cleared first.
    setup.m_options.m_nExitCode = kExitSuccess;
    // Declared before the run that refers to it, so it is destroyed after the run.
    CPortOutput output(shared.m_board, setup.m_options.m_nComPort);
    CPortRun run(setup.m_options, shared.m_request.m_identity, setup.m_diagnostics, output);
    if (!run.Start())
        return run.NotStarted();
    // The event is a manual-reset one, so a single signal is seen by the followers of all ports
    // and not just by the first to wait.
    run.Follow(shared.m_signals.Event());
    return run.Finish(kExitSignalBase + shared.m_signals.Caught());
}

void Record(PortSetup& setup, Shared& shared, uint64_t sequence)
{
    shared.m_results.Write(setup.m_result);
    shared.m_station.Write(setup.m_result, sequence);
    setup.m_tally.Add(setup.m_result);
}

bool SearchTimedOut(const RunResult& result)
{
    return result.m_reason && result.m_reason->first == kFailHandshakeTimeLimit.m_nStatus &&
           result.m_reason->second == kFailHandshakeTimeLimit.m_nReason;
}

// The device just programmed must leave the line before the next one counts.
bool AwaitNextDevice(const PortSetup& setup, Shared& shared)
{
    DepartureWatch watch;
    watch.m_nComPort = setup.m_options.m_nComPort;
    watch.m_nBaudRate = setup.m_options.m_nBaudRate;
    watch.m_attentionResponse = AttentionResponseByte(setup.m_options.m_nProductId);
    // Any result but Gone makes the follower leave its loop, so no further device is started on
    // this port.
    return AwaitDeviceDeparture(watch, shared.m_signals.Event()) == DepartureResult::Gone;
}

// One port from start to end, on its own thread: one device, or with
// --repeat device after device until the count, a stop, or no device in time.
void FollowPort(PortSetup& setup, Shared& shared)
{
    const int32_t port = setup.m_options.m_nComPort;
    if (!shared.m_request.m_bRepeat) {
        // The result is stored in the setup before Record, which reads it from there.
        setup.m_result = RunDevice(setup, shared);
        Record(setup, shared, 1);
        shared.m_board.EndPort(port, setup.m_result.OutcomeText());
        return;
    }
    const uint64_t count = shared.m_request.m_nRepeatCount;
    // A count of 0 removes the upper bound. The sequence number starts at 1 and goes into the
    // station log and onto the board.
    for (uint64_t sequence = 1; count == 0 || sequence <= count; ++sequence) {
        // The first device needs no departure before it; the wait stands only between two devices.
        if (sequence > 1 && !AwaitNextDevice(setup, shared))
            break;
        shared.m_board.StartDevice(port, sequence);
        setup.m_result = RunDevice(setup, shared);
        // A search that ended without a device (--closeafter= ran out, or the
        // session was stopped) had no device to count: the port is done.
        if (!setup.m_result.m_bConnected && (SearchTimedOut(setup.m_result) ||
                                             setup.m_result.m_outcome == RunOutcome::Cancelled)) {
            setup.m_tally.m_bNoDeviceCame = SearchTimedOut(setup.m_result);
            setup.m_tally.m_strPortProblem = setup.m_result.m_strPortProblem;
            break;
        }
        Record(setup, shared, sequence);
        shared.m_board.EndDevice(port, sequence, setup.m_result);
        // A device cut off by the stop is recorded first, and only then does the loop end.
        if (setup.m_result.m_outcome == RunOutcome::Cancelled)
            break;
    }
    shared.m_board.SetStatus(port, shared.m_signals.Caught() != 0 ? "stopped" : "done");
}

int ExitCodeOf(const std::vector<std::unique_ptr<PortSetup>>& setups, const PortsRequest& request)
{
    for (const auto& setup : setups) {
        const PortTally& tally = setup->m_tally;
        // A port must reach its full count without a failed or cancelled device. With a count of
        // 5, four successes and no failure still give kExitRunFailed. Without a count, max asks
        // for at least one success, so a session in which no device came does not pass.
        if (tally.m_nFailed + tally.m_nCancelled > 0 || tally.m_nSucceeded < std::max<uint64_t>(request.m_nRepeatCount, 1))
            return kExitRunFailed;
    }
    return kExitSuccess;
}

void PrintEndSummary(std::FILE* lines, const std::vector<std::unique_ptr<PortSetup>>& setups,
                     const PortsRequest& request, double seconds)
{
    if (request.m_bRepeat) {
        // In a session m_result holds only the last device, so the summary is built from the
        // tallies instead.
        std::vector<PortTally> tallies;
        for (const auto& setup : setups)
            tallies.push_back(setup->m_tally);
        PrintSessionSummary(lines, tallies, seconds);
        return;
    }
    std::vector<RunResult> outcomes;
    for (const auto& setup : setups)
        outcomes.push_back(setup->m_result);
    PrintSummary(lines, outcomes);
}

}  // namespace

std::string PerPortFileName(const std::string& name, int32_t port)
{
    const size_t slash = name.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = name.rfind('.');
    // For "logs/run.txt" base is 5 and dot is 8, so the port label goes between "run" and ".txt".
    // In "a.b/run" the dot at 1 belongs to the directory, and the label goes at the end.
    if (dot == std::string::npos || dot <= base)  // no extension, or a hidden file's leading dot
        dot = name.size();
    return name.substr(0, dot) + "-" + PortLabel(port) + name.substr(dot);
}

int RunOnPorts(const ProgramOptions& options, const AppDiagnostics& diagnostics, const PortsRequest& request,
               CResultFile& results, CStationLog& station)
{
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<PortSetup>> setups;
    for (const int32_t port : request.m_ports) {
        setups.push_back(std::make_unique<PortSetup>());
        // All the ports are prepared before any thread starts, so a log file that cannot be opened
        // ends the command with no device touched.
        if (!PreparePort(options, diagnostics, request, port, *setups.back()))
            return kExitCommandLine;
    }

    // With the results on standard output, everything else goes to standard error.
    std::FILE* lines = results.IsStandardOutput() ? stderr : stdout;
    // Rows are redrawn with escape codes; a console without them gets plain lines.
    const CTerminal terminal(stderr);
    const bool rows = terminal.IsTerminal() && terminal.UnderstandsEscapes();
    CPortBoard board(request.m_ports, options.m_records.size(), lines, rows ? stderr : nullptr,
                     [&terminal] { return terminal.Columns(); });
    // The handlers are installed before the first follower starts, so a stop request during the
    // start-up is already caught.
    CInterruptSignals signals;
    Shared shared{board, signals, results, station, request};
    std::vector<std::thread> followers;
    {
        // The block ends before the joins, which gives the main thread its old mask back; a signal
        // can then reach it while the followers work.
        CBlockedInterrupts blocked;  // the followers and their workers inherit the mask
        for (auto& setup : setups) {
            try {
                // std::thread copies its arguments, so std::ref is needed to let the follower work
                // on the real setup. Each setup has its own heap allocation and stays at one
                // address.
                followers.emplace_back(FollowPort, std::ref(*setup), std::ref(shared));
            } catch (const std::system_error&) {
                std::fprintf(stderr, "* Error: Unable to create device programming thread.\n");
                // The other ports go on. This one gets a failed result of its own, so it appears
                // in the record files and the summary and makes ExitCodeOf report a failure.
                setup->m_result = RunResult::Starting(setup->m_options, request.m_identity);
                setup->m_result.End(RunOutcome::Failed, kExitRunFailed);
                Record(*setup, shared, 1);
            }
        }
    }
    for (std::thread& follower : followers)
        follower.join();
    // Closed only once no follower can draw on it any more, and before the summary is printed.
    board.Close();

    PrintEndSummary(lines, setups, request,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    // A caught signal decides the exit code even if each device had already succeeded.
    if (const int signalNumber = signals.Caught(); signalNumber != 0) {
        std::fprintf(stderr, "Programming cancelled (%s).\n", CInterruptSignals::SignalName(signalNumber).c_str());
        return kExitSignalBase + signalNumber;
    }
    return ExitCodeOf(setups, request);
}

}  // namespace quillon
