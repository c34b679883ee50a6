/*
 * Forks a program with both outputs on pipes and gathers what it writes into strings. Both waits
 * loop over one poll step, so text read during one wait stays available to later ones. Wait takes
 * end of file on both pipes as the end of the child, collects its status and clears the process
 * id, which keeps later signals from being sent.
 */
#include "tests/e2e/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace quillon::test {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> CStrings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

int MillisLeft(Clock::time_point deadline)
{
    // Less than a millisecond left truncates to 0, and a passed deadline is clamped to 0 because
    // poll would wait forever on a negative timeout.
    const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

CChildProcess::CChildProcess(const std::vector<std::string>& argv,
                             const std::vector<std::string>& extraEnv, const std::string& workDir)
{
    int out[2];
    int err[2];
    // Close-on-exec keeps these ends out of programs that other threads start meanwhile; the dup2
    // copies lose the flag and survive execve.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> args = argv;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // Filled before the fork: in a threaded program another thread may hold the allocator's lock
    // at that moment, and the child could never take it.
    std::vector<char*> argPointers = CStrings(args);
    std::vector<char*> envPointers = CStrings(env);

    m_pid = fork();
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        execve(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
    // With a write end still open here, reads would never see end of file.
    close(out[1]);
    close(err[1]);
    m_nOut = out[0];
    m_nErr = err[0];
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
}

CChildProcess::~CChildProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        Reap();
    }
    if (m_nOut >= 0)
        close(m_nOut);
    if (m_nErr >= 0)
        close(m_nErr);
}

bool CChildProcess::WaitForOutput(const std::string& text, Millis timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    // Searches everything gathered so far, so text split between reads or printed before the call
    // is found.
    while (m_stdout.find(text) == std::string::npos) {
        if (Clock::now() >= deadline || !Pump(Millis(MillisLeft(deadline))))
            return m_stdout.find(text) != std::string::npos;
    }
    return true;
}

int CChildProcess::Wait(Millis timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (Pump(Millis(MillisLeft(deadline)))) {
        if (Clock::now() >= deadline)
            return -1;
    }
    // Both outputs are closed: the child has ended (or handed them on).
    Reap();
    return m_nExitCode;
}

void CChildProcess::Signal(int signalNumber)
{
    if (m_pid > 0)
        kill(m_pid, signalNumber);
}

bool CChildProcess::Pump(Millis timeout)
{
    pollfd fds[2] = {{m_nOut, POLLIN, 0}, {m_nErr, POLLIN, 0}};
    if (m_nOut < 0 && m_nErr < 0)
        return false;
    if (poll(fds, 2, static_cast<int>(timeout.count())) <= 0)
        return true;
    int* descriptors[2] = {&m_nOut, &m_nErr};
    std::string* buffers[2] = {&m_stdout, &m_stderr};
    for (int i = 0; i < 2; ++i) {
        // A hang-up is reported without being asked for; the read then yields any leftover bytes
        // before it returns 0.
        if (fds[i].revents == 0)
            continue;
        char chunk[4096];
        const ssize_t count = read(*descriptors[i], chunk, sizeof chunk);
        if (count > 0) {
            buffers[i]->append(chunk, static_cast<size_t>(count));
        } else {
            close(*descriptors[i]);
            *descriptors[i] = -1;
        }
    }
    return m_nOut >= 0 || m_nErr >= 0;
}

void CChildProcess::Reap()
{
    int status = 0;
    if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid)
        return;
    // A child ended by SIGKILL, number 9, gives 137.
    m_nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_pid = -1;
}

}  // namespace quillon::test
