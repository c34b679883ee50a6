/*
 * Runs ser2net as a child process on a YAML configuration written to a scratch folder. The
 * constructor picks a TCP port for each device, writes the connections, starts the program and
 * polls the kernel's socket table, so a test can connect as soon as the object exists. Entry i of
 * m_ports and of m_tcpPorts describe the same connection, and both Accepter and Url rely on that
 * pairing. The destructor ends the process first and deletes its folder afterwards.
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
    // Reading the kernel's table leaves the port alone, where a trial connection would reach
    // ser2net as a client.
    std::ifstream table("/proc/net/tcp");
    char wanted[32];
    // The address is printed as one hexadecimal word, its bytes reversed on a little-endian
    // machine, but the port is in plain order: port 8080 is looked for as 0100007F:1F90.
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // State 0A is a listening socket, so an established connection on the same local port does
        // not count.
        if (local == wanted && state == "0A")
            return true;
    }
    return false;
}

}  // namespace

int CSer2net::FreeTcpPort()
{
    // The port in the address stays 0, so bind picks a free one and getsockname reads it back. The
    // probe closes on return, which lets ser2net bind that number.
    UniqueFd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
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
        // The block ends the stream's life, so the file is flushed and closed before ser2net reads
        // it.
        std::ofstream file(config);
        for (size_t i = 0; i < m_ports.size(); ++i) {
            // Must come before the call of Accepter(i), which reads this entry.
            m_tcpPorts.push_back(FreeTcpPort());
            file << "connection: &port" << i << "\n"
                 << "  accepter: " << Accepter(i) << "\n"
                 << "  connector: serialdev," << m_ports[i].strDevice << "," << m_ports[i].strLine << ",local\n";
            // The key is written only when an option follows, as a bare key would be a null value
            // in YAML.
            if (!m_ports[i].bCharDelay || !m_ports[i].strClientCa.empty())
                file << "  options:\n";
            if (!m_ports[i].bCharDelay)
                file << "    chardelay: false\n";
            if (!m_ports[i].strClientCa.empty()) {
                WriteUserTable(m_ports[i]);
                file << "    authdir: " << m_strDir << "/auth\n";
            }
        }
    }
    // -n: in the foreground; -u: no UUCP lock files left behind by a stop.
    m_process = std::make_unique<CChildProcess>(
        std::vector<std::string>{"/usr/sbin/ser2net", "-n", "-u", "-c", config, "-P", m_strDir + "/ser2net.pid"});
    // One deadline of ten seconds covers all the ports together, not each one.
    const Deadline deadline(Millis(10000));
    for (const int port : m_tcpPorts) {
        while (!Listens(port)) {
            // Wait is also the 20 ms pause between two looks at the table. A result of 0 or more
            // means ser2net has ended, so a rejected configuration fails at once, with its output
            // in the message.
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
    // The overload with an error code reports a failed removal there instead of throwing from a
    // destructor.
    std::filesystem::remove_all(m_strDir, ignored);
}

CSer2net::Port CSer2net::TlsPort(const CTestCertificates& certs, const std::string& device, bool bTelnet,
                                 const std::string& serverCert, bool bClientAuth)
{
    Port port{device, bTelnet, "9600n81"};
    port.strTlsCert = certs.Path(serverCert + ".pem");
    port.strTlsKey = certs.Path(serverCert + ".key");
    if (bClientAuth) {
        // The CA alone switches client authentication on in Accepter and in the constructor; the
        // name must be set with it, because WriteUserTable uses it as a folder name.
        port.strClientCa = certs.Path("ca.pem");
        port.strClientName = CTestCertificates::kClientName;
    }
    return port;
}

std::string CSer2net::Accepter(size_t index) const
{
    const Port& port = m_ports[index];
    std::string layers = port.bTelnet ? "telnet(rfc2217)," : "";
    if (!port.strTlsCert.empty()) {
        layers += "ssl(key=" + port.strTlsKey + ",cert=" + port.strTlsCert;
        if (!port.strClientCa.empty())
            layers += ",clientauth,CA=" + port.strClientCa;
        layers += "),";
    }
    return layers + "tcp,127.0.0.1," + std::to_string(m_tcpPorts[index]);
}

// ser2net checks a client certificate against the folder of its name, which
// must hold the issuer under OpenSSL's hashed names.
void CSer2net::WriteUserTable(const Port& port) const
{
    const std::string dir = m_strDir + "/auth/" + port.strClientName + "/allowed_certs";
    std::filesystem::create_directories(dir);
    // Overwriting lets several ports name the same client, since they share one folder.
    std::filesystem::copy_file(port.strClientCa, dir + "/ca.pem", std::filesystem::copy_options::overwrite_existing);
    const ChildResult hashed = RunProgram({"/usr/bin/openssl", "rehash", dir});
    if (hashed.exitCode != 0)
        throw std::runtime_error("openssl rehash failed: " + hashed.err);
}

std::string CSer2net::Url(size_t index) const
{
    const Port& port = m_ports.at(index);
    return std::string(port.bTelnet ? "rfc2217" : "socket") + (port.strTlsCert.empty() ? "" : "+tls") +
           "://127.0.0.1:" + std::to_string(m_tcpPorts.at(index));
}

void CSer2net::Stop()
{
    // A process that has already ended gets no signal, so the destructor may call this again after
    // a test did.
    if (m_process->Wait(Millis(0)) >= 0)
        return;
    m_process->Signal(SIGTERM);
    if (m_process->Wait(Millis(5000)) < 0) {
        m_process->Signal(SIGKILL);
        m_process->Wait(Millis(5000));
    }
}

}  // namespace quillon::test
