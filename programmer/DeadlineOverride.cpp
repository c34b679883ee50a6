/*
 * Splits the override variable at its first comma and reads both halves as strict decimal counts;
 * the caller gets both deadlines or nullopt, not one alone.
 */
#include "programmer/DeadlineOverride.h"

#include <cstdlib>
#include <string>

#include "platform/StrictNumber.h"

namespace quillon {

namespace {

// A positive count of milliseconds written in plain digits; 0 when it is not one.
int64_t Milliseconds(const std::string& text)
{
    constexpr uint64_t kMaxMs = 999999999;
    uint64_t ms = 0;
    return ReadStrictNumber(text, NumberBase::Decimal, kMaxMs, ms) == NumberRead::Ok ? static_cast<int64_t>(ms) : 0;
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
    // Zero marks a refused number as well as a written 0, so "0,500" drops the whole override and
    // the 500 with it.
    const int64_t response = Milliseconds(text.substr(0, comma));
    const int64_t final = Milliseconds(text.substr(comma + 1));
    if (response == 0 || final == 0)
        return std::nullopt;
    return RunDeadlines{response, final};
}

}  // namespace quillon
