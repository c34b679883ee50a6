/*
 * Turns the command line into a SimOptions value and later works out what one device of a batch
 * plays. Arguments are first split into the session's own and the raw text of each --on-device
 * section; the session's are applied to the defaults, and every section is then tried on a scratch
 * copy so that its errors surface at startup. The sections stay as strings in m_deviceOptions, and
 * OptionsForDevice replays one over the session's options when that device's turn comes. Both
 * passes go through ApplySimOptions and its two lookup tables, so an option means the same in
 * either place. Bad input leaves as CUsageError.
 */
#include "devsim/SimOptions.h"
#include "modbus/ModbusAddress.h"
#include "platform/StrictNumber.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace quillon {

// A namespace-scope const pointer would be local to this source file; the extern declaration in
// the included header is what lets main.cpp link to it. Defaults and limits are spelled out here
// by hand, so a change to SimOptions or to a handler's range needs the same change in this text.
const char* const kSimUsage =
    "usage: quillon-devsim [options]\n"
    "       quillon-devsim --make-firmware OUT.ktc [--product N] [--records N] [--record-size N]\n"
    "                      [--version MINOR] [--seed S] [--header TEXT]\n"
    "       quillon-devsim --version\n"
    "\n"
    "A simulated device on a pseudo-terminal. Prints the slave's path as its first\n"
    "line, plays the bootloader (and optionally a Modbus controller), and prints one\n"
    "JSON summary line when it exits.\n"
    "\n"
    "  --link PATH                   also make PATH a symlink to the slave (removed at exit)\n"
    "  --product N                   ProductId it plays (default: the --expect file's, else 1)\n"
    "  --expect FILE.ktc             check every record against this file\n"
    "  --record-size N --records N   record size and count without --expect (8 and 16)\n"
    "  --power-on-delay MS           ignore attention bytes for MS after the bootloader starts\n"
    "                                (at start, or after the reset or pass-through)\n"
    "  --attention-byte HEX          answer attention with this byte\n"
    "  --extra-attention-responses N send N more response bytes after the first (once)\n"
    "  --half-duplex                 echo every byte received before answering\n"
    "  --reply K:HEX[:COUNT|all]     answer record K with HEX COUNT times first (repeatable)\n"
    "  --error-rate P --seed S       answer 0x21 instead of 0x10 with probability P\n"
    "  --drop K[:COUNT]              do not answer record K, COUNT times (repeatable)\n"
    "  --final-status HEX|none       final status after the last record (0x90)\n"
    "  --stray-byte HEX              send this byte right after the attention response\n"
    "  --response-delay MS           wait MS before each response byte\n"
    "  --pace                        never send or take in faster than the line's baud rate\n"
    "  --hangup-after K              hang up after receiving record K, then exit\n"
    "  --chaos SEED                  mix line and device faults drawn from SEED into every\n"
    "                                exchange (wrong, out-of-protocol, duplicated, missing,\n"
    "                                stray and late answers, echo faults on a half-duplex\n"
    "                                line, noise in records, hang-ups, a spoilt or missing\n"
    "                                final status); the final status is honest about the\n"
    "                                image, and the summary's \"chaos\" object says what was done\n"
    "  --deadline MS                 the loader's response deadline that --chaos answers are\n"
    "                                late against (54000; the final status gets twice that)\n"
    "  --controller ADDR             first be a Modbus controller at 9600 baud until the\n"
    "                                pass-through request [ADDR, 0x65] arrives\n"
    "  --reset-coil ADDR             wait for the reset frame ADDR 05 00 FF FF 00 first\n"
    "  --devices N                   play N devices one after another on the same line (1):\n"
    "                                each is turned on --gap after the previous one's final\n"
    "                                status, checks its own image and prints its own summary\n"
    "  --gap MS                      how long the line stays dead between two devices (1000)\n"
    "  --on-device K [options]       the device options that follow (up to the next\n"
    "                                --on-device) apply to device K of the batch only, over\n"
    "                                those given before the first --on-device; session options\n"
    "                                (--devices, --gap, --link, --expect, --pace, --timeout,\n"
    "                                --json) are not allowed there\n"
    "  --timeout S                   give up after S seconds in total (120 per device)\n"
    "  --json FILE                   also write the JSON summary lines to FILE\n"
    "  --help                        this text\n"
    "  --version                     print the program's version and exit (with a\n"
    "                                value after it, the --make-firmware file's MINOR)\n"
    "\n"
    "One summary line per device, each with its number in the batch (\"device\").\n"
    "A device that hangs up, withholds its final status or plays --chaos ends the batch.\n"
    "Exit codes: 0 final status sent (or hung up as asked), 3 overall timeout,\n"
    "1 bad arguments or another error, 128+N stopped by signal N before the end.\n";

