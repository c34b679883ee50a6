/*
 * Performs one parsed command on a Modbus master and turns the outcome into text and an exit code.
 * RunModbusRequest makes the master throw on errors, Dispatch calls the function for the command's
 * kind, and a CModbusException from any depth comes back to be reported in one place. The read
 * helpers print after their call returns, so a request that throws leaves nothing on the output
 * stream.
 */
#include "cli/modbus/ModbusRequestRunner.h"

#include "core/ExitCodes.h"
#include "modbus/ModbusException.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quillon {

namespace {

// The cast to unsigned matters for uint8_t points, which a stream would otherwise print as
// characters. Points must hold at least count entries, since the index is not checked.
template <typename Points>
void PrintPoints(std::ostream& out, uint16_t address, const Points& points, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        out << static_cast<unsigned long>(address) + i << ' ' << static_cast<unsigned>(points[i])
            << '\n';
    }
}

void RunReadCoils(CModbus& modbus, const ModbusCommand& c, std::ostream& out)
{
    std::vector<uint32_t> words;
    modbus.ReadCoils(c.slave, c.address, c.count, words, 0);
    std::vector<uint8_t> coils(c.count);
    for (size_t i = 0; i < c.count; ++i) {
        // Coils arrive packed 32 to a word, lowest bit first: for i = 33 the state is bit 1 of
        // words[1].
        coils[i] = static_cast<uint8_t>((words[i / 32] >> (i % 32)) & 1);
    }
    PrintPoints(out, c.address, coils, c.count);
}

void RunReadInputs(CModbus& modbus, const ModbusCommand& c, std::ostream& out)
{
    std::vector<uint8_t> flags;
    modbus.ReadDiscreteInputs(c.slave, c.address, c.count, flags);
    PrintPoints(out, c.address, flags, c.count);
}

// Any kind but ReadHolding reads input registers; Dispatch sends just these two here.
void RunReadRegisters(CModbus& modbus, const ModbusCommand& c, std::ostream& out)
{
    std::vector<uint16_t> values;
    if (c.kind == ModbusRequestKind::ReadHolding) {
        modbus.ReadHoldingRegisters(c.slave, c.address, c.count, values);
    } else {
        modbus.ReadInputRegisters(c.slave, c.address, c.count, values);
    }
    PrintPoints(out, c.address, values, c.count);
}

// 1 when the device named fewer than three objects (what came is printed).
int RunIdentify(CModbus& modbus, const ModbusCommand& c, std::ostream& out, std::ostream& err)
{
    std::string vendor;
    std::string product;
    std::string revision;
    const bool complete = modbus.ReadDeviceIdentification(c.slave, vendor, product, revision);
    // Printed before the completeness check and as three lines in each case, so a value keeps its
    // line even when another is missing.
    out << vendor << '\n' << product << '\n' << revision << '\n';
    if (!complete) {
        err << "Error: the device identification lacks some of vendor, product code and "
               "revision\n";
        return kExitRequestFailed;
    }
    return kExitSuccess;
}

void RunRaw(CModbus& modbus, const ModbusCommand& c, std::ostream& out)
{
    std::vector<uint8_t> reply;
    modbus.RawRequest(c.bytes, reply);
    std::string line;
    // Two digits and the terminator fit; the byte 7 becomes "07".
    char hex[4];
    for (uint8_t b : reply) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += (line.empty() ? "" : " ") + std::string(hex);
    }
    out << line << '\n';
}

std::vector<uint8_t> CoilStates(const std::vector<uint16_t>& values)
{
    return std::vector<uint8_t>(values.begin(), values.end());
}

int Dispatch(CModbus& modbus, const ModbusCommand& c, std::ostream& out, std::ostream& err)
{
    switch (c.kind) {
    case ModbusRequestKind::ReadCoils: RunReadCoils(modbus, c, out); break;
    case ModbusRequestKind::ReadInputs: RunReadInputs(modbus, c, out); break;
    case ModbusRequestKind::ReadHolding:
    case ModbusRequestKind::ReadInputRegisters: RunReadRegisters(modbus, c, out); break;
    case ModbusRequestKind::WriteCoil:
        // The parser gives each write at least one value. With an empty list at(0) throws
        // std::out_of_range, which RunModbusRequest does not catch.
        modbus.WriteSingleCoil(c.slave, c.address, c.values.at(0) != 0);
        break;
    case ModbusRequestKind::WriteRegister:
        modbus.WriteSingleRegister(c.slave, c.address, c.values.at(0));
        break;
    case ModbusRequestKind::WriteCoils:
        modbus.WriteMultipleCoils(c.slave, c.address, c.count, CoilStates(c.values));
        break;
    case ModbusRequestKind::WriteRegisters:
        modbus.WriteMultipleRegisters(c.slave, c.address, c.count, c.values);
        break;
    case ModbusRequestKind::Echo: modbus.DiagnosticEcho(c.slave); break;
    // The one request that picks its own exit code, as an incomplete answer fails without an
    // exception.
    case ModbusRequestKind::Identify: return RunIdentify(modbus, c, out, err);
    case ModbusRequestKind::Raw: RunRaw(modbus, c, out); break;
    }
    return kExitSuccess;
}

}  // namespace

int RunModbusRequest(CModbus& modbus, const ModbusCommand& command, std::ostream& out,
                     std::ostream& err)
{
    // Every failed request then reaches us with its status.
    modbus.SetThrowOnError(true);
    try {
        return Dispatch(modbus, command, out, err);
    } catch (const CModbusException& e) {
        err << "Error: " << modbus.GetErrorText(e.GetCode()) << " (status " << e.GetCode()
            << ")\n";
        return kExitRequestFailed;
    }
}

}  // namespace quillon
