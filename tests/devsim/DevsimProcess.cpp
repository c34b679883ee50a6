#include "tests/devsim/DevsimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "core/Crc16.h"

extern char** environ;

namespace quillon::test {

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitReadable(int fd, Clock::time_point deadline)
{
    struct pollfd pfd = {fd, POLLIN, 0};
    return ::poll(&pfd, 1, MsLeft(deadline)) > 0;
}

pid_t Spawn(const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions)
{
    std::vector<std::string> argv = {DevsimPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (std::string& arg : argv) {
        cargs.push_back(arg.data());
    }
    cargs.push_back(nullptr);
    pid_t pid = -1;
    return ::posix_spawn(&pid, cargs[0], actions, nullptr, cargs.data(), environ) == 0 ? pid : -1;
}

}  // namespace

std::string DevsimPath()
{
    return std::string(QUILLON_BUILD_DIR) + "/quillon-devsim";
}

CDevsimProcess::CDevsimProcess(const std::vector<std::string>& args)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    m_stdout = pipeFds[0];
    m_pid = Spawn(args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    try {
        if (m_pid < 0) {
            throw std::runtime_error("cannot start " + DevsimPath());
        }
        m_strSlavePath = ReadStdoutLine(5000);
    } catch (...) {
        Kill();
        throw;
    }
}

CDevsimProcess::~CDevsimProcess()
{
    Kill();
}

void CDevsimProcess::Kill()
{
    ClosePort();
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    ::close(m_stdout);
    m_stdout = -1;
}

void CDevsimProcess::OpenPort(uint32_t baud)
{
    m_port = ::open(m_strSlavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_port < 0) {
        throw std::runtime_error("cannot open " + m_strSlavePath);
    }
    struct termios tio {};
    ::tcgetattr(m_port, &tio);
    ::cfmakeraw(&tio);
    tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
    const speed_t speed = baud == 115200 ? B115200 : baud == 57600 ? B57600 : B9600;
    ::cfsetspeed(&tio, speed);
    ::tcsetattr(m_port, TCSANOW, &tio);
}

void CDevsimProcess::ClosePort()
{
    if (m_port >= 0) {
        ::close(m_port);
        m_port = -1;
    }
}

void CDevsimProcess::Write(const std::vector<uint8_t>& bytes)
{
    if (::write(m_port, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("short write to the device");
    }
}

std::vector<uint8_t> CDevsimProcess::Read(size_t count, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<uint8_t> bytes;
    while (bytes.size() < count && WaitReadable(m_port, deadline)) {
        uint8_t buffer[64];
        const ssize_t got = ::read(m_port, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (got <= 0) {
            break;  // hung up
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

void CDevsimProcess::Terminate()
{
    ::kill(m_pid, SIGTERM);
}

std::string CDevsimProcess::Finish(int timeoutMs)
{
    const std::string line = ReadStdoutLine(timeoutMs);
    // The summary is its last word; the process ends right after it.
    int status = 0;
    if (::waitpid(m_pid, &status, 0) == m_pid) {
        m_pid = -1;
        m_nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return line;
}

std::string CDevsimProcess::ReadStdoutLine(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const size_t newline = m_strPending.find('\n');
        if (newline != std::string::npos) {
            const std::string line = m_strPending.substr(0, newline);
            m_strPending.erase(0, newline + 1);
            return line;
        }
        char buffer[512];
        const ssize_t got = WaitReadable(m_stdout, deadline) ? ::read(m_stdout, buffer, sizeof buffer) : -1;
        if (got <= 0) {
            throw std::runtime_error("quillon-devsim printed no line in time");
        }
        m_strPending.append(buffer, static_cast<size_t>(got));
    }
}

std::vector<uint8_t> AttentionAnswer(CDevsimProcess& devsim)
{
    std::vector<uint8_t> answer;
    for (int attempt = 0; attempt < 100 && answer.empty(); ++attempt) {
        devsim.Write({0xFE});
        answer = devsim.Read(1, 50);
    }
    return answer;
}

int RunToEnd(const std::vector<std::string>& args)
{
    const pid_t pid = Spawn(args, nullptr);
    if (pid < 0) {
        throw std::runtime_error("cannot start " + DevsimPath());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> Record(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes = data;
    const uint16_t crc = CalcCrc16(data.data(), data.size());
    bytes.push_back(static_cast<uint8_t>(crc >> 8));
    bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
    return bytes;
}

std::string JsonField(const std::string& json, const std::string& name)
{
    const std::string key = "\"" + name + "\":";
    const size_t start = json.find(key);
    if (start == std::string::npos) {
        return "";
    }
    size_t end = start + key.size();
    int depth = 0;
    for (; end < json.size(); ++end) {
        const char c = json[end];
        if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth-- == 0) {
            break;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    return json.substr(start + key.size(), end - start - key.size());
}

}  // namespace quillon::test
