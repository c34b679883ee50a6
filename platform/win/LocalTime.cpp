#include "platform/Clock.h"

namespace quillon {

std::string LocalTimeText(std::time_t when)
{
    char text[32] = {};  // 24 characters, a line end and a NUL
    return ::ctime_s(text, sizeof text, &when) == 0 ? text : "";
}

std::tm LocalCalendarTime(std::time_t when)
{
    std::tm result{};
    ::localtime_s(&result, &when);
    return result;
}

std::tm UtcCalendarTime(std::time_t when)
{
    std::tm result{};
    ::gmtime_s(&result, &when);
    return result;
}

}  // namespace quillon
