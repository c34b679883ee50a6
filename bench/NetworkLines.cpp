#include "bench/NetworkLines.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "tests/support/Ser2net.h"

namespace quillon::bench {

namespace {

constexpr int kFirstPort = 41;
constexpr size_t kRecordData = 8;
constexpr size_t kPortsPerServer = 4;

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
    return {"--product", "5", "--records", std::to_string(records), "--record-size", std::to_string(kRecordData),
            "--pace", "--timeout", "900"};
}

std::string MakeFirmware(size_t records)
{
    const std::string file = BenchDirectory() + "/network-" + std::to_string(records) + ".ktc";
    CChildRun maker("quillon-devsim", {"--make-firmware", file, "--product", "5", "--records",
                                       std::to_string(records), "--record-size", std::to_string(kRecordData)});
    maker.Wait();
    return file;
}

struct CliRun {
    bool succeeded = false;
    std::vector<double> rates;  // records per second of each device's run
    double cpuSeconds = 0;
};

// The number after "name": in a JSON line.
double NumberField(const std::string& line, const std::string& name)
{
    const size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? 0 : std::atof(line.c_str() + at + name.size() + 3);
}

// quillon-cli programs every device; ports[i] is what COM kFirstPort+i names.
CliRun RunCli(const std::string& firmware, uint32_t baud, const std::vector<std::string>& ports, size_t records)
{
    const std::string dir = BenchDirectory();
    const std::string results = dir + "/network-results.json";
    std::remove(results.c_str());
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + dir + "/bench-config"};
    std::string list;
    for (size_t i = 0; i < ports.size(); ++i) {
        const int com = kFirstPort + static_cast<int>(i);
        env.push_back("QUILLON_COM" + std::to_string(com) + "=" + ports[i]);
        list += (i > 0 ? "," : "") + std::to_string(com);
    }
    CChildRun loader("quillon-cli", {"--ports=" + list, "-f" + firmware, "--baud=" + std::to_string(baud),
                                     "--result=" + results},
                     env);
    CliRun run;
    run.succeeded = loader.Wait() == 0;
    run.cpuSeconds = loader.CpuSeconds();
    std::ifstream lines(results);
    for (std::string line; std::getline(lines, line);) {
        const double seconds = NumberField(line, "seconds");
        run.rates.push_back(seconds > 0 ? static_cast<double>(records) / seconds : 0);
    }
    return run;
}

std::vector<std::unique_ptr<CChildRun>> PacedDevices(int count, const std::string& firmware)
{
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
        paths.push_back(device->FirstLine());
        served.push_back({paths.back(), true, "9600n81", false});
    }
    // A line's devices sit behind several servers, kPortsPerServer each.
    std::vector<std::unique_ptr<test::CSer2net>> servers;
    for (size_t first = 0; network && first < served.size(); first += kPortsPerServer) {
        const size_t end = std::min(served.size(), first + kPortsPerServer);
        servers.push_back(std::make_unique<test::CSer2net>(
            std::vector<test::CSer2net::Port>(served.begin() + static_cast<ptrdiff_t>(first),
                                              served.begin() + static_cast<ptrdiff_t>(end))));
        for (size_t i = first; i < end; ++i)
            paths[i] = servers.back()->Url(i - first);
    }
    const CliRun run = RunCli(firmware, baud, paths, records);
    for (auto& device : devices)
        device->Wait();
    return run;
}

}  // namespace

void NetworkLineShare(uint32_t baud, size_t records, int rounds, const TransferRate& rateOn)
{
    const double limit = baud / 11.0 / static_cast<double>(kRecordData + 3);
    std::vector<double> local;
    std::vector<double> network;
    for (int round = 0; round < rounds; ++round) {
        double directRate = 0;
        double servedRate = 0;
        {
            CChildRun device("quillon-devsim", DeviceArguments(records));
            directRate = rateOn(device.FirstLine(), records, baud);
            device.Wait();
        }
        {
            CChildRun device("quillon-devsim", DeviceArguments(records));
            test::CSer2net server({{device.FirstLine(), true, "9600n81", false}});
            servedRate = rateOn(server.Url(0), records, baud);
            device.Wait();
        }
        local.push_back(directRate);
        network.push_back(servedRate);
        std::printf("    round %d: local pty %7.1f/s, through ser2net %7.1f/s\n", round + 1, directRate, servedRate);
    }
    const double l = Median(local);
    const double n = Median(network);
    std::printf("  %6u baud, %zu records: local %5.1f%% of the line, through ser2net %5.1f%%; "
                "network/local %.3f (target >= 0.95 at 115200)\n",
                baud, records, l / limit * 100.0, n / limit * 100.0, l > 0 ? n / l : 0.0);
}

void ManyNetworkDevices(int devices, uint32_t baud, size_t records)
{
    const std::string firmware = MakeFirmware(records);
    // One device alone, three times (a single run is at the shared machine's mercy).
    std::vector<double> alone;
    CliRun one;
    for (int turn = 0; turn < 3; ++turn) {
        one = CliTurn(1, true, firmware, baud, records);
        alone.push_back(one.succeeded && !one.rates.empty() ? one.rates[0] : 0);
    }
    const CliRun many = CliTurn(devices, true, firmware, baud, records);
    const CliRun manyLocal = CliTurn(devices, false, firmware, baud, records);
    const double single = Median(alone);
    const double worst = many.rates.empty() ? 0 : *std::min_element(many.rates.begin(), many.rates.end());
    std::printf("  1 device: median of 3 runs %7.1f records/s, loader CPU %.3f s\n", single, one.cpuSeconds);
    std::printf("  %d devices: %s, %zu results, per device median %7.1f records/s, worst %7.1f = %.3f of one "
                "alone (target >= 0.9); loader CPU %.3f s in all, %.3f s per device\n",
                devices, many.succeeded ? "ok" : "FAILED", many.rates.size(), Median(many.rates), worst,
                single > 0 ? worst / single : 0.0, many.cpuSeconds, many.cpuSeconds / devices);
    std::printf("  %d devices on local ptys, for the host's own limit: median %7.1f records/s, loader CPU %.3f s "
                "per device\n",
                devices, Median(manyLocal.rates), manyLocal.cpuSeconds / devices);
}

}  // namespace quillon::bench
