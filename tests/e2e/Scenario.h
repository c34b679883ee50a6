#pragma once
// One end-to-end scenario: a scratch folder, firmware files made by the
// simulated device, the simulated device on its pseudo-terminal, and the real
// loader (quillon-cli, or the wizard) talking to it through QUILLON_COM<n>.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/SimulatedDevice.h"

namespace quillon::test {

constexpr int kComPort = 5;

class CScenario {
public:
    CScenario();
    ~CScenario();  // removes the scratch folder
    CScenario(const CScenario&) = delete;
    CScenario& operator=(const CScenario&) = delete;

    const std::string& Dir() const { return m_strDir; }
    std::string MakeFirmware(int productId, int records, int recordSize = 8);

    // Starts quillon-devsim with these options; its pty becomes COM kComPort.
    void StartDevice(const std::vector<std::string>& options) { StartDeviceOn(kComPort, options); }
    // The same for another COM port; the loader gets every device started.
    void StartDeviceOn(int comPort, const std::vector<std::string>& options);
    // The loader reaches COM comPort through this URL (a device server in
    // front of the device) instead of the device's pseudo-terminal.
    void RouteThrough(int comPort, std::string url) { m_routes[comPort] = std::move(url); }
    // The loader then gets no --verbose= (so no -v either).
    void WithoutVerboseLog() { m_bVerboseLog = false; }
    // The program StartLoader runs: quillon-cli unless another is named.
    void UseLoader(std::string program) { m_strLoader = std::move(program); }
    // Starts the loader with -p, a verbose log file and these options.
    CChildProcess& StartLoader(const std::vector<std::string>& options,
                               const std::vector<std::string>& extraEnv = {});
    // Runs the loader to its end; its exit code.
    int RunLoader(const std::vector<std::string>& options, Millis timeout = Millis(60000));

    // The loader's verbose log, one entry per line, time prefixes removed.
    std::vector<std::string> VerboseLog() const;
    // The device's JSON summary; a device that does not end by itself within
    // `grace` is stopped with SIGTERM first.
    std::string DeviceSummary(Millis grace = Millis(5000)) { return DeviceSummaryOn(kComPort, grace); }
    std::string DeviceSummaryOn(int comPort, Millis grace = Millis(5000))
    {
        return m_devices.at(comPort)->Summary(grace);
    }

    // Every summary of a batch of devices (--devices), in order.
    std::vector<std::string> DeviceSummariesOn(int comPort, Millis grace = Millis(5000))
    {
        return m_devices.at(comPort)->Summaries(grace);
    }

    CChildProcess& Loader() { return *m_loader; }
    // The pseudo-terminal of the device on comPort (started before).
    const std::string& DevicePath(int comPort = kComPort) const { return m_devices.at(comPort)->Path(); }
    std::string VerboseLogPath() const { return m_strDir + "/verbose.log"; }

private:
    std::string m_strDir;
    std::string m_strLoader = "quillon-cli";
    bool m_bVerboseLog = true;
    std::map<int, std::unique_ptr<CSimulatedDevice>> m_devices;
    std::map<int, std::string> m_routes;
    std::unique_ptr<CChildProcess> m_loader;
};

// The raw text of a top-level JSON field ("true", "50", "\"0x90\"", ...).
std::string JsonField(const std::string& json, const std::string& name);

// The file's SHA-256 in hex, as sha256sum gives it.
std::string Sha256Of(const std::string& path);

}  // namespace quillon::test
