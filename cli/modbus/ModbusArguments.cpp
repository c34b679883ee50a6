#include "cli/modbus/ModbusArguments.h"

#include <cctype>

#include "device/BaudRates.h"
#include "modbus/ModbusAddress.h"
#include "platform/CommandLineText.h"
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
    size_t minCount;  // the fewest items one request carries: coils, registers or bytes
    size_t maxCount;  // the most
};

// The counts a Modbus frame of 256 bytes holds, as the protocol sets them.
const RequestEntry kRequests[] = {
    {"read-coils", ModbusRequestKind::ReadCoils, ArgumentShape::AddressCount, 1, 2000},
    {"read-inputs", ModbusRequestKind::ReadInputs, ArgumentShape::AddressCount, 1, 2000},
    {"read-holding", ModbusRequestKind::ReadHolding, ArgumentShape::AddressCount, 1, 125},
    {"read-input-registers", ModbusRequestKind::ReadInputRegisters, ArgumentShape::AddressCount, 1, 125},
    {"write-coil", ModbusRequestKind::WriteCoil, ArgumentShape::AddressBit, 1, 1},
    {"write-register", ModbusRequestKind::WriteRegister, ArgumentShape::AddressValue, 1, 1},
    {"write-coils", ModbusRequestKind::WriteCoils, ArgumentShape::AddressBits, 1, 1968},
    {"write-registers", ModbusRequestKind::WriteRegisters, ArgumentShape::AddressValues, 1, 123},
    {"echo", ModbusRequestKind::Echo, ArgumentShape::None, 0, 0},
    {"identify", ModbusRequestKind::Identify, ArgumentShape::None, 0, 0},
    // The slave address, the function code and the data, without the CRC.
    {"raw", ModbusRequestKind::Raw, ArgumentShape::HexBytes, 2, 254},
};

[[noreturn]] void Fail(const std::string& message)
{
    throw ModbusArgumentError(message);
}

// A number in decimal or with a 0x prefix in hex, from `min` to `max`.
uint64_t ParseNumber(const std::string& text, uint64_t min, uint64_t max, const std::string& what)
{
    const std::string range = " (" + std::to_string(min) + " to " + std::to_string(max) + ")";
    if (text.empty()) {
        Fail("no " + what + " given" + range);
    }
    uint64_t value = 0;
    switch (ReadStrictNumber(text, NumberBase::DecimalOrHex, max, value)) {
    case NumberRead::Ok: break;
    case NumberRead::NotANumber: Fail("bad " + what + " '" + text + "'" + range);
    case NumberRead::TooLarge: Fail(what + " '" + text + "' is above " + std::to_string(max));
    }
    if (value < min) {
        Fail(what + " '" + text + "' is below " + std::to_string(min));
    }
    return value;
}

// Every request waits for its answer, and a broadcast gets none.
uint8_t CheckSlave(uint64_t slave)
{
    if (slave == static_cast<uint64_t>(kModbusBroadcastAddress)) {
        Fail("slave address 0 is the broadcast, which no device answers (1 to " +
             std::to_string(kMaxModbusDeviceAddress) + ")");
    }
    return static_cast<uint8_t>(slave);
}

uint8_t ParseHexByte(const std::string& text)
{
    uint64_t value = 0;
    if (ReadStrictNumber(text, NumberBase::Hex, 0xFF, value) != NumberRead::Ok) {
        Fail("bad hex byte '" + text + "' (00 to FF)");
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

struct OptionState {
    bool portGiven = false;
    bool deviceGiven = false;
    bool slaveGiven = false;
};

// Applies one option; false when the argument is not an option.
bool ApplyOption(const std::string& arg, ModbusCommand& command, OptionState& state)
{
    std::string value;
    if (arg == "--help" || arg == "-h") {
        command.help = true;
    } else if (arg == "--version") {
        command.version = true;
    } else if (TakeValue(arg, "-p", value)) {
        command.port = static_cast<int>(ParseNumber(value, 1, 255, "port number"));
        state.portGiven = true;
    } else if (TakeValue(arg, "--device=", value)) {
        if (value.empty()) {
            Fail("--device= needs a device path or a port URL");
        }
        command.device = value;
        state.deviceGiven = true;
    } else if (TakeValue(arg, "-a", value)) {
        command.slave = CheckSlave(ParseNumber(value, 0, kMaxModbusDeviceAddress, "slave address"));
        state.slaveGiven = true;
    } else if (TakeValue(arg, "--baud=", value)) {
        command.baud = static_cast<uint32_t>(ParseNumber(value, 50, 1000000, "baud rate"));
        if (!IsKnownBaudRate(command.baud)) {
            Fail("baud rate '" + value + "' is none of the standard rates from 50 to 1000000");
        }
    } else if (TakeValue(arg, "--parity=", value)) {
        command.parity = ParseParity(value);
    } else if (TakeValue(arg, "--stop=", value)) {
        command.stopBits = ParseStopBits(value);
    } else if (arg == "--ascii") {
        command.ascii = true;
    } else if (TakeValue(arg, "--timeout=", value)) {
        command.timeoutMs = static_cast<uint32_t>(ParseNumber(value, 1, 600000, "time-out"));
    } else if (TakeValue(arg, "--retries=", value)) {
        command.retries = static_cast<uint16_t>(ParseNumber(value, 0, 65535, "retries"));
    } else if (arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1]))) {
        // A negative number is a request's argument, refused there with its range.
        Fail("unknown option '" + arg + "'");
    } else {
        return false;
    }
    return true;
}

