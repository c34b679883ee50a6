#pragma once
// The build's programs run as child processes: quillon-devsim as the device,
// quillon-cli for its real footprint.

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace quillon::bench {

class CChildRun {
public:
    // program: a name in the benchmark's own folder (the build folder).
    CChildRun(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnv = {});
    ~CChildRun();  // a child still running gets SIGTERM, by its id, and is reaped
    CChildRun(const CChildRun&) = delete;
    CChildRun& operator=(const CChildRun&) = delete;

    // The first line the child printed (quillon-devsim: its pty's path).
    std::string FirstLine();
    // Waits for the end; the exit code (128 + signal when killed).
    int Wait();
    // Peak resident memory of the ended child, in KiB.
    long MaxRssKiB() const { return m_usage.ru_maxrss; }
    // CPU time (user and system) of the ended child, in seconds.
    double CpuSeconds() const
    {
        return static_cast<double>(m_usage.ru_utime.tv_sec + m_usage.ru_stime.tv_sec) +
               static_cast<double>(m_usage.ru_utime.tv_usec + m_usage.ru_stime.tv_usec) / 1e6;
    }

private:
    pid_t m_pid = -1;
    int m_nOut = -1;
    int m_nExitCode = -1;
    rusage m_usage{};
};

std::string BenchDirectory();

}  // namespace quillon::bench
