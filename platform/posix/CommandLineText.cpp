/*
 * On POSIX the argument vector is taken as it came, program name included; shared helpers join
 * option values and build the text, and only '-' starts an option.
 */
#include "platform/CommandLineText.h"

namespace quillon {

std::vector<std::string> ArgumentsAsTheParserReads(const std::vector<std::string>& arguments)
{
    return JoinOptionValues(arguments);
}

bool StartsOption(char first)
{
    return first == '-';
}

std::vector<std::string> ProcessArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::string ProcessCommandLineText(const std::vector<std::string>& arguments)
{
    return BuildCommandLineText(arguments);
}

}  // namespace quillon
