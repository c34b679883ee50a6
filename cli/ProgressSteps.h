#pragma once
// Progress where nothing can be redrawn (a pipe, a log file, a console that
// would show the escape codes): a plain line at each quarter of the transfer,
// "25% (75/300 records)", the same for one port as for several.

#include <cstdint>
#include <string>

namespace quillon {

class CProgressSteps {
public:
    // The line to print when done/total has reached a quarter not told
    // yet (25, 50 or 75 %; the verdict tells the end); otherwise empty.
    std::string Next(uint64_t done, uint64_t total);
    // A new transfer begins.
    void Reset() { m_nQuarterTold = 0; }

private:
    unsigned m_nQuarterTold = 0;
};

}  // namespace quillon
