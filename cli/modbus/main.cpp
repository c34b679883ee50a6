// quillon-modbus: one Modbus request from the command line.

#include "cli/modbus/ModbusArguments.h"
#include "cli/modbus/ModbusRequestRunner.h"
#include "cli/modbus/ModbusUsage.h"
#include "core/ExitCodes.h"
#include "core/ProgramVersion.h"
#include "core/Settings.h"
#include "modbus/LocalModbus.h"
#include "modbus/ModbusLineSetup.h"
#include "ports/NamedDevice.h"
#include "ports/PortNames.h"

#include <iostream>

namespace {

quillon::ModbusLineSetup LineOf(const quillon::ModbusCommand& command)
{
    quillon::ModbusLineSetup line;
    line.m_nPort = command.device.empty() ? command.port : quillon::NameDevice(command.device);
    line.m_nMode = command.ascii ? quillon::MODBUS_MODE_ASCII : quillon::MODBUS_MODE_RTU;
    line.m_nBaud = command.baud;
    line.m_nParity = command.parity;
    line.m_nStopBits = command.stopBits;
    line.m_nResponseTimeoutMs = command.timeoutMs;
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    quillon::ModbusCommand command;
    try {
        command = quillon::ParseModbusArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const quillon::ModbusArgumentError& e) {
        std::cerr << "quillon-modbus: " << e.what() << '\n' << quillon::ModbusUsageLine();
        return quillon::kExitCommandLine;
    }
    if (command.help) {
        std::cout << quillon::ModbusHelpText();
        return quillon::kExitSuccess;
    }
    if (command.version) {
        std::cout << quillon::ProgramVersionText("quillon-modbus") << '\n';
        return quillon::kExitSuccess;
    }
    // Ports on device servers named in this program's settings.
    quillon::LoadNetworkPorts(quillon::CSettingsStore("quillon-modbus"));
    quillon::CLocalModbus modbus;
    modbus.SetRetries(command.retries);
    const quillon::ModbusLineSetup line = LineOf(command);
    if (!quillon::OpenModbusLine(modbus, line)) {
        std::cerr << "Error: unable to open " << quillon::PortLabel(line.m_nPort) << " ("
                  << modbus.GetOpenErrorText() << ")\n";
        return quillon::kExitRequestFailed;
    }
    return quillon::RunModbusRequest(modbus, command, std::cout, std::cerr);
}
