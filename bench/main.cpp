// quillon-bench: how fast and how lean the programming run is. Reports
// figures against their targets; asserts nothing.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchReceiver.h"
#include "bench/ChildRun.h"
#include "bench/NetworkLines.h"
#include "bench/PtyBootloader.h"
#include "bench/StationSession.h"
#include "core/Crc16.h"
#include "programmer/ProgrammingThread.h"

using namespace quillon;
using namespace quillon::bench;

namespace {

// Reaches the loader as QUILLON_COM40, which UsePort points at the device of the moment.
constexpr int kComPort = 40;
constexpr uint32_t kRecordData = 8;
constexpr size_t kRecordBytes = kRecordData + 2;  // data and CRC on the wire
// Equal to the 900 s --timeout that Device passes to the simulator.
constexpr auto kRunLimit = std::chrono::seconds(900);

// Builds records whose bytes follow from their position: byte b of record i is (i + 31 * b) mod
// 256, so record 300 has 300 + 217 = 517, stored as 5, in its last byte. The CRC covers the data
// and is therefore computed after the fill.
std::deque<FirmwareRecord> MakeRecords(size_t count)
{
    std::deque<FirmwareRecord> records(count);
    for (size_t i = 0; i < count; ++i) {
        records[i].m_nDataLength = kRecordData;
        for (uint32_t b = 0; b < kRecordData; ++b)
            records[i].m_data[b] = static_cast<uint8_t>(i + b * 31);
        records[i].m_nCrc = CalcCrc16(records[i].m_data, kRecordData);
    }
    return records;
}

// The product number must stay the one Device passes with --product.
ProgramOptions Options(size_t records, uint32_t baud)
{
    ProgramOptions options;
    options.m_nComPort = kComPort;
    options.m_nProductId = 5;
    options.m_nBaudRate = baud;
    options.m_records = MakeRecords(records);
    return options;
}

// Replaces any earlier value, so it redirects the next run. It changes the environment of the
// whole process, which other threads must not read meanwhile; the callers here set it before they
// start a worker.
void UsePort(const std::string& device)
{
    setenv(("QUILLON_COM" + std::to_string(kComPort)).c_str(), device.c_str(), 1);
}

// Sorts its own copy, so callers can ask for several shares of one series. share runs from 0 to 1,
// where 1 is the largest value.
double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds down: 9 values at 0.5 give index 4, the middle; 20000 values at 0.99 give 19799.01,
    // so index 19799.
    const auto index = static_cast<size_t>(share * static_cast<double>(values.size() - 1));
    return values[index];
}

struct RunFigures {
    bool succeeded = false;
    double transferSeconds = 0;
    double loaderCpuSeconds = 0;
};

// One run of the loader in this process; the device is whatever serves COM kComPort.
RunFigures RunLoader(const ProgramOptions& options)
{
    // Declared before the worker, so it is destroyed after it: the worker is handed this receiver
    // by reference.
    CBenchReceiver receiver;
    CProgrammingThread worker;
    // Counts the threads of this process. A simulator started by Device is a process of its own
    // and stays out of the figure.
    const double cpuStart = ProcessCpuSeconds();
    RunFigures figures;
    if (worker.Start(receiver, options))
        figures.succeeded = receiver.WaitForSuccess(kRunLimit);
    // Stop comes before the figures are read: TransferSeconds is const and the receiver's mutex is
    // not mutable, so it cannot lock against a message still arriving.
    worker.Stop(CProgrammingThread::kStopTimeoutMs);
    figures.transferSeconds = receiver.TransferSeconds();
    figures.loaderCpuSeconds = ProcessCpuSeconds() - cpuStart;
    return figures;
}

CChildRun Device(size_t records, bool paced)
{
    std::vector<std::string> args = {"--product", "5", "--records", std::to_string(records),
                                     "--record-size", std::to_string(kRecordData), "--timeout", "900"};
    if (paced)
        args.emplace_back("--pace");
    // CChildRun can be neither copied nor moved, so this has to return a temporary built in place;
    // a named local would not compile.
    return CChildRun("quillon-devsim", args);
}

