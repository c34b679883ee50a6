#include "platform/Clock.h"

namespace quillon {

std::string LocalTimeText(std::time_t when)
{
    char text[32] = {};  // 24 characters, a line end and a NUL
    return ::ctime_r(&when, text) != nullptr ? text : "";
}

std::tm LocalCalendarTime(std::time_t when)
{
    std::tm result{};
    ::localtime_r(&when, &result);
    return result;
}

std::tm UtcCalendarTime(std::time_t when)
{
    std::tm result{};
    ::gmtime_r(&when, &result);
    return result;
}

}  // namespace quillon
