#include "devsim/SimDevice.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "core/ProductCatalogue.h"
#include "devsim/BootloaderSide.h"
#include "devsim/ControllerSide.h"
#include "devsim/DeviceLink.h"
#include "devsim/ExpectedFirmware.h"
#include "devsim/ModbusListener.h"
#include "devsim/Pacer.h"
#include "devsim/PtyPair.h"
#include "devsim/SignalWatch.h"
#include "devsim/SimReport.h"
#include "devsim/SymlinkGuard.h"
#include "platform/Clock.h"

namespace quillon {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitError = 1;
constexpr int kExitTimeout = 3;
constexpr int kExitSignalBase = 128;
// Internal only: the device hung up as asked, which ends a batch.
constexpr int kExitHungUp = -1;

// Between two devices of a batch the line is dead: what the loader sends is
// lost, nothing answers. False when the device was stopped meanwhile.
bool PowerOff(CDeviceLink& line, uint32_t gapMs)
{
    const int64_t on = MonotonicNanoseconds() + int64_t {gapMs} * kNsPerMs;
    try {
        while (line.Receive(on)) {
        }
    } catch (const SimStopped&) {
        return false;
    }
    return true;
}

}  // namespace

CSimDevice::CSimDevice(SimOptions options) : m_options(std::move(options))
{
    if (!m_options.m_strExpect.empty()) {
        m_expected = ReadExpectedFirmware(m_options.m_strExpect);
    }
}

int CSimDevice::Run()
{
    // Signals are turned into a descriptor before anything else exists, so a
    // SIGTERM at any moment still ends in the summary line.
    CSignalWatch signals;
    CPtyPair pty;
    std::optional<CSymlinkGuard> link;
    if (!m_options.m_strLink.empty()) {
        link.emplace(m_options.m_strLink, pty.SlavePath());
    }
    std::printf("%s\n", pty.SlavePath().c_str());
    std::fflush(stdout);
    if (!m_options.m_strJsonFile.empty()) {
        std::ofstream(m_options.m_strJsonFile, std::ios::trunc);
    }

    CDeviceLink line(pty, signals,
                     MonotonicNanoseconds() + int64_t {SessionTimeoutSeconds(m_options)} * 1000 * kNsPerMs,
                     m_options.m_bPace);
    for (uint32_t device = 1;; ++device) {
        const int exitCode = PlayDevice(line, device);
        if (exitCode == kExitHungUp) {
            return kExitDone;
        }
        if (exitCode != kExitDone || device == m_options.m_nDevices) {
            return exitCode;
        }
        if (!PowerOff(line, m_options.m_nGapMs)) {
            return kExitDone;  // stopped while no device was on
        }
    }
}

int CSimDevice::PlayDevice(CDeviceLink& line, uint32_t device)
{
    const SimOptions options = OptionsForDevice(m_options, device);
    SimReport report;
    report.m_bHalfDuplex = options.m_bHalfDuplex;
    report.m_nRecordsExpected = m_expected ? static_cast<uint32_t>(m_expected->m_records.size()) : options.m_nRecords;
    int exitCode = kExitDone;
    bool ended = false;
    try {
        ended = Play(line, options, report) == CBootloaderSide::Outcome::FinalStatusSent;
    } catch (const SimStopped& stop) {
        report.m_bTimedOut = stop.m_reason == SimStopped::Reason::Timeout;
        report.m_nSignal = stop.m_nSignal;
        exitCode = report.m_bTimedOut ? kExitTimeout : report.m_finalStatus ? kExitDone : kExitSignalBase + stop.m_nSignal;
    } catch (const std::exception& error) {
        std::cerr << "quillon-devsim: " << error.what() << std::endl;
        exitCode = kExitError;
    }
    report.m_line = line.Line();
    Publish(report, device);
    // A hung-up line has no next device.
    return ended || exitCode != kExitDone ? exitCode : kExitHungUp;
}

CBootloaderSide::Outcome CSimDevice::Play(CDeviceLink& link, const SimOptions& options, SimReport& report)
{
    const uint32_t productId = options.m_productId.value_or(m_expected ? m_expected->m_nProductId : 1);
    CModbusListener listener(report);
    CControllerSide controller(link, listener, report);
    if (options.m_controllerAddress) {
        controller.AwaitPassthrough(*options.m_controllerAddress);
    }
    if (options.m_resetCoilAddress) {
        controller.AwaitReset(*options.m_resetCoilAddress, ResetFrameBaud(productId));
    }
    BootloaderSetup setup;
    setup.m_attentionResponse = options.m_attentionByte.value_or(AttentionResponseByte(productId));
    setup.m_nRecordSize = m_expected ? m_expected->m_nRecordSize : options.m_nRecordSize;
    setup.m_nRecordCount = report.m_nRecordsExpected;
    setup.m_expected = m_expected;
    // The bootloader powers on when it is reached: at start, after the reset, or once passing through.
    setup.m_nPowerOnNs = MonotonicNanoseconds() + int64_t {options.m_nPowerOnDelayMs} * kNsPerMs;
    CBootloaderSide bootloader(link, listener, report, options, std::move(setup));
    return bootloader.Run();
}

void CSimDevice::Publish(const SimReport& report, uint32_t device) const
{
    // The file first: a caller that stopped reading standard output still gets it.
    const std::string json = "{\"device\":" + std::to_string(device) + "," + report.ToJson().substr(1);
    if (!m_options.m_strJsonFile.empty()) {
        std::ofstream out(m_options.m_strJsonFile, std::ios::app);
        out << json << '\n';
        if (!out.flush()) {
            std::cerr << "quillon-devsim: cannot write " << m_options.m_strJsonFile << std::endl;
        }
    }
    std::printf("%s\n", json.c_str());
    std::fflush(stdout);
}

}  // namespace quillon
