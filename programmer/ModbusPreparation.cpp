#include "programmer/ModbusPreparation.h"

#include <cstdio>
#include <vector>

#include "core/ProductCatalogue.h"
#include "modbus/LocalModbus.h"
#include "modbus/ModbusLineSetup.h"
#include "ports/PortNames.h"
#include "programmer/CancellableWait.h"
#include "programmer/PortOpenReason.h"

namespace quillon {

namespace {

constexpr uint8_t kPassThroughFunction = 0x65;
constexpr uint32_t kModbusBaud = 9600;
constexpr uint32_t kResponseTimeoutMs = 500;
constexpr uint32_t kInterCharTimeoutMs = 20;
constexpr uint32_t kResetPauseMs = 200;
constexpr uint32_t kTxDoneTimeoutMs = 2000;

std::string ResetFrameLine(uint32_t baud, const std::vector<uint8_t>& frame)
{
    // Baud 9600 with the bytes 1 and 10 gives "Sending command (9600 baud) 0x01 0x0a".
    std::string line = "Sending command (" + std::to_string(baud) + " baud)";
    for (uint8_t byte : frame) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " 0x%02x", byte);
        line += hex;
    }
    return line;
}

}  // namespace

RunEnd PutControllerInPassThrough(RunState& state)
{
    CRunReporter& reporter = state.m_hWnd;
    reporter.PostLog("File is for a Meter.");
    reporter.PostLog("Putting control in pass-through mode.");

    CLocalModbus modbus(nullptr);
    ModbusLineSetup line;
    line.m_nPort = state.m_options.m_nComPort;
    line.m_nBaud = kModbusBaud;
    line.m_nResponseTimeoutMs = kResponseTimeoutMs;
    line.m_nInterCharTimeoutMs = kInterCharTimeoutMs;
    if (!OpenModbusLine(modbus, line)) {
        reporter.PostLog(LogLineKind::Error, "* Error: unable to open Modbus port to control\n");
        reporter.PostLog(LogLineKind::Error, "* Error: %s: %s", PortLabel(modbus.GetPort()).c_str(), modbus.GetOpenErrorText().c_str());
        return reporter.PostFailed(kFailModbusPortNotOpened);
    }
    std::vector<uint8_t> request{static_cast<uint8_t>(state.m_options.m_nPassthroughAddress),
                                 kPassThroughFunction};
    std::vector<uint8_t> response(2);
    // Whatever the controller answers (or not), the run goes on: an old
    // controller may switch without a proper reply.
    modbus.Transact(request, 2, response, 0, nullptr);
    // The run opens the same COM port itself later, so the Modbus master has to let go of it
    // first.
    modbus.Close();
    reporter.PostLog("Control now in pass-through mode.");
    return std::nullopt;
}

RunEnd SendResetFrame(RunState& state, CComPort& port, const std::string& deviceName)
{
    CRunReporter& reporter = state.m_hWnd;
    const std::vector<uint8_t>& frame = state.m_options.m_resetRequest;
    const uint32_t baud = ResetFrameBaud(state.m_options.m_nProductId);
    reporter.PostLog("%s", ResetFrameLine(baud, frame).c_str());

    const int code = port.Open(deviceName, static_cast<int>(baud));
    if (code != 0) {
        reporter.PostLog(LogLineKind::Error, "* Error: unable to open COM port for Modbus reset (%s)\n",
                         CComPort::GetErrorText(code));
        reporter.PostLog(LogLineKind::Error, "* Error: %s",
                         PortOpenFailure(port, state.m_options.m_nComPort, code).c_str());
        reporter.PostFailed(code, kReasonResetPortNotOpened);
        return code;
    }
    for (int copy = 0; copy < 2; ++copy) {
        if (!PauseUnlessCancelled(state.m_cancelEvent, kResetPauseMs))
            return 0;
        port.PutBytesToTxBuffer(frame.data(), static_cast<int>(frame.size()));
        port.WaitForTxDone(kTxDoneTimeoutMs);
    }
    port.Close();
    return std::nullopt;
}

}  // namespace quillon
