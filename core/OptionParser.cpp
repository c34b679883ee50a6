/*
 * Turns the raw command line into the options record and the diagnostic settings. ParseOptions
 * splits the line, trims each argument and hands it to one COptionParser, whose Examine picks the
 * first matching form and calls its handler. Handlers write straight into the two records they
 * share by reference, so what earlier arguments set stays in place when a later one stops the
 * parse. Outcome::Stop ends the loop, with the exit code already stored and a box already shown.
 */
#include "core/OptionParser.h"

#include <filesystem>

#include "core/CommandLineSplit.h"
#include "core/ExitCodes.h"
#include "core/MessageBox.h"
#include "core/NumberReaders.h"
#include "core/ResetRequest.h"
#include "core/Usage.h"
#include "modbus/ModbusAddress.h"
#include "platform/CommandLineText.h"
#include "platform/ReadOnlyFile.h"

namespace quillon {

namespace {

enum class Outcome { Continue, Stop };

// Searching backwards from position 0 can match only at the start, so the rest of the text is
// never scanned.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Rules 4 to 6: "-" (on Windows also "/") followed by one option letter.
bool IsLetterOption(const std::string& arg, char letter)
{
    // The length test guards arg[1]. A long option such as "--baud=9600" has '-' there, so it
    // can't be taken for a letter option.
    return arg.size() >= 2 && StartsOption(arg[0]) && arg[1] == letter;
}

// Later equals signs belong to the value: "--log=a=b.txt" gives "a=b.txt". Without an equals sign
// the result is empty.
std::string AfterFirstEquals(const std::string& arg)
{
    const size_t pos = arg.find('=');
    return pos == std::string::npos ? std::string() : arg.substr(pos + 1);
}

std::string OptionRest(const std::string& arg)
{
    // The search starts behind the two option characters, so "-f  my file.bin" gives "my
    // file.bin"; inner blanks stay. A bare "-f" gives an empty string.
    const size_t start = arg.find_first_not_of(" \t\n\v\f\r", 2);
    return start == std::string::npos ? std::string() : arg.substr(start);
}

class COptionParser {
public:
    COptionParser(ProgramOptions& options, AppDiagnostics& diagnostics)
        : m_options(options), m_diagnostics(diagnostics)
    {
    }

    Outcome Examine(const std::string& arg);

private:
    Outcome Error(const std::string& text);
    Outcome Help();
    Outcome Verbose(const std::string& arg);
    Outcome FirmwareFile(const std::string& arg);
    Outcome ComPort(const std::string& arg);
    Outcome PassthroughAddress(const std::string& arg);
    Outcome AttentionResponses(const std::string& arg);
    Outcome Reset(const std::string& arg);
    Outcome CloseAfter(const std::string& arg);
    Outcome BaudRate(const std::string& arg);
    Outcome Unknown(const std::string& arg);