// The bytes of one record on the wire, as a bare client sends it.
std::vector<uint8_t> WireRecord()
{
    FirmwareRecord record = MakeRecords(1).front();
    std::vector<uint8_t> wire(kRecordBytes);
    record.GetTransmitBytes(wire.data(), wire.size());
    return wire;
}

// Exchanges per second and CPU per exchange of one client run.
struct Turn {
    double rate = 0;
    double cpuUs = 0;
};

Turn LoaderTurn(size_t records, uint32_t baud, bool paced)
{
    CChildRun device = Device(records, paced);
    UsePort(device.FirstLine());
    const RunFigures run = RunLoader(Options(records, baud));
    const int deviceExit = device.Wait();
    const double n = static_cast<double>(records);
    // Both ends must agree: a run the loader calls good still counts as failed when the device's
    // exit code is not 0. The empty Turn has rate 0, which TakeTurns prints as FAILED.
    if (!run.succeeded || deviceExit != 0)
        return {};
    // 3000 records in 3.2 s with 0.06 s of CPU give 937.5 exchanges per second and 20 us each.
    return {n / run.transferSeconds, run.loaderCpuSeconds / n * 1e6};
}

// A bare single-threaded client against the same kind of device: write a
// record, wait for the answer, read it.
Turn BareTurn(size_t records, uint32_t baud, bool paced)
{
    CChildRun device = Device(records, paced);
    // Built before the CPU clock is read, so that preparing the record is not charged to the
    // client. The same record is sent for every exchange.
    const std::vector<uint8_t> wire = WireRecord();
    const double cpuStart = ProcessCpuSeconds();
    const double rate = BareClientExchangesPerSecond(device.FirstLine(), baud, wire, records);
    return {rate, (ProcessCpuSeconds() - cpuStart) / static_cast<double>(records) * 1e6};
}

// Loader and bare client take turns against fresh devices, so the shared
// machine's changing load (and where its scheduler happens to put the two ends
// of the line) falls on both alike; the medians and the best turns are compared.
struct TurnSeries {
    // One rate per round at the same index in both lists; a failed loader turn stays in as 0 and
    // pulls the median down.
    std::vector<double> loader;
    std::vector<double> bare;
};

TurnSeries TakeTurns(size_t records, uint32_t baud, bool paced, int rounds)
{
    TurnSeries series;
    for (int round = 0; round < rounds; ++round) {
        const Turn loader = LoaderTurn(records, baud, paced);
        const Turn bare = BareTurn(records, baud, paced);
        series.loader.push_back(loader.rate);
        series.bare.push_back(bare.rate);
        std::printf("    round %d: loader %8.1f/s (CPU %5.1f us each)%s, bare client %8.1f/s (CPU %5.1f us each)\n",
                    round + 1, loader.rate, loader.cpuUs, loader.rate > 0 ? "" : " FAILED", bare.rate, bare.cpuUs);
    }
    return series;
}

double Ratio(double loader, double bare)
{
    return bare > 0 ? loader / bare : 0.0;
}

void ThroughputIntoDevsim(size_t records, int rounds)
{
    std::printf("  %zu records, %d rounds:\n", records, rounds);
    // Unpaced, so the 115200 is only the setting of the pty and the rates can far exceed what such
    // a line carries.
    const TurnSeries series = TakeTurns(records, 115200, false, rounds);
    // Percentile at 0.5 is the median and at 1.0 the fastest turn.
    for (const double share : {0.5, 1.0}) {
        const double loader = Percentile(series.loader, share);
        const double bare = Percentile(series.bare, share);
        std::printf("    %s: loader %8.0f records/s, bare client %8.0f records/s, loader/bare %.2f (target >= 0.8)\n",
                    share < 1.0 ? "median" : "best  ", loader, bare, Ratio(loader, bare));
    }
}

