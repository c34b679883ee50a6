/*
 * Stores the line settings in the master before opening it, because Open is what applies them;
 * rate and parity go as its arguments.
 */
#include "modbus/ModbusLineSetup.h"

namespace quillon {

bool OpenModbusLine(CLocalModbus& modbus, const ModbusLineSetup& setup)
{
    modbus.SetMode(setup.m_nMode);
    modbus.SetPort(setup.m_nPort);
    modbus.SetDataBits(8);
    modbus.SetStopBits(setup.m_nStopBits);
    modbus.SetFlowControl(0);
    modbus.SetResponseTimeout(setup.m_nResponseTimeoutMs);
    modbus.SetInterCharTimeout(setup.m_nInterCharTimeoutMs);
    return modbus.Open(setup.m_nBaud, setup.m_nParity);
}

}  // namespace quillon
