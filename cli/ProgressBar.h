#pragma once
// The transfer's progress. On a terminal a bar with percentage, records done,
// rate and time left, redrawn in place and fitted to the terminal's width at
// every redraw (so it never wraps, and follows a resize). Elsewhere plain
// lines at each quarter among the run's lines, so a pipe or a log file never
// sees a control character.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/ProgressSteps.h"
#include "cli/Terminal.h"

namespace quillon {

class CProgressBar {
public:
    // terminal: where the bar is drawn; plainLines: where the quarter lines go
    // when that is no terminal.
    CProgressBar(const CTerminal& terminal, std::FILE* plainLines) : m_terminal(terminal), m_pPlainLines(plainLines) {}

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
    // Back to the start of the line with nothing left of the last drawing.
    void EraseLine();

    const CTerminal& m_terminal;
    std::FILE* m_pPlainLines;
    CProgressSteps m_steps;
    bool m_bDrawn = false;
    size_t m_nDrawnLength = 0;
    uint64_t m_nDone = 0;
    uint64_t m_nTotal = 0;
    std::string m_strWaiting;  // how long the run has waited for a hung-up device
    Clock::time_point m_start;
    Clock::time_point m_lastDraw;
};

// The bar's line for a terminal of this many columns: every figure that fits
// (the rate goes first, then the record count, then the time left), and the
// bar over the room left; never more than columns - 1 characters.
// rate: records per second, 0 while unknown. waiting, when not empty, stands
// instead of the rate and the time left (the device hung up).
std::string ProgressLine(uint64_t done, uint64_t total, double rate, int columns, const std::string& waiting = {});

}  // namespace quillon
