#pragma once
// Options of the console front end alone. They are taken out of the argument
// list before the loader's own parser sees it, so they never reach its
// unknown-argument rule and change nothing it does.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

struct ConsoleOptions {
    bool m_bInfo = false;       // --info: check a firmware file and describe it
    bool m_bListPorts = false;  // --list-ports: list the serial ports and exit
    bool m_bVersion = false;    // --version: print the program's version and exit
    std::optional<std::string> m_resultFile;  // --result=: JSON lines, "-" for standard output
    std::vector<int32_t> m_ports;             // --ports=: several devices at once
    std::string m_strDevice;                  // --device=: the device's path or URL instead of -p
    bool m_bRepeat = false;                   // --repeat[=N]: device after device on each port
    uint64_t m_nRepeatCount = 0;              // N devices per port; 0: until stopped
    std::string m_strStationLog;              // --station-log=: JSON lines appended, one per device
    std::string m_strStationReport;           // --station-report=: read a station log back
    // With --ports= or --repeat, the --verbose= file name: each port gets its
    // own file, so the parser only counts the option.
    std::string m_strVerboseLogFile;
    std::string m_strError;  // a console option's value was rejected
};

// Removes the console options from arguments (program path first).
ConsoleOptions ExtractConsoleOptions(std::vector<std::string>& arguments);

// The error when the port is named twice over (--device= with -p or with
// --ports=); empty when it is not. portGiven: -p was on the command line.
std::string PortChoiceError(const ConsoleOptions& console, bool portGiven);

// The raw command line without the console options, as ExtractConsoleOptions
// left the arguments (on Windows the process's own line still holds them);
// everything else stays as it was.
std::string WithoutConsoleOptions(const std::string& commandLine, const ConsoleOptions& console);

// The "Console options:" block printed after the loader's usage text.
std::string ConsoleUsageText();

}  // namespace quillon
