/*
 * Rebuilds the raw command line from split arguments by gluing option values to their options.
 * BuildCommandLineText joins them itself, while FindFirstPlainArgument takes its list from
 * ArgumentsAsTheParserReads, so that its answer matches the parser's view.
 */
#include "platform/CommandLineText.h"

#include <cctype>

namespace quillon {

namespace {

bool IsWholeNumber(const std::string& text)
{
    // Index of the first digit, past a sign if there is one; an empty text or a lone sign has
    // nothing from there on and is refused.
    const size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (text.size() == digits)
        return false;
    for (size_t i = digits; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// Whether `value` is the value of `option` written as the next argument.
bool TakesAsValue(const std::string& option, const std::string& value)
{
    if (option == "-f" || option == "-F")
        return value.empty() || value[0] != '-';
    if (option == "-p" || option == "-a")
        return IsWholeNumber(value);
    return false;
}

}  // namespace

std::vector<std::string> JoinOptionValues(const std::vector<std::string>& arguments)
{
    std::vector<std::string> joined;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // Index 0 is the program path and is never taken for an option.
        const bool isValue = i > 0 && i + 1 < arguments.size() && TakesAsValue(arguments[i], arguments[i + 1]);
        if (isValue) {
            joined.push_back(arguments[i] + arguments[i + 1]);
            // The value is used up and cannot act as an option itself: "-p", "5", "-a", "1" become
            // "-p5", "-a1".
            ++i;
        } else {
            joined.push_back(arguments[i]);
        }
    }
    return joined;
}

std::string BuildCommandLineText(const std::vector<std::string>& arguments)
{
    std::string line;
    const std::vector<std::string> joined = JoinOptionValues(arguments);
    for (size_t i = 0; i < joined.size(); ++i) {
        if (i > 0) {
            line += ' ';
        }
        const std::string& argument = joined[i];
        // Quotes go round the whole glued argument, so "-f" and "my file" become "-fmy file" in
        // quotes.
        if (argument.find(' ') != std::string::npos) {
            line += '"' + argument + '"';
        } else {
            line += argument;
        }
    }
    return line;
}

std::string FindFirstPlainArgument(const std::vector<std::string>& arguments)
{
    const std::vector<std::string> written = ArgumentsAsTheParserReads(arguments);
    for (size_t i = 1; i < written.size(); ++i) {
        if (!written[i].empty() && !StartsOption(written[i][0])) {
            return written[i];
        }
    }
    return {};
}

}  // namespace quillon
