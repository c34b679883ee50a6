/*
 * Starts quillon-devsim, takes the first line it prints as the terminal's path, and later reads
 * its summaries from the collected output. Both summary methods go through End first, so the
 * output is complete when they parse it.
 */
#include "tests/support/SimulatedDevice.h"

#include <signal.h>

#include <sstream>
#include <stdexcept>

namespace quillon::test {

namespace {

// Trailing newlines are dropped first, or the result would be empty: "a\nb\n" gives "b".
std::string LastLine(const std::string& text)
{
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n')
        trimmed.pop_back();
    const size_t newline = trimmed.rfind('\n');
    return newline == std::string::npos ? trimmed : trimmed.substr(newline + 1);
}

}  // namespace

// m_process is declared before m_strPath, so the program is already running when ReadLine waits
// for its path.
CSimulatedDevice::CSimulatedDevice(const std::vector<std::string>& options, const std::string& workDir)
    : m_process(BuildCommand("quillon-devsim", options), {}, workDir), m_strPath(m_process.ReadLine(Millis(10000)))
{
    if (m_strPath.empty())
        throw std::runtime_error("quillon-devsim printed no path: " + m_process.Stderr());
}

std::string CSimulatedDevice::Summary(Millis grace)
{
    End(grace);
    return LastLine(m_process.Stdout());
}

std::vector<std::string> CSimulatedDevice::Summaries(Millis grace)
{
    End(grace);
    std::vector<std::string> lines;
    std::istringstream out(m_process.Stdout());
    for (std::string line; std::getline(out, line);) {
        // Only lines that open a JSON object count, which leaves out the path printed at the
        // start.
        if (line.rfind("{", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

void CSimulatedDevice::End(Millis grace)
{
    if (m_process.Wait(grace) < 0) {
        m_process.Signal(SIGTERM);
        m_process.Wait(Millis(10000));
    }
}

}  // namespace quillon::test
