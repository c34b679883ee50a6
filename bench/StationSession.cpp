/*
 * Times quillon-cli programming a row of devices on each port without a restart. One
 * quillon-devsim per port plays the whole row on a single pty, and the loader gets these ptys
 * through its environment. The firmware file comes first, then the simulators, then the loader.
 */
#include "bench/StationSession.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "bench/PtyBootloader.h"

namespace quillon::bench {

namespace {
constexpr int kFirstPort = 50;
}  // namespace

void StationSession(int ports, int devices, uint32_t baud, size_t records, uint32_t gapMs)
{
    const std::string dir = BenchDirectory();
    const std::string file = dir + "/bench-station-" + std::to_string(records) + ".ktc";
    // No record size is passed, so the simulator's default applies.
    CChildRun maker("quillon-devsim", {"--make-firmware", file, "--product", "5", "--records",
                                       std::to_string(records)});
    maker.Wait();

    std::vector<std::unique_ptr<CChildRun>> batches;
    std::vector<std::string> env{"XDG_CONFIG_HOME=" + dir + "/bench-config"};
    std::string portList;
    for (int i = 0; i < ports; ++i) {
        batches.push_back(std::make_unique<CChildRun>(
            "quillon-devsim", std::vector<std::string>{"--expect", file, "--pace", "--devices", std::to_string(devices),
                                                       "--gap", std::to_string(gapMs), "--timeout", "3600"}));
        const int port = kFirstPort + i;
        // FirstLine supplies the pty path, which must be known before the loader starts.
        env.push_back("QUILLON_COM" + std::to_string(port) + "=" + batches.back()->FirstLine());
        portList += (portList.empty() ? "" : ",") + std::to_string(port);
    }
    // Firmware creation and simulator start-up stay outside the timed span, as does the wait for
    // the batches below.
    const double start = MonotonicSeconds();
    CChildRun loader("quillon-cli", {"--ports=" + portList, "-f" + file, "--baud=" + std::to_string(baud),
                                     "--repeat=" + std::to_string(devices)},
                     env);
    const int exitCode = loader.Wait();
    const double seconds = MonotonicSeconds() - start;
    for (auto& batch : batches)
        batch->Wait();
    // With 8 ports of 10 devices done in 20 s: 80 * 3600 / 20 = 14400 devices/h, and 20 / 10 = 2 s
    // a device on a port.
    const int total = ports * devices;
    std::printf("  %d port(s) x %d devices, %zu records at %u baud, %u ms swap: exit %d, %.0f devices/h "
                "(%.2f s a device on a port), loader CPU %.1f ms per device\n",
                ports, devices, records, baud, gapMs, exitCode, total * 3600.0 / seconds,
                seconds / devices, loader.CpuSeconds() * 1000.0 / total);
    std::remove(file.c_str());
}

}  // namespace quillon::bench
