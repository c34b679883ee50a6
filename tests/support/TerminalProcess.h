#pragma once
// A program run by a test on a pseudo-terminal of a given size, as if in a
// terminal window: its standard output and error are the terminal, and the
// test reads what it drew from the master side and may resize the window.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/UniqueFd.h"
#include "tests/support/Deadline.h"

namespace quillon::test {

class CTerminalProcess {
public:
    // argv[0] is the program's path; extraEnv entries are "NAME=value".
    CTerminalProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int columns,
                     int rows = 24);
    ~CTerminalProcess();
    CTerminalProcess(const CTerminalProcess&) = delete;
    CTerminalProcess& operator=(const CTerminalProcess&) = delete;

    // Sets the window's size (the program gets SIGWINCH, as from a terminal).
    void Resize(int columns, int rows = 24);
    // Reads until what was written holds `text`; false at the timeout or end.
    bool WaitForOutput(const std::string& text, Millis timeout);
    // Reads until the program ends; its exit code, 128 + the signal that
    // ended it, or -1 when it is still running at the timeout.
    int Wait(Millis timeout);
    // Everything written so far, as the terminal received it.
    const std::string& Output() const { return m_strOutput; }

private:
    bool Pump(int timeoutMs);

    pid_t m_pid = -1;
    UniqueFd m_master;
    std::string m_strOutput;
};

}  // namespace quillon::test
