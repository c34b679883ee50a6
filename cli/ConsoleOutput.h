#pragma once
// Where the console's update page puts one run's lines and progress: the
// terminal of a single run, or that run's row and prefix when several ports
// are programmed at once.

#include <cstdint>
#include <string>

namespace quillon {

class IConsoleOutput {
public:
    virtual ~IConsoleOutput() = default;
    // One whole line, without its line end.
    virtual void PrintLine(const std::string& line) = 0;
    // The transfer begins: rate and time left are measured from here.
    virtual void StartProgress() = 0;
    virtual void UpdateProgress(uint64_t done, uint64_t total) = 0;
    // The device hung up and the run waits for it, this long so far.
    virtual void WaitForDevice(uint64_t ms) = 0;
    // The outcome is known: the last progress stays above the verdict.
    virtual void FinishProgress() = 0;
};

}  // namespace quillon
