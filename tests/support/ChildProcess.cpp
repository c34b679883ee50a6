/*
 * Starts a program with its standard output and error on two pipes and gathers what it writes in
 * two strings. The constructor forks; after that WaitForOutput, ReadLine and Wait loop over Pump,
 * which polls both pipes at once, so a child that fills one of them is not blocked while the test
 * waits for text on the other. Wait reaps the child once both pipes have closed, and the
 * destructor kills and reaps one that is left. A positive m_pid means a child not yet reaped.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace quillon::test {

namespace {

// The pointers lead into the caller's strings, which must stay alive and unchanged until execve
// has used them; the closing null is how execve finds the end.
std::vector<char*> CStrings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The extra entries come first: the first of two equal names is the one getenv finds.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    return env;
}

// Appends what is there; false at end of file.
bool Drain(UniqueFd& fd, std::string& into)
{
    char chunk[4096];
    const ssize_t count = ::read(fd.Get(), chunk, sizeof chunk);
    if (count > 0) {
        into.append(chunk, static_cast<size_t>(count));
        return true;
    }
    if (count < 0 && errno == EINTR) {
        return true;
    }
    // A read error counts as the end too; closing the descriptor here is what lets Pump report
    // false in the end.
    fd.Close();
    return false;
}

}  // namespace

CChildProcess::CChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                             const std::string& workDir)
{
    int out[2];
    int err[2];
    // O_CLOEXEC keeps the pipe ends out of the started program, which holds just the copies dup2
    // makes. A write end inherited by another child would hold back end of file here.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    m_out = UniqueFd(out[0]);
    // The parent's write ends close when the constructor returns; kept open, they would keep the
    // pipes from ever reaching end of file.
    const UniqueFd outWrite(out[1]);
    if (::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    m_err = UniqueFd(err[0]);
    const UniqueFd errWrite(err[1]);
    // Whatever allocates is done before the fork: in the child of a threaded process the
    // allocator's lock may be held by a thread that no longer exists.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = EnvironmentWith(extraEnv);
    std::vector<char*> argPointers = CStrings(args);
    std::vector<char*> envPointers = CStrings(env);

    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(outWrite.Get(), STDOUT_FILENO);
        ::dup2(errWrite.Get(), STDERR_FILENO);
        // A failed chdir shows as exit code 126, a failed execve as 127. _exit leaves out the exit
        // handlers and the flush of stdio buffers copied from the parent.
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(argPointers[0], argPointers.data(), envPointers.data());
        ::_exit(127);
    }
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
}

CChildProcess::~CChildProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        // Reap waits without a deadline, so the kill has to come first.
        Reap();
    }
}

bool CChildProcess::WaitForOutput(const std::string& text, Millis timeout)
{
    const Deadline deadline(timeout);
    while (m_stdout.find(text) == std::string::npos) {
        // The Pump that closes the last pipe may also have brought the text, hence the second
        // search.
        if (deadline.Passed() || !Pump(deadline.RemainingMs())) {
            return m_stdout.find(text) != std::string::npos;
        }
    }
    return true;
}

std::string CChildProcess::ReadLine(Millis timeout)
{
    const Deadline deadline(timeout);
    size_t newline = std::string::npos;
    // An unfinished line stays in m_stdout for a later call: of "ab\ncd" the first call returns
    // "ab" and sets m_nLineStart to 3, and "cd" waits for its newline.
    while ((newline = m_stdout.find('\n', m_nLineStart)) == std::string::npos) {
        if (deadline.Passed() || !Pump(deadline.RemainingMs())) {
            return "";
        }
    }
    const std::string line = m_stdout.substr(m_nLineStart, newline - m_nLineStart);
    m_nLineStart = newline + 1;
    return line;
}

int CChildProcess::Wait(Millis timeout)
{
    const Deadline deadline(timeout);
    while (Pump(deadline.RemainingMs())) {
        // On -1 the child stays unreaped, so Wait can be called again.
        if (deadline.Passed()) {
            return -1;
        }
    }
    // Both outputs are closed: the child has ended (or handed them on).
    Reap();
    return m_nExitCode;
}

void CChildProcess::Signal(int signalNumber)
{
    // After reaping m_pid is -1, and kill(-1) would signal every process the user may reach.
    if (m_pid > 0) {
        ::kill(m_pid, signalNumber);
    }
}

double CChildProcess::CpuSeconds() const
{
    std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
    std::string text;
    if (m_pid <= 0 || !std::getline(stat, text))
        return 0;
    // After the command name (in parentheses, blanks allowed): eleven fields
    // from the state to cmajflt, then the user and system clock ticks.
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    std::string skipped;
    for (int i = 0; i < 11; ++i)
        fields >> skipped;
    unsigned long long user = 0;
    unsigned long long system = 0;
    fields >> user >> system;
    // For example, 150 user and 50 system ticks at 100 ticks a second give 2.0.
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool CChildProcess::Pump(int timeoutMs)
{
    if (!m_out.IsValid() && !m_err.IsValid()) {
        return false;
    }
    pollfd fds[2] = {{m_out.Get(), POLLIN, 0}, {m_err.Get(), POLLIN, 0}};
    // A timeout or an interrupted poll is not the end of the output; the callers check their own
    // deadline.
    if (::poll(fds, 2, timeoutMs) <= 0) {
        return true;
    }
    // A hang-up can come as POLLHUP without POLLIN, and it takes a read to find the end of file,
    // so any event leads to Drain.
    if (fds[0].revents != 0) {
        Drain(m_out, m_stdout);
    }
    if (fds[1].revents != 0) {
        Drain(m_err, m_stderr);
    }
    return m_out.IsValid() || m_err.IsValid();
}

void CChildProcess::Reap()
{
    int status = 0;
    if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid) {
        return;
    }
    // An exit with 3 gives 3, an end by SIGKILL (9) gives 137.
    m_nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_pid = -1;
}

std::string BuildProgram(const std::string& name)
{
    return std::string(QUILLON_BUILD_DIR) + "/" + name;
}

std::vector<std::string> BuildCommand(const std::string& name, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{BuildProgram(name)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

ChildResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                       Millis timeout)
{
    CChildProcess child(argv, extraEnv);
    const int exitCode = child.Wait(timeout);
    // After a timeout this holds -1 and the output so far, copied before the destructor kills the
    // child.
    return {exitCode, child.Stdout(), child.Stderr()};
}

ChildResult RunBuildProgram(const std::string& name, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& extraEnv)
{
    return RunProgram(BuildCommand(name, arguments), extraEnv);
}

}  // namespace quillon::test
