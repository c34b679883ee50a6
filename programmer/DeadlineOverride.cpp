#include "programmer/DeadlineOverride.h"

#include <cstdlib>
#include <string>

#include "core/NumberReaders.h"

namespace quillon {

std::optional<RunDeadlines> DeadlinesFromEnvironment()
{
    const char* value = std::getenv(kDeadlineOverrideVariable);
    if (value == nullptr)
        return std::nullopt;
    const std::string text = value;
    const size_t comma = text.find(',');
    uint32_t response = 0;
    uint32_t final = 0;
    if (comma == std::string::npos || !ReadUnsignedDecimal(text.substr(0, comma), response) ||
        !ReadUnsignedDecimal(text.substr(comma + 1), final) || response == 0 || final == 0)
        return std::nullopt;
    return RunDeadlines{response, final};
}

}  // namespace quillon
