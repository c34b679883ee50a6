#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace quillon {

namespace {
// Taken during static initialisation, i.e. at program start.
const auto g_programStart = std::chrono::steady_clock::now();
}  // namespace

int64_t MillisecondsSinceStart()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now() - g_programStart)
        .count();
}

int64_t MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace quillon
