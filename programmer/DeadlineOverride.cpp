#include "programmer/DeadlineOverride.h"

#include <cstdlib>
#include <string>

namespace quillon {

namespace {

// A positive count of milliseconds written in plain digits; 0 when it is not one.
int64_t Milliseconds(const std::string& text)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoll(text);
}

}  // namespace

std::optional<RunDeadlines> DeadlinesFromEnvironment()
{
    const char* value = std::getenv(kDeadlineOverrideVariable);
    if (value == nullptr)
        return std::nullopt;
    const std::string text = value;
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    const int64_t response = Milliseconds(text.substr(0, comma));
    const int64_t final = Milliseconds(text.substr(comma + 1));
    if (response == 0 || final == 0)
        return std::nullopt;
    return RunDeadlines{response, final};
}

}  // namespace quillon
