/*
 * Runs quillon-devsim as a child process and talks to it through the terminal whose path it prints
 * first. A test constructs the object, opens the port, exchanges bytes and then calls Finish,
 * which collects the summary line and the exit code. A device that would not end by itself needs
 * Terminate before Finish. The free functions cover polling for an attention answer, runs without
 * a device and picking fields from the summary.
 */
#include "tests/devsim/DevsimProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>

#include <stdexcept>

#include "tests/support/DescriptorIo.h"

namespace quillon::test {

// m_process is declared before m_strSlavePath and so is initialised first; reading the path
// depends on that order.
CDevsimProcess::CDevsimProcess(const std::vector<std::string>& args)
    : m_process(BuildCommand("quillon-devsim", args)), m_strSlavePath(m_process.ReadLine(Millis(5000)))
{
    if (m_strSlavePath.empty()) {
        throw std::runtime_error("quillon-devsim printed no line in time: " + m_process.Stderr());
    }
}

CDevsimProcess::~CDevsimProcess() = default;

void CDevsimProcess::OpenPort(uint32_t baud)
{
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
    m_port = UniqueFd(::open(m_strSlavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!m_port.IsValid()) {
        throw std::runtime_error("cannot open " + m_strSlavePath);
    }
    struct termios tio {};
    ::tcgetattr(m_port.Get(), &tio);
    ::cfmakeraw(&tio);
    // cfmakeraw has already chosen eight data bits without parity; CSTOPB adds the second stop
    // bit, and CLOCAL ignores the modem control lines.
    tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
    // Rates other than 115200 and 57600 fall back to 9600, so a new rate needs its own branch.
    const speed_t speed = baud == 115200 ? B115200 : baud == 57600 ? B57600 : B9600;
    ::cfsetspeed(&tio, speed);
    ::tcsetattr(m_port.Get(), TCSANOW, &tio);
}

void CDevsimProcess::ClosePort()
{
    m_port.Close();
}

void CDevsimProcess::Write(const std::vector<uint8_t>& bytes)
{
    WriteBytes(m_port.Get(), bytes);
}

std::vector<uint8_t> CDevsimProcess::Read(size_t count, int timeoutMs)
{
    return ReadBytes(m_port.Get(), count, timeoutMs);
}

void CDevsimProcess::Terminate()
{
    m_process.Signal(SIGTERM);
}

std::string CDevsimProcess::Finish(int timeoutMs)
{
    // The timeout applies to this read and again to the wait for exit, so a call can take up to
    // twice timeoutMs.
    const std::string line = m_process.ReadLine(Millis(timeoutMs));
    if (line.empty()) {
        throw std::runtime_error("quillon-devsim printed no line in time");
    }
    // The summary is its last word; the process ends right after it.
    m_nExitCode = m_process.Wait(Millis(timeoutMs));
    return line;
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
    return RunProgram(BuildCommand("quillon-devsim", args)).exitCode;
}

std::string JsonField(const std::string& json, const std::string& name)
{
    const std::string key = "\"" + name + "\":";
    const size_t start = json.find(key);
    if (start == std::string::npos) {
        return "";
    }
    size_t end = start + key.size();
    // Counts brackets opened inside the value, so in {"a":[1,2],"b":3} the comma within [1,2] is
    // passed over and the one after it ends the value. Quotes are not tracked: a string value
    // holding a comma or bracket would be misread.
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
