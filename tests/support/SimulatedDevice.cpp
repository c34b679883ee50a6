#include "tests/support/SimulatedDevice.h"

#include <signal.h>

#include <stdexcept>

namespace quillon::test {

namespace {

std::vector<std::string> DevsimCommand(const std::vector<std::string>& options)
{
    std::vector<std::string> argv{BuildProgram("quillon-devsim")};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

std::string LastLine(const std::string& text)
{
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n')
        trimmed.pop_back();
    const size_t newline = trimmed.rfind('\n');
    return newline == std::string::npos ? trimmed : trimmed.substr(newline + 1);
}

}  // namespace

CSimulatedDevice::CSimulatedDevice(const std::vector<std::string>& options, const std::string& workDir)
    : m_process(DevsimCommand(options), {}, workDir)
{
    if (!m_process.WaitForOutput("\n", Millis(10000)))
        throw std::runtime_error("quillon-devsim printed no path: " + m_process.Stderr());
    m_strPath = m_process.Stdout().substr(0, m_process.Stdout().find('\n'));
}

std::string CSimulatedDevice::Summary(Millis grace)
{
    if (m_process.Wait(grace) < 0) {
        m_process.Signal(SIGTERM);
        m_process.Wait(Millis(10000));
    }
    return LastLine(m_process.Stdout());
}

}  // namespace quillon::test
