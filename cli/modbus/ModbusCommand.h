#pragma once
// One invocation of quillon-modbus: the line settings and the request.

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

enum class ModbusRequestKind {
    ReadCoils,
    ReadInputs,
    ReadHolding,
    ReadInputRegisters,
    WriteCoil,
    WriteRegister,
    WriteCoils,
    WriteRegisters,
    Echo,
    Identify,
    Raw,
};

struct ModbusCommand {
    bool help = false;
    bool version = false;
    int port = 0;
    std::string device;  // --device=: the device's path or URL instead of -p
    uint8_t slave = 0;
    uint32_t baud = 9600;
    uint8_t parity = 0;    // 0 none, 1 odd, 2 even
    uint8_t stopBits = 2;  // 0 one, 2 two
    bool ascii = false;
    uint32_t timeoutMs = 500;
    uint16_t retries = 1;

    ModbusRequestKind kind = ModbusRequestKind::Echo;
    uint16_t address = 0;
    uint16_t count = 0;
    std::vector<uint16_t> values;  // register values, or coil states 0/1
    std::vector<uint8_t> bytes;    // raw request, address first
};

}  // namespace quillon
