#include "platform/CommandLineText.h"

namespace quillon {

std::string BuildCommandLineText(const std::vector<std::string>& arguments)
{
    std::string line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            line += ' ';
        }
        const std::string& argument = arguments[i];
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
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].empty() && arguments[i][0] != '-') {
            return arguments[i];
        }
    }
    return {};
}

}  // namespace quillon