    ProgramOptions& m_options;
    AppDiagnostics& m_diagnostics;
};

// The order of tests decides: the first match wins, and options come before the path test, so a
// file whose name looks like an option is read as the option. "-h" matches as a prefix, while "-v"
// must match exactly; "-vx" falls through to the path test and then to Unknown.
Outcome COptionParser::Examine(const std::string& arg)
{
    if (arg.empty()) {
        return Outcome::Continue;
    }
    if (StartsWith(arg, "-h") || StartsWith(arg, "--help")) {
        return Help();
    }
    if (arg == "-v" || arg == "--verbose" || StartsWith(arg, "--verbose=")) {
        return Verbose(arg);
    }
    if (IsLetterOption(arg, 'f') || IsLetterOption(arg, 'F')) {
        return FirmwareFile(arg);
    }
    if (IsLetterOption(arg, 'p')) {
        return ComPort(arg);
    }
    if (IsLetterOption(arg, 'a')) {
        return PassthroughAddress(arg);
    }
    if (StartsWith(arg, "--num-attention-resp=")) {
        return AttentionResponses(arg);
    }
    if (StartsWith(arg, "-r")) {
        return Reset(arg);
    }
    if (StartsWith(arg, "--log=")) {
        // The name is only stored here and no file is opened; a later --log= replaces it.
        m_diagnostics.m_strLogFile = AfterFirstEquals(arg);
        return Outcome::Continue;
    }
    if (StartsWith(arg, "--closeafter=")) {
        return CloseAfter(arg);
    }
    if (StartsWith(arg, "--baud=")) {
        return BaudRate(arg);
    }
    // A readable file or folder is the plain file argument (or a further one).
    if (CanReadPath(arg)) {
        // Nothing to store: ParseOptions put the first plain argument into the record before the
        // loop, and further ones have no effect.
        return Outcome::Continue;
    }
    return Unknown(arg);
}

Outcome COptionParser::Error(const std::string& text)
{
    ShowErrorBox(text);
    m_options.m_nExitCode = kExitCommandLine;
    return Outcome::Stop;
}

Outcome COptionParser::Help()
{
    ShowUsage();
    m_options.m_nExitCode = 0;
    return Outcome::Stop;
}

Outcome COptionParser::Verbose(const std::string& arg)
{
    // Both forms raise the level, so "-v --verbose=run.log" counts 2.
    ++m_diagnostics.m_nVerbosity;
    if (!StartsWith(arg, "--verbose=")) {
        return Outcome::Continue;
    }
    std::ofstream& log = m_diagnostics.m_verboseLogStream;
    // The open stream itself marks that a log was already named, so a second --verbose= is refused
    // before it could truncate a file.
    if (log.is_open()) {
        return Error("Error: can only specify one --verbose log file name");
    }
    // A UTF-8 name; on Windows the path opens it through the wide call.
    log.open(std::filesystem::u8path(AfterFirstEquals(arg)), std::ios::out | std::ios::trunc);
    if (!log.is_open()) {
        return Error("Error: can't open the given --verbose log file for writing");
    }
    return Outcome::Continue;
}

Outcome COptionParser::FirmwareFile(const std::string& arg)
{
    // The name may come from an earlier -f or from the plain argument ParseOptions stored, so
    // either one followed by -f is an error.
    if (!m_options.m_strFirmwareFile.empty()) {
        return Error(
            "Error: multiple firmware files given (with -f, drag and drop, or a combination)");
    }
    m_options.m_strFirmwareFile = OptionRest(arg);
    // Set even when the name is empty: after a bare "-f", LoadSettings does not bring back the
    // remembered file.
    m_options.m_bFileGiven = true;
    return Outcome::Continue;
}

// No range test: the port is checked when it is opened.
Outcome COptionParser::ComPort(const std::string& arg)
{
    // Text without digits reads as 0 and trailing text is dropped, so "-p12x" gives port 12. The
    // flag keeps LoadSettings from replacing the number with the remembered port.
    m_options.m_nComPort = ReadWholeNumber(arg.substr(2));
    m_options.m_bComPortGiven = true;
    return Outcome::Continue;
}

Outcome COptionParser::PassthroughAddress(const std::string& arg)
{
    m_options.m_nPassthroughAddress = ReadWholeNumber(arg.substr(2));
    // Zero also stands for text without digits, so "-a0" and "-axyz" both get this message.
    if (m_options.m_nPassthroughAddress == 0) {
        return Error("Error: invalid Modbus address (must be a number above zero)");
    }
    // The request carries the address in one byte: -a300 would reach the
    // device at 44, so anything past the last device address is refused too.
    if (!IsModbusDeviceAddress(m_options.m_nPassthroughAddress)) {
        return Error("Error: invalid Modbus address (must be a number between 1 and 247)");
    }
    return Outcome::Continue;
}

Outcome COptionParser::AttentionResponses(const std::string& arg)
{
    uint32_t count = 0;
    // The reader must reach the end of the text, so "5x" is refused rather than read as 5.
    if (!ReadUnsignedDecimal(AfterFirstEquals(arg), count) || count == 0) {
        return Error("Error: invalid number of response bytes (must be a number above zero)");
    }
    m_options.m_nAttentionResponses = count;
    return Outcome::Continue;
}

Outcome COptionParser::Reset(const std::string& arg)
{
    // A plain "-r" keeps address 1. Unlike -a, this option also accepts 0, the Modbus broadcast
    // address.
    int32_t address = 1;
    if (arg.find('=') != std::string::npos) {
        if (!ReadSignedDecimal(AfterFirstEquals(arg), address) || !IsModbusRequestAddress(address)) {
            return Error("Error: invalid modbus address for -r (must be between 0 and 247)");
        }
    }
    // The narrowing loses nothing, because the address is either the default 1 or has passed the
    // range test. The request is only built here, not sent.
    BuildResetRequest(static_cast<uint8_t>(address), m_options.m_resetRequest);
    return Outcome::Continue;
}

Outcome COptionParser::CloseAfter(const std::string& arg)
{
    uint32_t seconds = 0;
    if (!ReadUnsignedDecimal(AfterFirstEquals(arg), seconds) || seconds == 0) {
        return Error("Error: invalid closeafter duration (must be a number greater than 0)");
    }
    m_options.m_bCloseAfterGiven = true;
    // Widened before multiplying: 5,000,000 seconds make 5,000,000,000 ms, which would wrap in 32
    // bits.
    m_options.m_nCloseAfterMs = uint64_t{seconds} * 1000;
    return Outcome::Continue;
}

Outcome COptionParser::BaudRate(const std::string& arg)
{
    uint32_t baud = 0;
    if (!ReadUnsignedDecimal(AfterFirstEquals(arg), baud) || baud == 0) {
        return Error("Error: invalid baud rate (must be a number greater than 0)");
    }
    // Only unreadable text and zero are refused; the rate is not compared with a table of known
    // rates here.
    m_options.m_nBaudRate = baud;
    m_options.m_bBaudRateGiven = true;
    return Outcome::Continue;
}

Outcome COptionParser::Unknown(const std::string& arg)
{
    // Two boxes follow each other: one names the argument, the next shows the usage. Unlike Help,
    // this ends with the command-line error code.
    ShowErrorBox("unknown arg " + arg);
    ShowUsage();
    m_options.m_nExitCode = kExitCommandLine;
    return Outcome::Stop;
}

}  // namespace

bool ParseOptions(const std::string& commandLine, const std::string& firstPlainArgument,
                  ProgramOptions& options, AppDiagnostics& diagnostics)
{
    // Must precede the loop, since FirmwareFile detects a second file by finding this field
    // filled.
    options.m_strFirmwareFile = firstPlainArgument;
    const std::vector<std::string> arguments = SplitCommandLine(commandLine);
    COptionParser parser(options, diagnostics);
    // Index 0 is the program path. An empty command line yields no pass through the loop and the
    // result is true.
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (parser.Examine(TrimArgument(arguments[i])) == Outcome::Stop) {
            return false;
        }
    }
    return true;
}

}  // namespace quillon
