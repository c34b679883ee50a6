#include "cli/ConsoleOptions.h"

#include <algorithm>

#include "cli/ProgramRunner.h"
#include "core/CommandLineSplit.h"

namespace quillon {

namespace {

struct ConsoleOptionRow {
    const char* m_pszName;
    bool ConsoleOptions::*m_pFlag;
    const char* m_pszHelp;
};

// One row per console option: its name, its flag and its usage line.
const ConsoleOptionRow kConsoleOptions[] = {
    {"--info", &ConsoleOptions::m_bInfo,
     " --info                   check the firmware file (-f<filename> or a plain\n"
     "                          file name) and describe it; programs nothing\n"},
    {"--list-ports", &ConsoleOptions::m_bListPorts,
     " --list-ports             list the serial ports found (COM number, device,\n"
     "                          name) and exit; QUILLON_COM<n>=<device> adds one\n"},
};

}  // namespace

ConsoleOptions ExtractConsoleOptions(std::vector<std::string>& arguments)
{
    ConsoleOptions result;
    for (const ConsoleOptionRow& row : kConsoleOptions) {
        const auto first = arguments.empty() ? arguments.end() : arguments.begin() + 1;
        const auto removed = std::remove(first, arguments.end(), std::string(row.m_pszName));
        result.*row.m_pFlag = removed != arguments.end();
        arguments.erase(removed, arguments.end());
    }
    return result;
}

std::string WithoutConsoleOptions(const std::string& commandLine)
{
    // Cut where the parser cuts, so joining the pieces again with single
    // spaces gives back the rest of the line exactly.
    std::string line;
    bool first = true;
    for (const std::string& piece : SplitCommandLine(commandLine)) {
        const std::string argument = TrimArgument(piece);
        const bool bConsoleOption = std::any_of(std::begin(kConsoleOptions), std::end(kConsoleOptions),
                                                [&](const ConsoleOptionRow& row) { return argument == row.m_pszName; });
        if (bConsoleOption && !first)
            continue;
        line += (first ? "" : " ") + piece;
        first = false;
    }
    return line;
}

std::string ConsoleUsageText()
{
    std::string text = "Console options:\n";
    for (const ConsoleOptionRow& row : kConsoleOptions) {
        text += row.m_pszHelp;
    }
    return text + ProgrammingUsageText();
}

}  // namespace quillon
