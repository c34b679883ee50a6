/*
 * Runs one simulated session from the opening of the pseudo-terminal to the exit code. The
 * controller and bootloader sides share one link, one listener and one report, so what was
 * recorded before a stop survives when an exception unwinds Play. Run turns SimStopped and
 * std::exception into exit codes and publishes the report after either of them as after a normal
 * end.
 */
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

}  // namespace

CSimDevice::CSimDevice(SimOptions options) : m_options(std::move(options))
{
    if (!m_options.m_strExpect.empty()) {
        m_expected = ReadExpectedFirmware(m_options.m_strExpect);
    }
    // An explicit product wins over the one in the expected file, so the two may differ.
    m_nProductId = m_options.m_productId.value_or(m_expected ? m_expected->m_nProductId : 1);
}

int CSimDevice::Run()
{
    // Signals are turned into a descriptor before anything else exists, so a
    // SIGTERM at any moment still ends in the summary line.
    CSignalWatch signals;
    // Locals are destroyed in reverse order: the symlink guard goes before the pair its link
    // points to, and the signal watch goes last.
    CPtyPair pty;
    std::optional<CSymlinkGuard> link;
    if (!m_options.m_strLink.empty()) {
        link.emplace(m_options.m_strLink, pty.SlavePath());
    }
    std::printf("%s\n", pty.SlavePath().c_str());
    // Standard output is fully buffered when it is a pipe; without the flush a caller waiting for
    // the path would not get it until much later.
    std::fflush(stdout);

    SimReport report;
    report.m_bHalfDuplex = m_options.m_bHalfDuplex;
    report.m_nRecordsExpected = m_expected ? static_cast<uint32_t>(m_expected->m_records.size()) : m_options.m_nRecords;
    // One absolute deadline covers the whole session. The seconds are widened to int64_t first, as
    // 120 s is already 120000000000 ns.
    CDeviceLink line(pty, signals, MonotonicNanoseconds() + int64_t {m_options.m_nTimeoutSeconds} * 1000 * kNsPerMs,
                     m_options.m_bPace);
    int exitCode = kExitDone;
    try {
        Play(line, report);
    } catch (const SimStopped& stop) {
        report.m_bTimedOut = stop.m_reason == SimStopped::Reason::Timeout;
        report.m_nSignal = stop.m_nSignal;
        // A timeout gives 3 even if a final status is in the report. A signal counts as done when
        // there is one; otherwise SIGTERM, number 15, gives 128 + 15 = 143.
        exitCode = report.m_bTimedOut ? kExitTimeout : report.m_finalStatus ? kExitDone : kExitSignalBase + stop.m_nSignal;
    } catch (const std::exception& error) {
        std::cerr << "quillon-devsim: " << error.what() << std::endl;
        exitCode = kExitError;
    }
    report.m_line = line.Line();
    Publish(report);
    return exitCode;
}

void CSimDevice::Play(CDeviceLink& link, SimReport& report)
{
    CModbusListener listener(report);
    CControllerSide controller(link, listener, report);
    // Both waits are optional and independent; with both set, the pass-through request has to come
    // before the reset frame.
    if (m_options.m_controllerAddress) {
        controller.AwaitPassthrough(*m_options.m_controllerAddress);
    }
    if (m_options.m_resetCoilAddress) {
        controller.AwaitReset(*m_options.m_resetCoilAddress, ResetFrameBaud(m_nProductId));
    }
    BootloaderSetup setup;
    setup.m_attentionResponse = m_options.m_attentionByte.value_or(AttentionResponseByte(m_nProductId));
    // The expected file's record size replaces the option, just as its number of records did in
    // Run.
    setup.m_nRecordSize = m_expected ? m_expected->m_nRecordSize : m_options.m_nRecordSize;
    setup.m_nRecordCount = report.m_nRecordsExpected;
    setup.m_expected = m_expected;
    // The bootloader powers on when it is reached: at start, after the reset, or once passing through.
    setup.m_nPowerOnNs = MonotonicNanoseconds() + int64_t {m_options.m_nPowerOnDelayMs} * kNsPerMs;
    CBootloaderSide bootloader(link, listener, report, m_options, std::move(setup));
    bootloader.Run();
}

void CSimDevice::Publish(const SimReport& report) const
{
    // The file first: a caller that stopped reading standard output still gets it.
    const std::string json = report.ToJson();
    if (!m_options.m_strJsonFile.empty()) {
        std::ofstream out(m_options.m_strJsonFile, std::ios::trunc);
        out << json << '\n';
        // A failure here is only reported: the exit code stays as it was and the summary still
        // goes to standard output.
        if (!out.flush()) {
            std::cerr << "quillon-devsim: cannot write " << m_options.m_strJsonFile << std::endl;
        }
    }
    std::printf("%s\n", json.c_str());
    std::fflush(stdout);
}

}  // namespace quillon
