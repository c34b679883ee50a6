#include "programmer/ProgrammingRun.h"

#include <ctime>

#include "core/ProductCatalogue.h"
#include "platform/Clock.h"
#include "platform/TextFile.h"
#include "ports/PortNames.h"
#include "programmer/AttentionHandshake.h"
#include "programmer/ModbusPreparation.h"
#include "programmer/PortCallTimeouts.h"
#include "programmer/PortOpenReason.h"
#include "programmer/RecordTransfer.h"
#include "serial/ComPort.h"

namespace quillon {

int32_t CProgrammingRun::Execute()
{
    AssumeMeterAddress();
    if (NeedsPassThrough()) {
        if (RunEnd end = PutControllerInPassThrough(m_state))
            return *end;
    }
    return Connect(OpenDebugDump());
}

void CProgrammingRun::AssumeMeterAddress()
{
    // A reference, so the assumed address 1 stays in the run's options, where the pass-through
    // request and the closing restart notice read it.
    ProgramOptions& options = m_state.m_options;
    if (IsMeterProduct(options.m_nProductId) && options.m_nPassthroughAddress == 0) {
        m_state.m_hWnd.PostLog("No -a Modbus address given on command line! Assuming 1.");
        options.m_nPassthroughAddress = 1;
    }
}

bool CProgrammingRun::NeedsPassThrough() const
{
    const ProgramOptions& options = m_state.m_options;
    return IsMeterProduct(options.m_nProductId) || options.m_nPassthroughAddress != 0;
}

CProgrammingRun::DumpFile CProgrammingRun::OpenDebugDump()
{
    const std::string& name = m_state.m_strLogFile;
    if (name.empty())
        return nullptr;
    // A dump file that will not open costs a warning only; the run goes on with a null file.
    DumpFile file(OpenTextFile(name, "w"));
    if (!file) {
        m_state.m_hWnd.PostLog(LogLineKind::Warning, "* Warning: unable to open log file (%s)\n", name.c_str());
        return nullptr;
    }
    std::fprintf(file.get(), "Quillon debug dump started %s\n", LocalTimeText(std::time(nullptr)).c_str());
    return file;
}

int32_t CProgrammingRun::Connect(DumpFile dump)
{
    const ProgramOptions& options = m_state.m_options;
    CRunReporter& reporter = m_state.m_hWnd;
    // Declared after the dump file, so the port (which traces into it) goes first.
    CComPort port(dump.get());
    const std::string deviceName = ComDeviceName(options.m_nComPort);

    if (!options.m_resetRequest.empty()) {
        if (RunEnd end = SendResetFrame(m_state, port, deviceName))
            return *end;
    }

    const int openCode = port.Open(deviceName, static_cast<int>(options.m_nBaudRate));
    const bool opened = openCode == CComPort::kNoError;
    reporter.PostLog("Initial COM port open: %s", opened ? "success" : "failure");
    CPortOpenReason openReason(reporter, options.m_nComPort);
    openReason.Opened(port, openCode);
    reporter.PostLog(LogLineKind::Operator, "Searching for KT control at %u baud...", options.m_nBaudRate);
    if (IsMeterProduct(options.m_nProductId))
        reporter.PostLog(LogLineKind::Operator, "Please plug the %s into the controller now.", GetProductName(options.m_nProductId));
    else
        reporter.PostLog(LogLineKind::Operator, "Please turn on the KT control.");

    if (opened) {
        while (!port.IsRxBufferEmpty(kPortLockTimeoutMs)) {
            port.GetByteFromRxBuffer(kPortLockTimeoutMs);
            reporter.PostLog("dumped dummy RX byte before first write");
        }
    }

    CAttentionHandshake handshake(m_state, port, deviceName, openReason);
    if (RunEnd end = handshake.Run())
        return *end;
    return CRecordTransfer(m_state, port, handshake.IsHalfDuplex()).Run();
}

}  // namespace quillon
