/*
 * Starts a program with its standard output and error on two pipes and collects what it writes, by
 * the line or up to its end. The constructor forks and keeps the read ends, so end of file on both
 * pipes tells Wait that the output is complete and the child can be reaped. Stop ends a child that
 * is still there. A positive m_pid means a child left to reap; Wait and Stop set it to -1
 * afterwards, so the destructor can't signal a pid that by then belongs to another process.
 */
#include "tests/modbus/ChildProcess.h"

#include "tests/modbus/Deadline.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon::test {

namespace {

// Reads what is there; false at end of file.
bool Drain(int fd, std::string& into)
{
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<size_t>(n));
    }
    // An interrupted read counts as still open, so Wait polls again.
    return n > 0 || (n < 0 && errno == EINTR);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv)
{
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // The parent's write ends go when the constructor returns; held longer, they would keep end of
    // file from ever arriving.
    UniqueFd outWrite(out[1]);
    UniqueFd errWrite(err[1]);
    m_out = UniqueFd(out[0]);
    m_err = UniqueFd(err[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
}

ChildProcess::~ChildProcess()
{
    Stop();
}

void ChildProcess::Stop()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

std::string ChildProcess::ReadLine(int timeoutMs)
{
    const Deadline deadline(timeoutMs);
    std::string line;
    char c = 0;
    while (true) {
        // One byte at a time, so whatever follows the newline stays in the pipe for the next
        // ReadLine or Wait.
        pollfd pfd{m_out.Get(), POLLIN, 0};
        if (::poll(&pfd, 1, deadline.RemainingMs()) <= 0 || ::read(m_out.Get(), &c, 1) != 1 ||
            c == '\n') {
            return line;
        }
        line += c;
    }
}

ChildResult ChildProcess::Wait(int timeoutMs)
{
    const Deadline deadline(timeoutMs);
    ChildResult result;
    bool outOpen = true;
    bool errOpen = true;
    while (outOpen || errOpen) {
        // poll() skips a negative descriptor, so a pipe at end of file no longer wakes the loop.
        pollfd pfds[2] = {{outOpen ? m_out.Get() : -1, POLLIN, 0},
                          {errOpen ? m_err.Get() : -1, POLLIN, 0}};
        if (::poll(pfds, 2, deadline.RemainingMs()) <= 0) {
            Stop();
            return result;
        }
        // Any event counts: a closed pipe may report POLLHUP without POLLIN.
        if (pfds[0].revents != 0) {
            outOpen = Drain(m_out.Get(), result.out);
        }
        if (pfds[1].revents != 0) {
            errOpen = Drain(m_err.Get(), result.err);
        }
    }
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    // A child ended by a signal also gives -1, like a time-out.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string BuildProgram(const std::string& name)
{
    return std::string(QUILLON_BUILD_DIR) + "/" + name;
}

ChildResult RunProgram(const std::vector<std::string>& argv, int timeoutMs)
{
    ChildProcess child(argv);
    return child.Wait(timeoutMs);
}

}  // namespace quillon::test
