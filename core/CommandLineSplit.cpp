/*
 * Cuts a raw command line at unquoted spaces and, as a separate step, trims white space and quotes
 * off a single argument.
 */
#include "core/CommandLineSplit.h"

namespace quillon {

namespace {
const char kWhiteSpace[] = " \t\n\v\f\r";
}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false;
    for (const char c : commandLine) {
        if (c == ' ' && !inQuotes) {
            arguments.push_back(current);
            current.clear();
            continue;
        }
        if (c == '"') {
            inQuotes = !inQuotes;
        }
        current += c;
    }
    // An unclosed quote is no error: the rest of the line becomes one argument.
    if (!current.empty()) {
        arguments.push_back(current);
    }
    return arguments;
}

std::string TrimArgument(const std::string& argument)
{
    std::string text = argument;
    text.erase(0, text.find_first_not_of(kWhiteSpace));
    // If the text was all white space, the erase above has emptied it; npos + 1 then wraps to 0,
    // which is still a valid position.
    text.erase(text.find_last_not_of(kWhiteSpace) + 1);
    text.erase(0, text.find_first_not_of('"'));
    text.erase(text.find_last_not_of('"') + 1);
    return text;
}

}  // namespace quillon
