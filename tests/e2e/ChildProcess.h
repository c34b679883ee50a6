#pragma once
// A program of the build run as a child process with its standard output and
// error captured, waited on with deadlines (never by sleeping).

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace quillon::test {

using Millis = std::chrono::milliseconds;

class CChildProcess {
public:
    // argv[0] is the program's path; extraEnv entries are "NAME=value".
    CChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                  const std::string& workDir);
    ~CChildProcess();  // a child still running gets SIGKILL, by its id
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Reads standard output until it holds `text`; false at the timeout or end.
    bool WaitForOutput(const std::string& text, Millis timeout);
    // Drains both outputs until the child ends; its exit code, 128 + the
    // signal that ended it, or -1 when it is still running at the timeout.
    int Wait(Millis timeout);
    bool Running() const { return m_pid > 0; }
    void Signal(int signalNumber);

    const std::string& Stdout() const { return m_stdout; }
    const std::string& Stderr() const { return m_stderr; }

private:
    // Reads what is available within the timeout; false when both are closed.
    bool Pump(Millis timeout);
    void Reap();

    pid_t m_pid = -1;
    int m_nOut = -1;
    int m_nErr = -1;
    int m_nExitCode = -1;
    std::string m_stdout;
    std::string m_stderr;
};

}  // namespace quillon::test
