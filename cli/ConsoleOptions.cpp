/*
 * Takes the console's own options out of the arguments, so that the loader's parser gets only what
 * is left. One table drives this: Matches finds an argument's row, the row's setter stores the
 * value in ConsoleOptions, and ConsoleUsageText prints the help from the same rows.
 * ExtractConsoleOptions has to run first, because WithoutConsoleOptions repeats the removal on the
 * raw command line and needs its result to know whether the --verbose= file was taken. A rejected
 * value does not stop the extraction; it leaves a message in m_strError for the caller to check.
 */
#include "cli/ConsoleOptions.h"

#include <algorithm>
#include <set>

#include "cli/ProgramRunner.h"
#include "core/CommandLineSplit.h"
#include "platform/StrictNumber.h"

namespace quillon {

namespace {

constexpr char kVerboseFile[] = "--verbose=";

// A comma-separated list of COM port numbers, each above zero and named once.
bool ReadPortList(const std::string& text, std::vector<int32_t>& ports)
{
    std::set<int32_t> seen;
    size_t start = 0;
    for (;;) {
        // min turns npos into the size of the text, which marks the last piece. For "3,5" the
        // first pass finds the comma at 1 and reads "3"; the second starts at 2, gets 3 (the
        // size), reads "5" and returns true.
        const size_t comma = std::min(text.find(',', start), text.size());
        uint64_t port = 0;
        // The INT32_MAX limit keeps the casts to int32_t lossless. insert().second is false for a
        // number already seen, so "3,3" is refused; the ports read before the bad piece stay in
        // the vector.
        if (ReadStrictNumber(text.substr(start, comma - start), NumberBase::Decimal, INT32_MAX, port) != NumberRead::Ok ||
            port == 0 || !seen.insert(static_cast<int32_t>(port)).second)
            return false;
        ports.push_back(static_cast<int32_t>(port));
        if (comma == text.size())
            return true;
        start = comma + 1;
    }
}

// A file or device name: any value but an empty one.
template <std::string ConsoleOptions::*kMember>
bool SetName(ConsoleOptions& options, const std::string& value)
{
    // Stored before it is checked, so an empty value also replaces the one an earlier use of the
    // option gave. With the member as a template argument, each instantiation is a plain function
    // that fits m_pSet.
    options.*kMember = value;
    return !value.empty();
}

struct ConsoleOptionRow {
    const char* m_pszName;  // ends in '=' when a value follows
    // Takes the value (empty for a flag); false when it is not acceptable.
    bool (*m_pSet)(ConsoleOptions& options, const std::string& value);
    // Becomes m_strError when m_pSet returns false. The flags leave it empty, as their setters
    // return the true they have just assigned.
    const char* m_pszError;
    const char* m_pszHelp;
};

// One row per console option: its name, what it sets, its error and its usage lines.
const ConsoleOptionRow kConsoleOptions[] = {
    {"--info", [](ConsoleOptions& o, const std::string&) { return o.m_bInfo = true; }, "",
     " --info                   check the firmware file (-f<filename> or a plain\n"
     "                          file name) and describe it; programs nothing\n"},
    {"--list-ports", [](ConsoleOptions& o, const std::string&) { return o.m_bListPorts = true; }, "",
     " --list-ports             list the serial ports found (COM number, device,\n"
     "                          name) and exit\n"},
    {"--version", [](ConsoleOptions& o, const std::string&) { return o.m_bVersion = true; }, "",
     " --version                print the program's version and exit\n"},
    {"--ports=",
     [](ConsoleOptions& o, const std::string& value) {
         // ReadPortList appends, so without this a second --ports= would add to the first list
         // instead of replacing it.
         o.m_ports.clear();
         return ReadPortList(value, o.m_ports);
     },
     "Error: invalid --ports= list (COM port numbers above zero, separated by commas, each once)",
     " --ports=<n>,<n>,...      program the same file into the devices on these\n"
     "                          ports at once (replaces -p); a line per port, then\n"
     "                          a summary; --log= and --verbose= get a file per\n"
     "                          port (<name>-COM<n><ext>)\n"},
    {"--device=", SetName<&ConsoleOptions::m_strDevice>,
     "Error: --device= needs a device path or a port URL",
     " --device=<path>|<URL>    the device by its path (/dev/ttyUSB0; on Windows\n"
     "                          COM3 or \\\\.\\COM3) or a network port's URL\n"
     "                          (rfc2217://host:port, socket://host:port)\n"
     "                          instead of -p\n"},
    {"--repeat", [](ConsoleOptions& o, const std::string&) { return o.m_bRepeat = true; }, "",
     " --repeat[=<n>]           production: on each port program device after\n"
     "                          device (n per port, or until Ctrl+C); the next\n"
     "                          device is the next one turned on after the\n"
     "                          line went quiet\n"},
    {"--repeat=",
     [](ConsoleOptions& o, const std::string& value) {
         o.m_bRepeat = true;
         // Zero must be refused here, since a stored count of 0 means "until stopped". The plain
         // --repeat row leaves the count alone, so "--repeat=3 --repeat" still means three
         // devices.
         return ReadStrictNumber(value, NumberBase::Decimal, UINT32_MAX, o.m_nRepeatCount) == NumberRead::Ok &&
                o.m_nRepeatCount > 0;
     },
     "Error: invalid --repeat= count (a number of devices above zero)", ""},
    {"--station-log=", SetName<&ConsoleOptions::m_strStationLog>,
     "Error: --station-log= needs a file name",
     " --station-log=<file>     append one JSON line per device to this file\n"
     "                          (never truncated; several loaders may share it)\n"},
    {"--station-report=", SetName<&ConsoleOptions::m_strStationReport>,
     "Error: --station-report= needs a file name",
     " --station-report=<file>  read a station log: totals and failures per port\n"
     "                          and per firmware; programs nothing\n"},
    {"--result=",
     [](ConsoleOptions& o, const std::string& value) {
         o.m_resultFile = value;
         return !value.empty();
     },
     "Error: --result= needs a file name (or - for standard output)",
     " --result=<file>          write one JSON line per run to this file (- for\n"
     "                          standard output; the log lines then go to\n"
     "                          standard error)\n"},
};

bool Matches(const ConsoleOptionRow& row, const std::string& argument)
{
    // A name ending in '=' matches as a prefix, any other name only as the whole argument. So
    // "--repeat=5" passes by the --repeat row and lands on the --repeat= row, and "--information"
    // is not taken for --info.
    const std::string name = row.m_pszName;
    return name.back() == '=' ? argument.rfind(name, 0) == 0 : argument == name;
}

// With several ports, or a session, the parser must not open the --verbose=
// file itself: each port gets its own, kept open across its devices.
// More than one is left to the parser, which rejects them.
void TakeVerboseLogFile(std::vector<std::string>& arguments, ConsoleOptions& options)
{
    const auto isVerboseFile = [](const std::string& a) { return a.rfind(kVerboseFile, 0) == 0; };
    const auto found = std::find_if(arguments.begin() + 1, arguments.end(), isVerboseFile);
    // The count starts at the first match, so a result above one means that a second --verbose=
    // follows; the arguments are then left untouched.
    if (found == arguments.end() || std::count_if(found, arguments.end(), isVerboseFile) > 1)
        return;
    // sizeof counts the terminating null of the array, hence the - 1: 10 characters are cut off,
    // and "--verbose=a.txt" leaves "a.txt".
    options.m_strVerboseLogFile = found->substr(sizeof kVerboseFile - 1);
    *found = "--verbose";  // counts as one -v, as the file option does
}

}  // namespace

ConsoleOptions ExtractConsoleOptions(std::vector<std::string>& arguments)
{
    ConsoleOptions result;
    if (arguments.empty())
        return result;
    // The program path is kept without being matched. The early return above ensures that front()
    // and begin() + 1 are valid.
    std::vector<std::string> kept{arguments.front()};
    for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
        const auto row = std::find_if(std::begin(kConsoleOptions), std::end(kConsoleOptions),
                                      [&](const ConsoleOptionRow& r) { return Matches(r, *argument); });
        if (row == std::end(kConsoleOptions)) {
            kept.push_back(*argument);
            continue;
        }
        // For a flag the name is the whole argument, so the value is empty. For "--ports=3,5" the
        // 8 characters of the name go and "3,5" is left.
        const std::string value = argument->substr(std::string(row->m_pszName).size());
        // Only the first error is kept, but the later options are still read and removed, so the
        // parser does not meet them.
        if (!row->m_pSet(result, value) && result.m_strError.empty())
            result.m_strError = row->m_pszError;
    }
    arguments = std::move(kept);
    // Runs after the loop because --ports= or --repeat may stand behind --verbose= on the line. It
    // searches the kept arguments, which still hold the program path in front as it expects.
    if (!result.m_ports.empty() || result.m_bRepeat)
        TakeVerboseLogFile(arguments, result);
    return result;
}

