#pragma once
// The build's quillon-devsim on its pseudo-terminal, started by a test with
// its options; its JSON summary read once it has ended.

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace quillon::test {

class CSimulatedDevice {
public:
    // Waits for the pseudo-terminal's path; throws when none comes. An empty
    // workDir keeps the test's own.
    explicit CSimulatedDevice(const std::vector<std::string>& options, const std::string& workDir = "");

    const std::string& Path() const { return m_strPath; }
    // The device's last line, its summary; a device that does not end by
    // itself within `grace` is stopped with SIGTERM first.
    std::string Summary(Millis grace = Millis(5000));
    // Every summary line, one per device of a batch (--devices), in order;
    // ended as Summary does.
    std::vector<std::string> Summaries(Millis grace = Millis(5000));

private:
    void End(Millis grace);

    CChildProcess m_process;
    std::string m_strPath;
};

}  // namespace quillon::test
