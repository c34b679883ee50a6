/*
 * Starts a program from the benchmark's own folder with its standard output on a pipe, and
 * collects its exit code and resource usage. The constructor forks and executes, FirstLine reads
 * up to the first newline, and Wait drains the rest before reaping. Only that reaping fills the
 * usage figures, so they are zero until then.
 */
#include "bench/ChildRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace quillon::bench {

namespace {

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    // execve finds the end of each list by this null entry. The pointers lead into the strings'
    // own buffers, so those must stay alive and unchanged.
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::string BenchDirectory()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string self(path, length > 0 ? static_cast<size_t>(length) : 0);
    return self.substr(0, self.rfind('/'));
}

CChildRun::CChildRun(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& extraEnv)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> argv{BenchDirectory() + "/" + program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry)
        env.emplace_back(*entry);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // Built before fork: the benchmark has threads, so the child may only exec.
    const std::vector<char*> argPointers = Pointers(argv);
    const std::vector<char*> envPointers = Pointers(env);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execve(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
    // The parent has to give up its write end, or its reads would never see end of file.
    close(out[1]);
    m_nOut = out[0];
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
}

CChildRun::~CChildRun()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        Wait();
    }
    close(m_nOut);
}

std::string CChildRun::FirstLine()
{
    std::string line;
    char c = 0;
    while (read(m_nOut, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

int CChildRun::Wait()
{
    // Whatever the child still prints is not needed; keep its pipe from filling.
    char sink[4096];
    while (read(m_nOut, sink, sizeof sink) > 0) {
    }
    int status = 0;
    if (m_pid > 0 && wait4(m_pid, &status, 0, &m_usage) == m_pid) {
        // A child ended by SIGTERM, signal 15, gives 143.
        m_nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // With the id cleared, a later Wait or the destructor does not signal or reap again.
        m_pid = -1;
    }
    return m_nExitCode;
}

}  // namespace quillon::bench