namespace {

// The upper limit is passed to the reader, the lower one is checked here. The order of the two
// tests matters: value is compared with min only after a successful read. The option's name is
// passed in just for the error message.
uint64_t ParseNumber(const std::string& name, const std::string& text, NumberBase base, uint64_t min, uint64_t max)
{
    uint64_t value = 0;
    if (ReadStrictNumber(text, base, max, value) != NumberRead::Ok || value < min) {
        throw CUsageError(name + ": invalid value '" + text + "'");
    }
    return value;
}

// The limits are 32-bit, so the 64-bit result has been range-checked before the cast and cannot be
// cut short.
uint32_t Decimal(const std::string& name, const std::string& text, uint32_t min = 0, uint32_t max = UINT32_MAX)
{
    return static_cast<uint32_t>(ParseNumber(name, text, NumberBase::Decimal, min, max));
}

// "0x20" or "20".
uint8_t HexOctet(const std::string& name, const std::string& text)
{
    // The limit of 0xFF makes the cast lossless: "0x1FF" is refused, not reduced to 0xFF.
    return static_cast<uint8_t>(ParseNumber(name, text, NumberBase::Hex, 0, 0xFF));
}

// The broadcast address is the lower bound, so it is accepted along with the device addresses.
uint8_t ModbusAddress(const std::string& name, const std::string& text)
{
    return static_cast<uint8_t>(Decimal(name, text, kModbusBroadcastAddress, kMaxModbusDeviceAddress));
}

// Empty fields are kept: "3::2" gives "3", "" and "2". The result starts with one empty part, so
// even empty text yields one element and callers may read parts[0] without checking.
std::vector<std::string> SplitColons(const std::string& text)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ':') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// A count of zero is refused, since a rule that applies no times would do nothing. "all" becomes
// kAlways, the largest 32-bit value, which shares the field with ordinary counts.
uint32_t Count(const std::string& name, const std::string& text)
{
    return text == "all" ? kAlways : Decimal(name, text, 1);
}

// "3:21:2" means record 3, byte 0x21, twice; "3:21" leaves the count at one. Record numbers start
// at 1, so 0 is refused.
ReplyRule ParseReply(const std::string& text)
{
    const std::vector<std::string> parts = SplitColons(text);
    if (parts.size() < 2 || parts.size() > 3) {
        throw CUsageError("--reply: expected K:HEX[:COUNT], got '" + text + "'");
    }
    return {Decimal("--reply", parts[0], 1), HexOctet("--reply", parts[1]),
            parts.size() == 3 ? Count("--reply", parts[2]) : 1};
}

// Only too many parts need a check here, because the split never returns none. "5" drops one
// answer to record 5, "5:all" drops them all.
DropRule ParseDrop(const std::string& text)
{
    const std::vector<std::string> parts = SplitColons(text);
    if (parts.size() > 2) {
        throw CUsageError("--drop: expected K[:COUNT], got '" + text + "'");
    }
    return {Decimal("--drop", parts[0], 1), parts.size() == 2 ? Count("--drop", parts[1]) : 1};
}

double Probability(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // For empty text strtod stops at the terminator, just as it does after a complete number, so
    // emptiness needs its own test. The range is written as a negated "inside" test because every
    // comparison with NaN is false: "nan" is refused this way, where "value < 0 || value > 1"
    // would let it through.
    if (text.empty() || *end != '\0' || !(value >= 0.0 && value <= 1.0)) {
        throw CUsageError("--error-rate: expected a probability from 0 to 1, got '" + text + "'");
    }
    return value;
}

using Handler = std::function<void(SimOptions&, const std::string&)>;

