#pragma once
// A program run by a test with its standard output and error captured. A
// child still running when the object goes is ended by its own pid.

#include "platform/UniqueFd.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace quillon::test {

struct ChildResult {
    int exitCode = -1;  // -1: did not end in time (then killed)
    std::string out;
    std::string err;
};

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The first line the program writes to standard output (without newline).
    std::string ReadLine(int timeoutMs = 5000);
    // Collects the output until the program ends, and its exit code.
    ChildResult Wait(int timeoutMs = 20000);

private:
    void Stop();

    pid_t m_pid = -1;
    UniqueFd m_out;
    UniqueFd m_err;
};

// The path of a program of the build.
std::string BuildProgram(const std::string& name);

// Runs a program to its end.
ChildResult RunProgram(const std::vector<std::string>& argv, int timeoutMs = 20000);

}  // namespace quillon::test
