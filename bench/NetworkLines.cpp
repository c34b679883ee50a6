/*
 * Measures what a ser2net hop costs the loader, in two ways. NetworkLineShare runs the in-process
 * loader and a bare client in turn against fresh simulated devices, locally and through ser2net,
 * and prints medians over the rounds against the line's limit. ManyNetworkDevices writes a
 * firmware file and has quillon-cli program one device, then many at once, through CliTurn and
 * RunCli. Both start a device first, read its pty path from its first line, put a server in front
 * where wanted, and only then connect. In NetworkLineShare a failed loader run counts as rate 0
 * and stops nothing.
 */
#include "bench/NetworkLines.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/ChildRun.h"
#include "bench/PtyBootloader.h"
#include "network/NetworkPortAddress.h"
#include "platform/UniqueFd.h"
#include "tests/support/Ser2net.h"

namespace quillon::bench {

namespace {

// COM 41 is one above the port bench/main.cpp sets for its in-process loader, so the numbers given
// to quillon-cli here never name that one.
constexpr int kFirstPort = 41;
// Must equal kRecordData in bench/main.cpp: DeviceArguments announces this size to the device,
// while rateOn builds its records from the other constant.
constexpr size_t kRecordData = 8;
constexpr size_t kPortsPerServer = 4;

// Takes a copy because it sorts. Index size/2 is the middle of an odd count (3 values: index 1)
// and the upper of the two middle ones of an even count (4 values: index 2).
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A paced device that takes any records of the benchmark's size.
std::vector<std::string> DeviceArguments(size_t records)
{
    // Product 5 is also what Options in bench/main.cpp gives the loader; the two must change
    // together.
    return {"--product", "5", "--records", std::to_string(records), "--record-size", std::to_string(kRecordData),
            "--pace", "--timeout", "900"};
}

std::string MakeFirmware(size_t records)
{
    const std::string file = BenchDirectory() + "/network-" + std::to_string(records) + ".ktc";
    CChildRun maker("quillon-devsim", {"--make-firmware", file, "--product", "5", "--records",
                                       std::to_string(records), "--record-size", std::to_string(kRecordData)});
    // The devices and the loader need the finished file. Leaving without waiting would let the
    // destructor send SIGTERM to a maker still at work.
    maker.Wait();
    return file;
}

struct CliRun {
    bool succeeded = false;
    // Filled from the lines of the result file, so it can be shorter than the list of devices.
    std::vector<double> rates;  // records per second of each device's run
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double serverCpuSeconds = 0;  // the ser2net processes', through the run
    double deviceCpuSeconds = 0;  // the simulated devices'
};

// The number after "name": in a JSON line.
double NumberField(const std::string& line, const std::string& name)
{
    const size_t at = line.find("\"" + name + "\":");
    // Skips the name, its two quotes and the colon: in {"seconds":2.5} the match is at 1 and the
    // number at 1 + 7 + 3 = 11. A missing field reads as 0, which RunCli turns into rate 0.
    return at == std::string::npos ? 0 : std::atof(line.c_str() + at + name.size() + 3);
}

// quillon-cli programs every device; ports[i] is what COM kFirstPort+i names.
CliRun RunCli(const std::string& firmware, uint32_t baud, const std::vector<std::string>& ports, size_t records)
{
    const std::string dir = BenchDirectory();
    const std::string results = dir + "/network-results.json";
    // If the loader ends without writing results, the loop below must find nothing rather than the
    // rates of an earlier turn.
    std::remove(results.c_str());
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + dir + "/bench-config"};
    std::string list;
    for (size_t i = 0; i < ports.size(); ++i) {
        const int com = kFirstPort + static_cast<int>(i);
        // Two devices give the list "41,42", with QUILLON_COM41 and QUILLON_COM42 in the child's
        // environment holding their pty paths or server URLs.
        env.push_back("QUILLON_COM" + std::to_string(com) + "=" + ports[i]);
        list += (i > 0 ? "," : "") + std::to_string(com);
    }
    CChildRun loader("quillon-cli", {"--ports=" + list, "-f" + firmware, "--baud=" + std::to_string(baud),
                                     "--result=" + results},
                     env);
    CliRun run;
    const double start = MonotonicSeconds();
    // CpuSeconds describes an ended child and the result file is read after its exit, so both have
    // to follow this Wait.
    run.succeeded = loader.Wait() == 0;
    run.wallSeconds = MonotonicSeconds() - start;
    run.cpuSeconds = loader.CpuSeconds();
    std::ifstream lines(results);
    for (std::string line; std::getline(lines, line);) {
        const double seconds = NumberField(line, "seconds");
        // 2000 records in 2.5 s make 800 per second.
        run.rates.push_back(seconds > 0 ? static_cast<double>(records) / seconds : 0);
    }
    return run;
}

std::vector<std::unique_ptr<CChildRun>> PacedDevices(int count, const std::string& firmware)
{
    // Held by pointer because CChildRun can be neither copied nor moved, which a growing vector
    // would need.
    std::vector<std::unique_ptr<CChildRun>> devices;
    for (int i = 0; i < count; ++i)
        devices.push_back(std::make_unique<CChildRun>(
            "quillon-devsim", std::vector<std::string>{"--expect", firmware, "--pace", "--timeout", "900"}));
    return devices;
}

// One turn of quillon-cli on `count` devices, through ser2net or directly.
CliRun CliTurn(int count, bool network, const std::string& firmware, uint32_t baud, size_t records)
{
    auto devices = PacedDevices(count, firmware);
    std::vector<std::string> paths;
    std::vector<test::CSer2net::Port> served;
    for (auto& device : devices) {
        // The pty paths are collected before any server or loader starts, since those are told to
        // open them.
        paths.push_back(device->FirstLine());
        // 9600n81 is only the setting the server is configured with; the rate under test goes to
        // quillon-cli alone, as --baud.
        served.push_back({paths.back(), true, "9600n81", false});
    }
    // A line's devices sit behind several servers, kPortsPerServer each.
    std::vector<std::unique_ptr<test::CSer2net>> servers;
    // Without network the body never runs and paths keeps the ptys. Six devices make two servers,
    // for devices 0 to 3 and 4 to 5.
    for (size_t first = 0; network && first < served.size(); first += kPortsPerServer) {
        const size_t end = std::min(served.size(), first + kPortsPerServer);
        servers.push_back(std::make_unique<test::CSer2net>(
            std::vector<test::CSer2net::Port>(served.begin() + static_cast<ptrdiff_t>(first),
                                              served.begin() + static_cast<ptrdiff_t>(end))));
        // Url counts within its own server: device 5 is port 1 of the second server (5 - 4).
        for (size_t i = first; i < end; ++i)
            paths[i] = servers.back()->Url(i - first);
    }
    CliRun run = RunCli(firmware, baud, paths, records);
    // Read before the return destroys the servers. No starting value is subtracted here, unlike in
    // LineShareRound.
    for (const auto& server : servers)
        run.serverCpuSeconds += server->CpuSeconds();
    for (auto& device : devices) {
        device->Wait();
        run.deviceCpuSeconds += device->CpuSeconds();
    }
    return run;
}

// A raw TCP connection to a socket:// port, without Nagle's delay; invalid on failure.
UniqueFd ConnectRaw(const std::string& url)
{
    const std::optional<NetworkPortAddress> address = ParseNetworkPortAddress(url);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // The parse result is tested first, because address-> is valid only when it holds a value.
    if (!address || ::getaddrinfo(address->host.c_str(), address->service.c_str(), &hints, &found) != 0)
        return UniqueFd();
    UniqueFd fd(::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // ai_addr points into the list, so the connection is made before the list is freed. Only the
    // first address found is tried.
    const bool connected = fd.IsValid() && ::connect(fd.Get(), found->ai_addr, found->ai_addrlen) == 0;
    ::freeaddrinfo(found);
    const int on = 1;
    // A socket that keeps Nagle's delay counts as a failure, as the delay would distort the bare
    // client's figure.
    if (!connected || ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
        return UniqueFd();
    return fd;
}

struct LineRound {
    double loaderLocal = 0;
    double bareLocal = 0;
    double loaderServed = 0;
    double bareServed = 0;
    double serverCpuUs = 0;  // ser2net's CPU per exchange of the loader's run
    double loaderTls = 0;    // through ser2net inside TLS
};

// Takes the five rates one after another. Each block has its own device, and its server if any, so
// nothing from one measurement is still running during the next. Within a block the server is
// declared after the device and is therefore destroyed first. Waiting for the device lets it end
// by itself instead of by the destructor's SIGTERM.
LineRound LineShareRound(uint32_t baud, size_t records, const std::vector<uint8_t>& record,
                         const TransferRate& rateOn, const test::CTestCertificates& certs)
{
    LineRound round;
    {
        CChildRun device("quillon-devsim", DeviceArguments(records));
        round.loaderLocal = rateOn(device.FirstLine(), records, baud);
        device.Wait();
    }
    {
        CChildRun device("quillon-devsim", DeviceArguments(records));
        round.bareLocal = BareClientExchangesPerSecond(device.FirstLine(), baud, record, records);
        device.Wait();
    }
    {
        CChildRun device("quillon-devsim", DeviceArguments(records));
        test::CSer2net server({{device.FirstLine(), true, "9600n81", false}});
        // Leaves the server's start-up out of the figure: 0.06 s more after 3000 records is 20 us
        // per exchange.
        const double cpuBefore = server.CpuSeconds();
        round.loaderServed = rateOn(server.Url(0), records, baud);
        round.serverCpuUs = (server.CpuSeconds() - cpuBefore) / static_cast<double>(records) * 1e6;
        device.Wait();
    }
    {
        // Raw TCP, the line set by ser2net as the loader sets it: 8N2 at the rate.
        CChildRun device("quillon-devsim", DeviceArguments(records));
        test::CSer2net server({{device.FirstLine(), false, std::to_string(baud) + "n82", false}});
        const UniqueFd fd = ConnectRaw(server.Url(0));
        round.bareServed = fd.IsValid() ? BareExchangesPerSecond(fd.Get(), record, records) : 0;
        device.Wait();
    }
    {
        CChildRun device("quillon-devsim", DeviceArguments(records));
        test::CSer2net::Port port = test::CSer2net::TlsPort(certs, device.FirstLine(), true);
        // A hold of 1 ms per answer would add 3 s to 3000 exchanges that need about 3.2 s at
        // 115200 baud.
        port.bCharDelay = false;
        test::CSer2net server({port});
        // The CA file's path travels in the URL's query, so rateOn needs no further parameter for
        // TLS.
        round.loaderTls = rateOn(server.Url(0) + "?ca=" + certs.Path("ca.pem"), records, baud);
        device.Wait();
    }
    return round;
}

double Share(double part, double whole)
{
    // A failed run leaves 0 in the denominator; the share is then printed as 0 rather than inf or
    // nan.
    return whole > 0 ? part / whole : 0.0;
}

}  // namespace

void NetworkLineShare(uint32_t baud, size_t records, int rounds, const std::vector<uint8_t>& record,
                      const TransferRate& rateOn)
{
    // The most exchanges the line can carry: 8N2 takes 11 bits a byte, and an exchange is 8 data
    // bytes, 2 of CRC and 1 of response. At 115200 baud that is 115200 / 11 / 11 = 952 per second.
    const double limit = baud / 11.0 / static_cast<double>(kRecordData + 3);
    // Made once and shared by the rounds; it has to outlive each server and loader run that uses
    // its files.
    const test::CTestCertificates certs;
    std::vector<LineRound> taken;
    for (int i = 0; i < rounds; ++i) {
        taken.push_back(LineShareRound(baud, records, record, rateOn, certs));
        const LineRound& r = taken.back();
        std::printf("    round %d: local pty: loader %7.1f/s, bare client %7.1f/s; through ser2net: loader "
                    "%7.1f/s, bare client %7.1f/s, loader inside TLS %7.1f/s; ser2net CPU %5.1f us per exchange\n",
                    i + 1, r.loaderLocal, r.bareLocal, r.loaderServed, r.bareServed, r.loaderTls, r.serverCpuUs);
    }
    // Takes the median of one field over the rounds. The fields are treated separately, so the
    // ratios below are ratios of medians, whose two values may come from different rounds.
    const auto median = [&taken](double LineRound::*figure) {
        std::vector<double> values;
        for (const LineRound& r : taken)
            values.push_back(r.*figure);
        return Median(values);
    };
    const double loaderLocal = median(&LineRound::loaderLocal);
    const double loaderServed = median(&LineRound::loaderServed);
    const double bareLocal = median(&LineRound::bareLocal);
    const double bareServed = median(&LineRound::bareServed);
    std::printf("  %6u baud, %zu records: loader local %5.1f%% of the line, through ser2net %5.1f%%; "
                "network/local %.3f (target >= 0.95 at 115200)\n",
                baud, records, loaderLocal / limit * 100.0, loaderServed / limit * 100.0,
                Share(loaderServed, loaderLocal));
    std::printf("          the floor: a bare client keeps %.3f through ser2net; the loader reaches %.3f of the "
                "bare client locally and %.3f through ser2net; ser2net spends %.1f us CPU per exchange\n",
                Share(bareServed, bareLocal), Share(loaderLocal, bareLocal), Share(loaderServed, bareServed),
                median(&LineRound::serverCpuUs));
    const double loaderTls = median(&LineRound::loaderTls);
    std::printf("          inside TLS (rfc2217+tls://): loader through ser2net %5.1f%% of the line; TLS/clear %.3f "
                "(target >= 0.97 at 115200)\n",
                loaderTls / limit * 100.0, Share(loaderTls, loaderServed));
}

void ManyNetworkDevices(int devices, uint32_t baud, size_t records)
{
    const std::string firmware = MakeFirmware(records);
    // One device alone, three times (a single run is at the shared machine's mercy).
    std::vector<double> alone;
    CliRun one;
    for (int turn = 0; turn < 3; ++turn) {
        // Overwritten each turn: the CPU time printed for one device is the last turn's, while its
        // rate is the median of the three.
        one = CliTurn(1, true, firmware, baud, records);
        // A failed turn enters as 0, so one failure in three still leaves a real rate as the
        // median.
        alone.push_back(one.succeeded && !one.rates.empty() ? one.rates[0] : 0);
    }
    const CliRun many = CliTurn(devices, true, firmware, baud, records);
    const CliRun manyLocal = CliTurn(devices, false, firmware, baud, records);
    const double single = Median(alone);
    // min_element on an empty list returns end(), which must not be dereferenced.
    const double worst = many.rates.empty() ? 0 : *std::min_element(many.rates.begin(), many.rates.end());
    std::printf("  1 device: median of 3 runs %7.1f records/s, loader CPU %.3f s\n", single, one.cpuSeconds);
    std::printf("  %d devices: %s, %zu results, per device median %7.1f records/s, worst %7.1f = %.3f of one "
                "alone (target >= 0.9); loader CPU %.3f s in all, %.3f s per device\n",
                devices, many.succeeded ? "ok" : "FAILED", many.rates.size(), Median(many.rates), worst,
                single > 0 ? worst / single : 0.0, many.cpuSeconds, many.cpuSeconds / devices);
    // The last figure divides all processor time by wall time times processors: 20 s used in 5 s
    // on 8 processors is 0.50. Near 1 the machine, not the loader, sets the rate.
    std::printf("  %d devices through ser2net: %.2f s; processor time: loader %.2f s, ser2net %.2f s, devices %.2f s "
                "= %.2f of the machine's %u processors' time\n",
                devices, many.wallSeconds, many.cpuSeconds, many.serverCpuSeconds, many.deviceCpuSeconds,
                (many.cpuSeconds + many.serverCpuSeconds + many.deviceCpuSeconds) /
                    (many.wallSeconds * std::thread::hardware_concurrency()),
                std::thread::hardware_concurrency());
    std::printf("  %d devices on local ptys, for the host's own limit: median %7.1f records/s, loader CPU %.3f s "
                "per device\n",
                devices, Median(manyLocal.rates), manyLocal.cpuSeconds / devices);
}

}  // namespace quillon::bench