// Maps each option that takes a value to the code that stores it. Handlers capture nothing and
// write only to the SimOptions they are given, so one table serves the session, the trial copies
// and the devices. Most handlers assign, so the last use wins; --reply and --drop append, so
// repeated uses add up.
const std::map<std::string, Handler>& ValueOptions()
{
    static const std::map<std::string, Handler> options = {
        {"--link", [](SimOptions& o, const std::string& v) { o.m_strLink = v; }},
        {"--product", [](SimOptions& o, const std::string& v) { o.m_productId = Decimal("--product", v); }},
        {"--expect", [](SimOptions& o, const std::string& v) { o.m_strExpect = v; }},
        {"--record-size", [](SimOptions& o, const std::string& v) { o.m_nRecordSize = Decimal("--record-size", v, 1, 16); }},
        {"--records", [](SimOptions& o, const std::string& v) { o.m_nRecords = Decimal("--records", v); }},
        {"--power-on-delay", [](SimOptions& o, const std::string& v) { o.m_nPowerOnDelayMs = Decimal("--power-on-delay", v); }},
        {"--attention-byte", [](SimOptions& o, const std::string& v) { o.m_attentionByte = HexOctet("--attention-byte", v); }},
        {"--extra-attention-responses",
         [](SimOptions& o, const std::string& v) { o.m_nExtraAttentionResponses = Decimal("--extra-attention-responses", v); }},
        {"--reply", [](SimOptions& o, const std::string& v) { o.m_replies.push_back(ParseReply(v)); }},
        {"--error-rate", [](SimOptions& o, const std::string& v) { o.m_dErrorRate = Probability(v); }},
        {"--seed", [](SimOptions& o, const std::string& v) { o.m_nSeed = Decimal("--seed", v); }},
        {"--drop", [](SimOptions& o, const std::string& v) { o.m_drops.push_back(ParseDrop(v)); }},
        {"--final-status",
         [](SimOptions& o, const std::string& v) {
             // "none" has to clear the field explicitly, because it starts out holding 0x90 and
             // not empty.
             o.m_finalStatus = v == "none" ? std::nullopt : std::optional<uint8_t>(HexOctet("--final-status", v));
         }},
        {"--stray-byte", [](SimOptions& o, const std::string& v) { o.m_strayByte = HexOctet("--stray-byte", v); }},
        {"--response-delay", [](SimOptions& o, const std::string& v) { o.m_nResponseDelayMs = Decimal("--response-delay", v); }},
        {"--hangup-after", [](SimOptions& o, const std::string& v) { o.m_nHangupAfter = Decimal("--hangup-after", v, 1); }},
        {"--chaos", [](SimOptions& o, const std::string& v) { o.m_chaosSeed = Decimal("--chaos", v); }},
        {"--deadline", [](SimOptions& o, const std::string& v) { o.m_nDeadlineMs = Decimal("--deadline", v, 10, 10000000); }},
        {"--controller", [](SimOptions& o, const std::string& v) { o.m_controllerAddress = ModbusAddress("--controller", v); }},
        {"--reset-coil", [](SimOptions& o, const std::string& v) { o.m_resetCoilAddress = ModbusAddress("--reset-coil", v); }},
        {"--timeout", [](SimOptions& o, const std::string& v) { o.m_timeoutSeconds = Decimal("--timeout", v, 1, 1000000); }},
        {"--devices", [](SimOptions& o, const std::string& v) { o.m_nDevices = Decimal("--devices", v, 1, 1000000); }},
        {"--gap", [](SimOptions& o, const std::string& v) { o.m_nGapMs = Decimal("--gap", v, 0, 3600000); }},
        {"--json", [](SimOptions& o, const std::string& v) { o.m_strJsonFile = v; }},
        {"--make-firmware", [](SimOptions& o, const std::string& v) { o.m_strMakeFirmware = v; }},
        {"--version", [](SimOptions& o, const std::string& v) { o.m_nMinorVersion = static_cast<uint16_t>(Decimal("--version", v, 0, 0xFFFF)); }},
        {"--header", [](SimOptions& o, const std::string& v) { o.m_header = v; }},
    };
    return options;
}

// Options without a value, each as a pointer to the bool it sets. A flag can only be turned on, so
// a device section cannot switch off one the session has set.
const std::map<std::string, bool SimOptions::*>& FlagOptions()
{
    static const std::map<std::string, bool SimOptions::*> flags = {
        {"--help", &SimOptions::m_bHelp},
        {"--half-duplex", &SimOptions::m_bHalfDuplex},
        {"--pace", &SimOptions::m_bPace},
    };
    return flags;
}

// Options that belong to the whole batch, never to one device of it.
bool IsSessionOption(const std::string& name)
{
    // CSimDevice and main read these from the session's options, never from a single device's, so
    // inside a section they would have no effect. A new option that is read that way belongs in
    // this list too.
    static const char* const kSession[] = {"--devices", "--gap",          "--link", "--expect", "--pace",
                                           "--timeout", "--json",         "--help", "--on-device",
                                           "--make-firmware"};
    return std::find(std::begin(kSession), std::end(kSession), name) != std::end(kSession);
}

