#pragma once
// The transfer's progress on a terminal: a bar with percentage, records done,
// rate and time left, redrawn in place. Disabled, it writes nothing at all, so
// a pipe or a log file never sees a control character.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quillon {

class CProgressBar {
public:
    CProgressBar(std::FILE* stream, bool enabled) : m_pStream(stream), m_bEnabled(enabled) {}

    // The transfer begins: rate and time left are measured from here.
    void Start();
    void Update(uint64_t done, uint64_t total);
    // The device hung up: instead of rate and time left, how long the run has
    // waited for it, until the next Update.
    void Waiting(uint64_t ms);
    // Erases the bar so a line can be printed; the next Update draws it again.
    void Clear();
    // Leaves the last state of the bar on its own line.
    void Finish();

private:
    using Clock = std::chrono::steady_clock;

    void Draw(uint64_t done, uint64_t total);
    void LeaveLine(const char* ending);

    std::FILE* m_pStream;
    bool m_bEnabled;
    bool m_bDrawn = false;
    uint64_t m_nDone = 0;
    uint64_t m_nTotal = 0;
    std::string m_strWaiting;
    Clock::time_point m_start;
    Clock::time_point m_lastDraw;
};

}  // namespace quillon
