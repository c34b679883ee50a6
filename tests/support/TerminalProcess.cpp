/*
 * Forks a program onto the slave side of a pseudo-terminal and collects what it writes from the
 * master side. Pump does the reading, one chunk a call, and both waiting methods loop over it
 * until their condition, the deadline or the terminal's end. The program's end is noticed by its
 * terminal closing, and only then is its exit status collected.
 */
#include "tests/support/TerminalProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace quillon::test {

namespace {

winsize WindowSize(int columns, int rows)
{
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    return size;
}

}  // namespace

CTerminalProcess::CTerminalProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                                   int columns, int rows)
{
    int master = -1;
    int slave = -1;
    winsize size = WindowSize(columns, rows);
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    m_master = UniqueFd(master);
    // The parent's copy closes when the constructor returns. Held longer, it would keep the
    // terminal open after the program's end, and Wait would run to its timeout.
    const UniqueFd slaveEnd(slave);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);

    // execve takes pointers to writable strings, hence the copies. The arrays are built before the
    // fork, so the child allocates nothing, and both must end in a null pointer.
    std::vector<std::string> strings = argv;
    std::vector<std::string> env = extraEnv;  // first: getenv finds the first of two equal names
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    std::vector<char*> argPointers;
    for (std::string& s : strings)
        argPointers.push_back(s.data());
    argPointers.push_back(nullptr);
    std::vector<char*> envPointers;
    for (std::string& s : env)
        envPointers.push_back(s.data());
    envPointers.push_back(nullptr);

    m_pid = ::fork();
    if (m_pid == 0) {
        // A session of its own with the terminal as its controlling one, as a shell would start it.
        ::setsid();
        ::ioctl(slaveEnd.Get(), TIOCSCTTY, 0);
        // Standard input is not the terminal: a program that reads it meets end of file at once.
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(slaveEnd.Get(), STDOUT_FILENO);
        ::dup2(slaveEnd.Get(), STDERR_FILENO);
        ::execve(argPointers[0], argPointers.data(), envPointers.data());
        ::_exit(127);
    }
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
}

CTerminalProcess::~CTerminalProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void CTerminalProcess::Resize(int columns, int rows)
{
    const winsize size = WindowSize(columns, rows);
    ::ioctl(m_master.Get(), TIOCSWINSZ, &size);
}

bool CTerminalProcess::WaitForOutput(const std::string& text, Millis timeout)
{
    const Deadline deadline(timeout);
    // The search covers all output since the start, so text written before the call counts, and so
    // does text split between two reads.
    while (m_strOutput.find(text) == std::string::npos) {
        if (deadline.Passed() || !Pump(deadline.RemainingMs()))
            return m_strOutput.find(text) != std::string::npos;
    }
    return true;
}

int CTerminalProcess::Wait(Millis timeout)
{
    const Deadline deadline(timeout);
    // Reading on while waiting also keeps the program from blocking on a full terminal buffer.
    while (Pump(deadline.RemainingMs())) {
        if (deadline.Passed())
            return -1;
    }
    int status = 0;
    if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid)
        return -1;
    // The id is free for reuse once collected, so the destructor must not signal it. A second Wait
    // returns -1.
    m_pid = -1;
    // A program ended by SIGTERM, signal 15, gives 143; one that could not be executed gives 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// True means the terminal is still open, not that something was read: a poll that times out or is
// interrupted also returns true, and the callers check their deadline.
bool CTerminalProcess::Pump(int timeoutMs)
{
    if (!m_master.IsValid())
        return false;
    pollfd fd{m_master.Get(), POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) <= 0)
        return true;
    char chunk[4096];
    const ssize_t count = ::read(m_master.Get(), chunk, sizeof chunk);
    if (count > 0) {
        m_strOutput.append(chunk, static_cast<size_t>(count));
        return true;
    }
    if (count < 0 && errno == EINTR)
        return true;
    // EIO: every holder of the terminal's slave side has closed it.
    m_master.Close();
    return false;
}

}  // namespace quillon::test
