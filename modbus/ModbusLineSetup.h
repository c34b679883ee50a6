#pragma once
// How a Modbus master sets up its serial line. Callers choose the port, the
// framing, the rate, parity, stop bits and time-outs; every line we drive has
// eight data bits and no flow control.

#include <cstdint>

#include "modbus/LocalModbus.h"

namespace quillon {

struct ModbusLineSetup {
    int32_t m_nPort = 0;
    int m_nMode = MODBUS_MODE_RTU;
    uint32_t m_nBaud = 9600;
    uint8_t m_nParity = 0;    // 0 none, 1 odd, 2 even
    uint8_t m_nStopBits = 2;  // 0 one, 2 two
    uint32_t m_nResponseTimeoutMs = 1000;
    uint32_t m_nInterCharTimeoutMs = 0;  // 0: twenty character times of the line
};

// Configures the master for the line and opens it; false, with the reason in
// GetOpenErrorText, when the port cannot be opened.
bool OpenModbusLine(CLocalModbus& modbus, const ModbusLineSetup& setup);

}  // namespace quillon
