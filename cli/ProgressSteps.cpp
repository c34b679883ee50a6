/*
 * Turns running record counts into at most three plain lines per transfer, keeping the last
 * quarter told between calls.
 */
#include "cli/ProgressSteps.h"

#include <cstdio>

namespace quillon {

std::string CProgressSteps::Next(uint64_t done, uint64_t total)
{
    // 75 of 300 gives 300 / 300 = 1, while a jump from 10% to 60% gives 2 and the 25% line is
    // skipped.
    const unsigned quarter = total == 0 ? 0u : static_cast<unsigned>(done * 4 / total);
    if (quarter <= m_nQuarterTold || quarter >= 4)
        return {};
    m_nQuarterTold = quarter;
    char text[80];
    std::snprintf(text, sizeof text, "%u%% (%llu/%llu records)", quarter * 25, static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(total));
    return text;
}

}  // namespace quillon
