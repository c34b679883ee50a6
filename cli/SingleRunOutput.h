#pragma once
// The console's output for one run: its lines on one stream, the progress bar
// (on a terminal) cleared before each line and drawn again after it.

#include <cstdio>

#include "cli/ConsoleOutput.h"
#include "cli/ProgressBar.h"

namespace quillon {

class CSingleRunOutput : public IConsoleOutput {
public:
    CSingleRunOutput(std::FILE* lines, CProgressBar& progress) : m_pLines(lines), m_progress(progress) {}

    void PrintLine(const std::string& line) override
    {
        m_progress.Clear();
        std::fprintf(m_pLines, "%s\n", line.c_str());
        std::fflush(m_pLines);
    }
    void StartProgress() override { m_progress.Start(); }
    void UpdateProgress(uint64_t done, uint64_t total) override { m_progress.Update(done, total); }
    void WaitForDevice(uint64_t ms) override { m_progress.Waiting(ms); }
    void FinishProgress() override { m_progress.Finish(); }

private:
    std::FILE* m_pLines;
    CProgressBar& m_progress;
};

}  // namespace quillon
