/*
 * Runs a ser2net process for a test: the constructor picks a TCP port for each device, writes the
 * configuration into a fresh temporary directory, starts the process and polls the kernel's socket
 * table until the ports listen. URLs pair the given devices with the picked ports by index.
 * Destruction ends the process before its directory is removed.
 */
#include "tests/support/Ser2net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/UniqueFd.h"

namespace quillon::test {

namespace {

// Whether the kernel lists a socket listening on 127.0.0.1:port.
bool Listens(int port)
{
    // Reading the table instead of connecting keeps the check from reaching ser2net as a client. A
    // table that can't be opened yields no lines, so the port counts as not listening.
    std::ifstream table("/proc/net/tcp");
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A")
            return true;
    }
    return false;
}

}  // namespace

int CSer2net::FreeTcpPort()
{
    UniqueFd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The port stays 0, so bind lets the kernel choose one and getsockname tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!probe.IsValid() || ::bind(probe.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(probe.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free TCP port");
    return ntohs(address.sin_port);
}

CSer2net::CSer2net(const std::vector<Port>& ports) : m_ports(ports)
{
    char dir[] = "/tmp/quillon-ser2net-XXXXXX";
    if (::mkdtemp(dir) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_strDir = dir;
    const std::string config = m_strDir + "/ser2net.yaml";
    {
        // The enclosing scope closes, and so flushes, the file before ser2net is started on it.
        std::ofstream file(config);
        for (size_t i = 0; i < m_ports.size(); ++i) {
            m_tcpPorts.push_back(FreeTcpPort());
            file << "connection: &port" << i << "\n"
                 << "  accepter: " << (m_ports[i].bTelnet ? "telnet(rfc2217),tcp," : "tcp,") << "127.0.0.1,"
                 << m_tcpPorts[i] << "\n"
                 << "  connector: serialdev," << m_ports[i].strDevice << "," << m_ports[i].strLine << ",local\n";
            if (!m_ports[i].bCharDelay)
                file << "  options:\n    chardelay: false\n";
        }
    }
    // -n: in the foreground; -u: no UUCP lock files left behind by a stop.
    m_process = std::make_unique<CChildProcess>(
        std::vector<std::string>{"/usr/sbin/ser2net", "-n", "-u", "-c", config, "-P", m_strDir + "/ser2net.pid"});
    // One limit of 10 seconds covers all ports together. Wait is also the 20 ms pause between
    // polls; a result of 0 or more means ser2net has ended, which fails at once with its output.
    const Deadline deadline(Millis(10000));
    for (const int port : m_tcpPorts) {
        while (!Listens(port)) {
            if (deadline.Passed() || m_process->Wait(Millis(20)) >= 0)
                throw std::runtime_error("ser2net did not listen on " + std::to_string(port) + ": " +
                                         m_process->Stderr() + m_process->Stdout());
        }
    }
}

CSer2net::~CSer2net()
{
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(m_strDir, ignored);
}

std::string CSer2net::Url(size_t index) const
{
    return std::string(m_ports.at(index).bTelnet ? "rfc2217" : "socket") + "://127.0.0.1:" +
           std::to_string(m_tcpPorts.at(index));
}

void CSer2net::Stop()
{
    // A process that has already ended, as after an earlier Stop, gets no signal.
    if (m_process->Wait(Millis(0)) >= 0)
        return;
    m_process->Signal(SIGTERM);
    if (m_process->Wait(Millis(5000)) < 0) {
        m_process->Signal(SIGKILL);
        m_process->Wait(Millis(5000));
    }
}

}  // namespace quillon::test
