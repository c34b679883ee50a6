#pragma once
// A program run by a test as a child process with its standard output and
// error captured, waited on with deadlines (never by sleeping). A child still
// running when the object goes is killed by its own id.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/UniqueFd.h"
#include "tests/support/Deadline.h"

namespace quillon::test {

struct ChildResult {
    int exitCode = -1;  // as CChildProcess::Wait gives it
    std::string out;
    std::string err;
};

class CChildProcess {
public:
    // argv[0] is the program's path; extraEnv entries are "NAME=value"; an
    // empty workDir keeps the test's own.
    explicit CChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
                           const std::string& workDir = "");
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Reads standard output until it holds `text`; false at the timeout or end.
    bool WaitForOutput(const std::string& text, Millis timeout);
    // The next line of standard output without its newline; "" when none
    // was complete at the timeout.
    std::string ReadLine(Millis timeout = Millis(5000));
    // Drains both outputs until the child ends; its exit code, 128 + the
    // signal that ended it, or -1 when it is still running at the timeout.
    int Wait(Millis timeout);
    bool Running() const { return m_pid > 0; }
    void Signal(int signalNumber);
    // Processor time the running child has used so far (user and system); 0
    // once it has been reaped.
    double CpuSeconds() const;

    const std::string& Stdout() const { return m_stdout; }
    const std::string& Stderr() const { return m_stderr; }

private:
    // Reads what is available within the timeout; false when both are closed.
    bool Pump(int timeoutMs);
    void Reap();

    pid_t m_pid = -1;
    UniqueFd m_out;
    UniqueFd m_err;
    int m_nExitCode = -1;
    std::string m_stdout;
    std::string m_stderr;
    size_t m_nLineStart = 0;  // where ReadLine goes on in m_stdout
};

// The path of a program of the build.
std::string BuildProgram(const std::string& name);
// Its command line: the path, then the arguments.
std::vector<std::string> BuildCommand(const std::string& name, const std::vector<std::string>& arguments);

// Runs a program to its end; a child still running at the timeout is killed.
ChildResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
                       Millis timeout = Millis(20000));
// The same for a program of the build, named without its folder.
ChildResult RunBuildProgram(const std::string& name, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& extraEnv = {});

}  // namespace quillon::test
