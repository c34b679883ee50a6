#pragma once
// A console output that keeps the lines the console's page prints.

#include <string>
#include <vector>

#include "cli/ConsoleOutput.h"

namespace quillon::test {

struct RecordingConsoleOutput : IConsoleOutput {
    void PrintLine(const std::string& line) override { m_lines.push_back(line); }
    void StartProgress() override {}
    void UpdateProgress(uint64_t, uint64_t) override {}
    void WaitForDevice(uint64_t ms) override { m_waits.push_back(ms); }
    void FinishProgress() override {}

    std::vector<std::string> m_lines;
    std::vector<uint64_t> m_waits;
};

}  // namespace quillon::test