// Applies args in order on top of what options already holds. An error part-way leaves the earlier
// arguments applied, so callers work on an object of their own that is dropped when the exception
// passes.
void ApplySimOptions(SimOptions& options, const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        // Only the first equals sign separates name and value: "--header=a=b" gives "a=b". Without
        // one, substr up to npos returns the whole argument as the name.
        const size_t equals = args[i].find('=');
        const std::string name = args[i].substr(0, equals);
        // A flag written with a value, such as "--pace=1", is not matched here; it falls through
        // to the value table, is not found there and is reported as unknown.
        if (auto flag = FlagOptions().find(name); flag != FlagOptions().end() && equals == std::string::npos) {
            options.*(flag->second) = true;
            continue;
        }
        // "--version MINOR" is the firmware format's minor version; alone, or
        // before another option, it asks for the program's version.
        if (args[i] == "--version" && (i + 1 >= args.size() || args[i + 1].rfind('-', 0) == 0)) {
            // "--version=4" does not come this way, since the whole argument is compared; it
            // reaches the value table and sets the minor version.
            options.m_bVersion = true;
            continue;
        }
        const auto option = ValueOptions().find(name);
        if (option == ValueOptions().end()) {
            throw CUsageError("unknown argument '" + args[i] + "'");
        }
        if (equals == std::string::npos && i + 1 >= args.size()) {
            throw CUsageError(name + " needs a value");
        }
        // Only the chosen branch is evaluated, so i moves past the next argument just when that
        // argument was used as the value.
        option->second(options, equals != std::string::npos ? args[i].substr(equals + 1) : args[++i]);
    }
}

// Splits off the --on-device sections: what comes before the first is the
// session's, each section device K's.
std::vector<std::string> TakeDeviceSections(const std::vector<std::string>& args, SimOptions& options)
{
    std::vector<std::string> common;
    // Points at the list now being filled. It may point into m_deviceOptions because a std::map
    // does not move its elements when others are inserted.
    std::vector<std::string>* section = &common;
    for (size_t i = 0; i < args.size(); ++i) {
        const size_t equals = args[i].find('=');
        const std::string name = args[i].substr(0, equals);
        if (name != "--on-device") {
            if (section != &common && IsSessionOption(name)) {
                throw CUsageError(name + " belongs to the whole batch, not to --on-device");
            }
            // Arguments are copied unparsed, a separate value following its option. "--pace
            // --on-device 2 --drop 4" leaves "--pace" in common and "--drop", "4" under device 2.
            section->push_back(args[i]);
            continue;
        }
        if (equals == std::string::npos && i + 1 >= args.size()) {
            throw CUsageError("--on-device needs a device number");
        }
        const uint32_t device = Decimal("--on-device", equals != std::string::npos ? args[i].substr(equals + 1) : args[++i], 1);
        // Naming the same device again continues its earlier list, because operator[] creates an
        // entry only when there is none.
        section = &options.m_deviceOptions[device];
    }
    return common;
}

}  // namespace

SimOptions ParseSimOptions(const std::vector<std::string>& args)
{
    SimOptions options;
    // The split is an argument of this call, so it has finished, and filled m_deviceOptions,
    // before the first session option is applied.
    ApplySimOptions(options, TakeDeviceSections(args, options));
    for (const auto& [device, section] : options.m_deviceOptions) {
        // This can be judged only now that --devices has been applied. Device 0 was already
        // refused while splitting.
        if (device > options.m_nDevices) {
            throw CUsageError("--on-device " + std::to_string(device) + ": the batch has only " +
                              std::to_string(options.m_nDevices) + " device(s)");
        }
        // A fresh copy for each section keeps one device's options from leaking into the next
        // one's or into the session's.
        SimOptions checked = options;
        ApplySimOptions(checked, section);  // rejects a bad value now, not mid-batch
    }
    return options;
}

// PlayDevice calls this outside its try block, so it relies on ParseSimOptions having tried the
// same section on the same starting values. Lists grow instead of being replaced: with "--drop 2
// --on-device 3 --drop 5", device 3 drops answers to records 2 and 5, the others only to record 2.
SimOptions OptionsForDevice(const SimOptions& session, uint32_t device)
{
    SimOptions options = session;
    if (const auto section = session.m_deviceOptions.find(device); section != session.m_deviceOptions.end()) {
        ApplySimOptions(options, section->second);
    }
    return options;
}

// An explicit --timeout is the total, not multiplied by the number of devices. Otherwise three
// devices get 360 seconds, and the gaps between them count against it.
uint32_t SessionTimeoutSeconds(const SimOptions& options)
{
    // 64 bits wide so that the product cannot wrap before it is capped: 120 times 35791395 devices
    // already exceeds UINT32_MAX.
    constexpr uint64_t kPerDeviceSeconds = 120;
    return options.m_timeoutSeconds.value_or(
        static_cast<uint32_t>(std::min<uint64_t>(kPerDeviceSeconds * options.m_nDevices, UINT32_MAX)));
}

}  // namespace quillon
