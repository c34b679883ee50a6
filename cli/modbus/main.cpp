// quillon-modbus: one Modbus request from the command line.

#include "cli/modbus/ModbusArguments.h"
#include "cli/modbus/ModbusRequestRunner.h"
#include "cli/modbus/ModbusUsage.h"
#include "core/ExitCodes.h"
#include "modbus/LocalModbus.h"
#include "platform/NetworkPortTable.h"
#include "platform/SettingsStore.h"

#include <iostream>

namespace {

void Configure(quillon::CLocalModbus& modbus, const quillon::ModbusCommand& command)
{
    modbus.SetMode(command.ascii ? quillon::MODBUS_MODE_ASCII : quillon::MODBUS_MODE_RTU);
    modbus.SetPort(command.port);
    modbus.SetDataBits(8);
    modbus.SetParity(command.parity);
    modbus.SetStopBits(command.stopBits);
    modbus.SetFlowControl(0);
    modbus.SetResponseTimeout(command.timeoutMs);
    modbus.SetRetries(command.retries);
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
    // Ports on device servers named in this program's settings.
    quillon::LoadNetworkPortSettings(quillon::CSettingsStore("quillon-modbus").FilePath());
    quillon::CLocalModbus modbus;
    Configure(modbus, command);
    if (!modbus.Open(command.baud, command.parity)) {
        std::cerr << "Error: unable to open COM" << command.port << " ("
                  << modbus.GetOpenErrorText() << ")\n";
        return quillon::kExitRequestFailed;
    }
    return quillon::RunModbusRequest(modbus, command, std::cout, std::cerr);
}