void TurnaroundAgainstFloor(size_t records)
{
    // This device runs on a thread of the benchmark itself, so its CPU time is part of
    // ProcessCpuSeconds and has to be subtracted below.
    CPtyBootloader device(kRecordBytes, records);
    UsePort(device.SlavePath());
    // The device is serving before the worker starts, so the loader's first bytes find someone to
    // answer.
    device.Start();
    // The device's CPU is known only once it has finished: join before reading it.
    CBenchReceiver receiver;
    CProgrammingThread worker;
    const double cpuStart = ProcessCpuSeconds();
    const bool started = worker.Start(receiver, Options(records, 115200));
    const bool succeeded = started && receiver.WaitForSuccess(kRunLimit);
    device.Join();
    worker.Stop(CProgrammingThread::kStopTimeoutMs);
    // Taken before the floor is measured, whose ping-pong also runs in this process and would
    // otherwise be charged to the loader.
    const double loaderCpu = ProcessCpuSeconds() - cpuStart - device.DeviceCpuSeconds();

    // The first record has no turnaround, so 1000 accepted records give 999 values, and their p99
    // is at index 988.
    const std::vector<double>& turnaround = device.TurnaroundsUs();
    // The floor is capped at 20000 exchanges: the run of 1000 records gets 1000, the run of 100000
    // gets 20000.
    const std::vector<double> floor = PingPongFloorUs(kRecordBytes, std::min<size_t>(records, 20000));
    const double median = Percentile(turnaround, 0.5);
    const double floorMedian = Percentile(floor, 0.5);
    std::printf("  %7zu records: %s, %8.0f records/s; turnaround median %6.1f us, p99 %7.1f us; "
                "floor median %5.1f us, p99 %5.1f us; median/floor %.2fx (target <= 3x, p99 < 1000 us); "
                "loader CPU %5.1f us/record\n",
                records, succeeded ? "ok" : "FAILED",
                static_cast<double>(records) / receiver.TransferSeconds(), median,
                Percentile(turnaround, 0.99), floorMedian, Percentile(floor, 0.99),
                floorMedian > 0 ? median / floorMedian : 0.0,
                loaderCpu / static_cast<double>(records) * 1e6);
}

// The loader's share of the line, beside what a bare client reaches against
// the same paced device (the simulator's own limit).
void LineShare(uint32_t baud, size_t records, int rounds)
{
    // 8N2 puts 11 bits on the line per byte, and an exchange is the 10 record bytes plus one byte
    // of answer: 9600 / 11 / 11 = 79.3 per second, 115200 gives 952.1.
    const double limit = baud / 11.0 / static_cast<double>(kRecordBytes + 1);
    std::printf("  %u baud, %zu records, %d rounds:\n", baud, records, rounds);
    const TurnSeries series = TakeTurns(records, baud, true, rounds);
    const double loader = Percentile(series.loader, 0.5);
    const double bare = Percentile(series.bare, 0.5);
    std::printf("    median: loader %7.1f exchanges/s of %7.1f possible = %5.1f%% of the line "
                "(bare client: %5.1f%%); loader/bare %.3f, target >= 0.97\n",
                loader, limit, loader / limit * 100.0, bare / limit * 100.0, Ratio(loader, bare));
}

// Shows what the loader's search costs while nothing comes back. The pty exists, so there is a
// port to open, but no thread serves its other end and the worker is still searching when the
// sleep ends.
void SilentHandshake(int seconds)
{
    CPtyBootloader silent(kRecordBytes, 0);  // never started: nobody answers
    UsePort(silent.SlavePath());
    CBenchReceiver receiver;
    CProgrammingThread worker;
    const double cpuStart = ProcessCpuSeconds();
    const double wallStart = MonotonicSeconds();
    worker.Start(receiver, Options(10, 9600));
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // Both clocks are read before Stop, so ending the worker is not counted. 0.05 s of CPU in 10 s
    // is 0.5%.
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const double wall = MonotonicSeconds() - wallStart;
    worker.Stop(CProgrammingThread::kStopTimeoutMs);
    std::printf("  %d s searching a silent device: %.3f s CPU = %.3f%% of one core (target < 1%%)\n",
                seconds, cpu, cpu / wall * 100.0);
}