uint16_t ParseWord(const std::string& text, const char* what)
{
    return static_cast<uint16_t>(ParseNumber(text, 0, 0xFFFF, what));
}

void RequireCount(const RequestEntry& request, const std::vector<std::string>& args, size_t min,
                  size_t max)
{
    if (args.size() < min || args.size() > max) {
        Fail(std::string("wrong number of arguments for ") + request.name);
    }
}

// The items of one request: what its frame holds, and not past the last
// address.
void RequireItems(const RequestEntry& request, const ModbusCommand& command, size_t count)
{
    if (count < request.minCount || count > request.maxCount) {
        Fail(std::string(request.name) + " takes " + std::to_string(request.minCount) + " to " +
             std::to_string(request.maxCount) + (request.maxCount == 1 ? " item" : " items") + ", not " +
             std::to_string(count));
    }
    if (request.kind != ModbusRequestKind::Raw && command.address + count - 1 > 0xFFFF) {
        Fail("address " + std::to_string(command.address) + " and " + std::to_string(count) +
             " items go past the last address, 65535");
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
        RequireItems(request, command, args.size());
        for (const std::string& arg : args) {
            command.bytes.push_back(ParseHexByte(arg));
        }
        if (!IsModbusDeviceAddress(command.bytes[0])) {
            Fail("the first raw byte is the slave address, " + std::to_string(kMinModbusDeviceAddress) + " to " +
                 std::to_string(kMaxModbusDeviceAddress) + " (0 is the broadcast, which no device answers)");
        }
        return;
    case ArgumentShape::AddressCount:
        RequireCount(request, args, 2, 2);
        command.address = ParseWord(args[0], "address");
        command.count = ParseWord(args[1], "count");
        RequireItems(request, command, command.count);
        return;
    case ArgumentShape::AddressBit:
    case ArgumentShape::AddressValue:
        RequireCount(request, args, 2, 2);
        break;
    case ArgumentShape::AddressBits:
    case ArgumentShape::AddressValues:
        RequireCount(request, args, 2, many);
        break;
    }
    const bool bits = request.shape == ArgumentShape::AddressBit ||
                      request.shape == ArgumentShape::AddressBits;
    command.address = ParseWord(args[0], "address");
    for (size_t i = 1; i < args.size(); ++i) {
        command.values.push_back(bits ? static_cast<uint16_t>(ParseNumber(args[i], 0, 1, "coil state"))
                                      : ParseWord(args[i], "value"));
    }
    RequireItems(request, command, command.values.size());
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
    // The same Linux habits as quillon-cli: "-p 3" and "-a 1" read as "-p3"
    // and "-a1" (the joining expects the program's name first).
    std::vector<std::string> line{"quillon-modbus"};
    line.insert(line.end(), args.begin(), args.end());
    line = JoinOptionValues(line);
    for (const std::string& arg : std::vector<std::string>(line.begin() + 1, line.end())) {
        if (!ApplyOption(arg, command, state)) {
            words.push_back(arg);
        }
    }
    if (command.help || command.version) {
        return command;
    }
    if (words.empty()) {
        Fail("no request given");
    }
    const RequestEntry& request = FindRequest(words[0]);
    command.kind = request.kind;
    if (state.portGiven && state.deviceGiven) {
        Fail("-p and --device= both name the port (give one of them)");
    }
    if (!state.portGiven && !state.deviceGiven) {
        Fail("no port given (-p<n> or --device=<path|URL>)");
    }
    if (!state.slaveGiven && request.kind != ModbusRequestKind::Raw) {
        Fail("no slave address given (-a<slave>)");
    }
    ParseRequestArguments(request, std::vector<std::string>(words.begin() + 1, words.end()),
                          command);
    return command;
}

}  // namespace quillon
