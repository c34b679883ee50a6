/*
 * Turns the words after the program name into a ModbusCommand, or throws ModbusArgumentError with
 * the reason. Each argument first goes to ApplyOption, which writes settings straight into the
 * command; what it declines is kept in order as the request name and its arguments, so options may
 * stand before, between or after them. The request name picks a row of the kRequests table, and
 * that row's shape decides how the remaining words are counted and converted.
 */
#include "cli/modbus/ModbusArguments.h"
#include "modbus/ModbusAddress.h"
#include "platform/StrictNumber.h"

namespace quillon {

namespace {

// How many words follow a request and how they are read: Bit and Bits take 0 or 1, Value and
// Values take 16-bit numbers, and the plural forms take one or more.
enum class ArgumentShape { None, AddressCount, AddressBit, AddressValue, AddressBits, AddressValues, HexBytes };

struct RequestEntry {
    const char* name;
    ModbusRequestKind kind;
    ArgumentShape shape;
};

// A new request needs a row here, and a new shape also needs a case in ParseRequestArguments. The
// name must match exactly, case included.
const RequestEntry kRequests[] = {
    {"read-coils", ModbusRequestKind::ReadCoils, ArgumentShape::AddressCount},
    {"read-inputs", ModbusRequestKind::ReadInputs, ArgumentShape::AddressCount},
    {"read-holding", ModbusRequestKind::ReadHolding, ArgumentShape::AddressCount},
    {"read-input-registers", ModbusRequestKind::ReadInputRegisters, ArgumentShape::AddressCount},
    {"write-coil", ModbusRequestKind::WriteCoil, ArgumentShape::AddressBit},
    {"write-register", ModbusRequestKind::WriteRegister, ArgumentShape::AddressValue},
    {"write-coils", ModbusRequestKind::WriteCoils, ArgumentShape::AddressBits},
    {"write-registers", ModbusRequestKind::WriteRegisters, ArgumentShape::AddressValues},
    {"echo", ModbusRequestKind::Echo, ArgumentShape::None},
    {"identify", ModbusRequestKind::Identify, ArgumentShape::None},
    {"raw", ModbusRequestKind::Raw, ArgumentShape::HexBytes},
};

[[noreturn]] void Fail(const std::string& message)
{
    throw ModbusArgumentError(message);
}

// A number in decimal or with a 0x prefix in hex, at most `max`.
uint64_t ParseNumber(const std::string& text, uint64_t max, const std::string& what)
{
    uint64_t value = 0;
    switch (ReadStrictNumber(text, NumberBase::DecimalOrHex, max, value)) {
    case NumberRead::Ok: return value;
    case NumberRead::NotANumber: Fail("bad " + what + " '" + text + "'");
    case NumberRead::TooLarge: Fail(what + " '" + text + "' is above " + std::to_string(max));
    }
    return value;
}

uint8_t ParseHexByte(const std::string& text)
{
    uint64_t value = 0;
    if (ReadStrictNumber(text, NumberBase::Hex, 0xFF, value) != NumberRead::Ok) {
        Fail("bad hex byte '" + text + "'");
    }
    return static_cast<uint8_t>(value);
}

// Matches by prefix alone and leaves value untouched on a mismatch: "-p3" with prefix "-p" gives
// "3", while "--parity=odd" is no match for "-p" because its second character is '-'.
bool TakeValue(const std::string& arg, const std::string& prefix, std::string& value)
{
    if (arg.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    value = arg.substr(prefix.size());
    return true;
}

uint8_t ParseParity(const std::string& value)
{
    if (value == "none") {
        return 0;
    }
    if (value == "odd") {
        return 1;
    }
    if (value == "even") {
        return 2;
    }
    Fail("bad parity '" + value + "' (none, odd or even)");
}

uint8_t ParseStopBits(const std::string& value)
{
    if (value == "1" || value == "2") {
        return value == "1" ? 0 : 2;  // the stop-bits codes for one and two
    }
    Fail("bad stop bits '" + value + "' (1 or 2)");
}

// Slave address 0 is accepted and is also the default in ModbusCommand, so the value alone can't
// show whether -a was given; these flags can.
struct OptionState {
    bool portGiven = false;
    bool slaveGiven = false;
};

// Applies one option; false when the argument is not an option.
bool ApplyOption(const std::string& arg, ModbusCommand& command, OptionState& state)
{
    std::string value;
    if (arg == "--help" || arg == "-h") {
        command.help = true;
    } else if (TakeValue(arg, "-p", value)) {
        // ParseNumber enforces just an upper bound, so zero is refused separately here and for the
        // baud rate and time-out. The cast loses nothing because the bound is checked first.
        command.port = static_cast<int>(ParseNumber(value, 255, "port number"));
        if (command.port == 0) {
            Fail("port number must be 1 or more");
        }
        state.portGiven = true;
    } else if (TakeValue(arg, "-a", value)) {
        command.slave = static_cast<uint8_t>(ParseNumber(value, kMaxModbusDeviceAddress, "slave address"));
        state.slaveGiven = true;
    } else if (TakeValue(arg, "--baud=", value)) {
        command.baud = static_cast<uint32_t>(ParseNumber(value, 4000000, "baud rate"));
        if (command.baud == 0) {
            Fail("baud rate must be above 0");
        }
    } else if (TakeValue(arg, "--parity=", value)) {
        command.parity = ParseParity(value);
    } else if (TakeValue(arg, "--stop=", value)) {
        command.stopBits = ParseStopBits(value);
    } else if (arg == "--ascii") {
        command.ascii = true;
    } else if (TakeValue(arg, "--timeout=", value)) {
        command.timeoutMs = static_cast<uint32_t>(ParseNumber(value, 600000, "time-out"));
        if (command.timeoutMs == 0) {
            Fail("time-out must be above 0 ms");
        }
    } else if (TakeValue(arg, "--retries=", value)) {
        // Zero is accepted here, unlike for the port, baud rate and time-out.
        command.retries = static_cast<uint16_t>(ParseNumber(value, 65535, "retries"));
    } else if (arg.size() > 1 && arg[0] == '-') {
        // A lone "-" or an empty argument is no option and falls through to the request words. A
        // longer argument with a leading '-' that matched nothing above is refused, so "-5" can't
        // be passed as a value.
        Fail("unknown option '" + arg + "'");
    } else {
        return false;
    }
    return true;
}

uint16_t ParseWord(const std::string& text, const char* what)
{
    return static_cast<uint16_t>(ParseNumber(text, 0xFFFF, what));
}

void RequireCount(const RequestEntry& request, const std::vector<std::string>& args, size_t min,
                  size_t max)
{
    if (args.size() < min || args.size() > max) {
        Fail(std::string("wrong number of arguments for ") + request.name);
    }
}

void ParseRequestArguments(const RequestEntry& request, const std::vector<std::string>& args,
                           ModbusCommand& command)
{
    const size_t many = static_cast<size_t>(-1);
    switch (request.shape) {
    case ArgumentShape::None:
        RequireCount(request, args, 0, 0);
        return;
    case ArgumentShape::HexBytes:
        RequireCount(request, args, 1, 256);
        for (const std::string& arg : args) {
            command.bytes.push_back(ParseHexByte(arg));
        }
        return;
    case ArgumentShape::AddressCount:
        RequireCount(request, args, 2, 2);
        command.address = ParseWord(args[0], "address");
        command.count = ParseWord(args[1], "count");
        return;
    case ArgumentShape::AddressBit:
    case ArgumentShape::AddressValue:
        RequireCount(request, args, 2, 2);
        break;
    case ArgumentShape::AddressBits:
    case ArgumentShape::AddressValues:
        // Two is the address plus at least one value, so values is never empty for a write
        // request.
        RequireCount(request, args, 2, many);
        break;
    }
    const bool bits = request.shape == ArgumentShape::AddressBit ||
                      request.shape == ArgumentShape::AddressBits;
    command.address = ParseWord(args[0], "address");
    for (size_t i = 1; i < args.size(); ++i) {
        command.values.push_back(bits ? static_cast<uint16_t>(ParseNumber(args[i], 1, "coil state"))
                                      : ParseWord(args[i], "value"));
    }
    // Checked before the cast below, which would otherwise wrap: 65536 values would give a count
    // of 0.
    if (command.values.size() > 0xFFFF) {
        Fail("too many values");
    }
    // For "write-coils 10 1 0 1" the address is 10, values is {1, 0, 1} and count becomes 3.
    command.count = static_cast<uint16_t>(command.values.size());
}

const RequestEntry& FindRequest(const std::string& name)
{
    for (const RequestEntry& entry : kRequests) {
        if (name == entry.name) {
            return entry;
        }
    }
    Fail("unknown request '" + name + "'");
}

}  // namespace

ModbusCommand ParseModbusArguments(const std::vector<std::string>& args)
{
    ModbusCommand command;
    OptionState state;
    std::vector<std::string> words;
    // All arguments are scanned before help is acted on, so a bad option throws even beside
    // --help. An option given twice keeps its last value.
    for (const std::string& arg : args) {
        if (!ApplyOption(arg, command, state)) {
            words.push_back(arg);
        }
    }
    // Help waives the request, port and address checks below.
    if (command.help) {
        return command;
    }
    if (words.empty()) {
        Fail("no request given");
    }
    const RequestEntry& request = FindRequest(words[0]);
    command.kind = request.kind;
    if (!state.portGiven) {
        Fail("no port given (-p<n>)");
    }
    // A raw request carries the device address as its first byte, so -a is not demanded.
    if (!state.slaveGiven && request.kind != ModbusRequestKind::Raw) {
        Fail("no slave address given (-a<slave>)");
    }
    ParseRequestArguments(request, std::vector<std::string>(words.begin() + 1, words.end()),
                          command);
    return command;
}

}  // namespace quillon