// Runs the real console program as a child, because this process holds record lists and simulator
// code of its own and its peak memory would say nothing about quillon-cli.
void FootprintOfTheConsole(size_t records)
{
    const std::string dir = BenchDirectory();
    const std::string file = dir + "/bench-" + std::to_string(records) + ".ktc";
    CChildRun maker("quillon-devsim", {"--make-firmware", file, "--product", "5", "--records",
                                       std::to_string(records), "--record-size", std::to_string(kRecordData)});
    maker.Wait();
    // Not paced, so the 100000 records are not held to a baud rate.
    CChildRun device("quillon-devsim", {"--expect", file, "--timeout", "900"});
    const std::string port = "QUILLON_COM" + std::to_string(kComPort) + "=" + device.FirstLine();
    const double start = MonotonicSeconds();
    CChildRun loader("quillon-cli", {"-p" + std::to_string(kComPort), "-f" + file},
                     {port, "XDG_CONFIG_HOME=" + dir + "/bench-config"});
    const int exitCode = loader.Wait();
    const double seconds = MonotonicSeconds() - start;
    device.Wait();
    // MaxRssKiB is filled in for an ended child, hence after Wait. 15360 KiB print as 15.0 MiB.
    std::printf("  quillon-cli, %zu records: exit %d in %.1f s, max RSS %.1f MiB (target < 20 MiB)\n",
                records, exitCode, seconds, static_cast<double>(loader.MaxRssKiB()) / 1024.0);
    std::remove(file.c_str());
}

// Without arguments every section runs. Otherwise the name must match exactly, and a word that
// names no section selects nothing.
bool Wanted(int argc, char** argv, const char* section)
{
    if (argc < 2)
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == section)
            return true;
    }
    return false;
}

}  // namespace

// Sections to run may be named (throughput turnaround line silent memory
// network station); all by default.
int main(int argc, char** argv)
{
    // Each line as soon as it is known, also into a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The sections run in the order written here, whatever the order of the arguments.
    if (Wanted(argc, argv, "throughput")) {
        std::printf("Records per second into quillon-devsim (unpaced pty):\n");
        ThroughputIntoDevsim(20000, 9);
        ThroughputIntoDevsim(100000, 3);
    }
    if (Wanted(argc, argv, "turnaround")) {
        std::printf("Turnaround, device played in-process over a pty, against a bare ping-pong floor:\n");
        TurnaroundAgainstFloor(1000);
        TurnaroundAgainstFloor(100000);
    }
    if (Wanted(argc, argv, "line")) {
        std::printf("Stop-and-wait exchanges against the line limit (quillon-devsim --pace, 8N2):\n");
        // The record counts grow with the rate to keep the runs of similar length: 300 / 79.3 is
        // 3.8 s at least, and 3000 / 952.1 is 3.2 s.
        LineShare(9600, 300, 3);
        LineShare(57600, 1500, 3);
        LineShare(115200, 3000, 3);
    }
    if (Wanted(argc, argv, "network")) {
        std::printf("Through ser2net on loopback (rfc2217://, and inside TLS) beside a local pty (quillon-devsim --pace, "
                    "8N2):\n");
        // Lends the in-process loader to NetworkLineShare, which knows nothing of ports or
        // options. A URL goes into QUILLON_COM40 just as a pty path does, and a failed run returns
        // 0 without dividing by its time.
        const TransferRate rateOn = [](const std::string& port, size_t records, uint32_t baud) {
            UsePort(port);
            const RunFigures run = RunLoader(Options(records, baud));
            return run.succeeded ? static_cast<double>(records) / run.transferSeconds : 0.0;
        };
        NetworkLineShare(9600, 200, 3, WireRecord(), rateOn);
        NetworkLineShare(57600, 1000, 3, WireRecord(), rateOn);
        NetworkLineShare(115200, 3000, 3, WireRecord(), rateOn);
        std::printf("Many devices at once through ser2net, four ports a server (quillon-cli --ports=, 115200 baud):\n");
        // Sixteen devices at four ports a server make four ser2net servers.
        ManyNetworkDevices(16, 115200, 2000);
    }
    if (Wanted(argc, argv, "silent")) {
        std::printf("Handshake with a silent device:\n");
        SilentHandshake(10);
    }
    if (Wanted(argc, argv, "station")) {
        std::printf("Production session (quillon-cli --repeat against quillon-devsim --devices --pace):\n");
        // The 600 ms swap sets a floor of its own: nine gaps between ten devices take 5.4 s on
        // each port.
        StationSession(1, 10, 115200, 300, 600);
        StationSession(8, 10, 115200, 300, 600);
    }
    if (Wanted(argc, argv, "memory")) {
        std::printf("Memory:\n");
        FootprintOfTheConsole(100000);
    }
    return 0;
}