std::string PortChoiceError(const ConsoleOptions& console, bool portGiven)
{
    // Both conflicts involve --device=, so without it there is nothing to report here, even when
    // -p and --ports= are both given.
    if (console.m_strDevice.empty())
        return {};
    if (portGiven)
        return "Error: -p and --device= both name the port (give one of them)";
    if (!console.m_ports.empty())
        return "Error: --device= names one device and cannot go with --ports=";
    return {};
}

std::string WithoutConsoleOptions(const std::string& commandLine, const ConsoleOptions& console)
{
    // Cut where the parser cuts, so joining the pieces again with single
    // spaces gives back the rest of the line exactly. The same pieces go as
    // in ExtractConsoleOptions, and the same --verbose= file becomes the console's.
    std::string line;
    bool first = true;
    for (const std::string& piece : SplitCommandLine(commandLine)) {
        const std::string argument = TrimArgument(piece);
        const bool bConsoleOption = std::any_of(std::begin(kConsoleOptions), std::end(kConsoleOptions),
                                                [&](const ConsoleOptionRow& row) { return Matches(row, argument); });
        // The first piece is the program path, which stays whatever it looks like, just as
        // ExtractConsoleOptions does not match its first argument.
        if (bConsoleOption && !first)
            continue;
        const bool bTakenVerboseFile = !console.m_strVerboseLogFile.empty() && argument.rfind(kVerboseFile, 0) == 0;
        // The untrimmed piece goes back into the line; the trimmed form serves only for matching.
        // The separator is put in front of each piece but the first, so no space is left where an
        // option was dropped.
        line += (first ? "" : " ") + (bTakenVerboseFile ? std::string("--verbose") : piece);
        first = false;
    }
    return line;
}

std::string ConsoleUsageText()
{
    std::string text = "Console options:\n";
    // The help appears in table order; a row with an empty help text, such as --repeat=, adds
    // nothing because the row before it describes both forms.
    for (const ConsoleOptionRow& row : kConsoleOptions) {
        text += row.m_pszHelp;
    }
    return text + ProgrammingUsageText();
}

}  // namespace quillon
