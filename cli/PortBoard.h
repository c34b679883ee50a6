#pragma once
// The console while several ports are programmed at once. On a terminal one
// progress row per port, redrawn in place on standard error, with the runs'
// lines printed above the rows; otherwise plain lines, each prefixed with its
// port. In a production session each row also counts the port's devices and
// shows the last verdict, under a running total. Any run's thread may call it.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cli/ConsoleOutput.h"
#include "cli/ProgressSteps.h"
#include "cli/RunResult.h"
#include "programmer/PortProblem.h"

namespace quillon {

class CPortBoard {
public:
    // total: the records of each run. lines: where the runs' lines go; rows:
    // the progress rows' terminal, or null for plain lines only; columns: its
    // width now (none: rows are never cut), so no row wraps.
    CPortBoard(const std::vector<int32_t>& ports, uint64_t total, std::FILE* lines, std::FILE* rows,
               std::function<int()> columns = {});

    void PrintLine(int32_t port, const std::string& line);
    void UpdateProgress(int32_t port, uint64_t done, uint64_t total);
    // The word at the end of the port's row ("connecting", "programming").
    void SetStatus(int32_t port, const std::string& status);
    // The run on the port has ended; plain lines tell its outcome too.
    void EndPort(int32_t port, const std::string& outcome);
    // Production session: device number sequence (from 1) starts on the port.
    void StartDevice(int32_t port, uint64_t sequence);
    // It ended: its verdict stays on the row and the totals grow; plain lines
    // get one line for it.
    void EndDevice(int32_t port, uint64_t sequence, const RunResult& result);
    // Leaves the rows as they last were, for the summary below them.
    void Close();

private:
    using Clock = std::chrono::steady_clock;
    struct Row {
        int32_t m_nPort = 0;
        uint64_t m_nDone = 0;
        uint64_t m_nTotal = 0;
        CProgressSteps m_steps;  // plain lines
        std::string m_strStatus = "connecting";
        uint64_t m_nSequence = 0;  // in a session: the device on the port now
        uint64_t m_nSucceeded = 0;
        uint64_t m_nFailed = 0;
        std::string m_strLastVerdict;
    };

    Row& RowOf(int32_t port);
    void Erase();
    void Draw();
    std::string RowText(const Row& row, size_t barWidth) const;
    std::string TotalsText() const;

    std::mutex m_mutex;
    std::vector<Row> m_rows;
    std::FILE* m_pLines;
    std::FILE* m_pRows;
    std::function<int()> m_columns;
    bool m_bDrawn = false;
    Clock::time_point m_lastDraw;
    bool m_bSession = false;
    uint64_t m_nSucceeded = 0;
    uint64_t m_nFailed = 0;
    Clock::time_point m_started = Clock::now();
};

// One port's IConsoleOutput on the shared board.
class CPortOutput : public IConsoleOutput {
public:
    CPortOutput(CPortBoard& board, int32_t port) : m_board(board), m_nPort(port) {}

    void PrintLine(const std::string& line) override { m_board.PrintLine(m_nPort, line); }
    void StartProgress() override { m_board.SetStatus(m_nPort, "programming"); }
    void UpdateProgress(uint64_t done, uint64_t total) override { m_board.UpdateProgress(m_nPort, done, total); }
    void WaitForDevice(uint64_t ms) override { m_board.SetStatus(m_nPort, WaitingForDeviceText(ms)); }
    void FinishProgress() override {}

private:
    CPortBoard& m_board;
    int32_t m_nPort;
};

}  // namespace quillon
