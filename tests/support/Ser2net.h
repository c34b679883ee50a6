#pragma once
// Debian's ser2net, started by a test on 127.0.0.1 in front of pseudo-terminals
// with a configuration the test writes: one connection per device, Telnet with
// RFC 2217 or raw TCP, in the clear or inside TLS (ser2net's ssl layer), each
// on a free TCP port. Stopped by its own id.

#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestCertificates.h"

namespace quillon::test {

class CSer2net {
public:
    struct Port {
        std::string strDevice;              // the pseudo-terminal
        bool bTelnet = true;                // rfc2217:// or socket://
        std::string strLine = "9600n81";    // what ser2net sets the device to at first
        // ser2net's default holds what the device sends for two characters'
        // time, at least 1 ms, before it goes on; off for stop-and-wait speed.
        bool bCharDelay = true;
        // Inside TLS with this certificate and key; in the clear when empty.
        std::string strTlsCert = {};
        std::string strTlsKey = {};
        // Set: the server asks for a client certificate and takes one issued
        // by this CA to strClientName (ser2net looks the name up in a table
        // of users of its own, which the fixture writes).
        std::string strClientCa = {};
        std::string strClientName = {};
    };

    // A port inside TLS with a certificate of `certs` ("server", "expired",
    // "other", "rogue"), asking for a client certificate their CA issued to
    // their client when bClientAuth.
    static Port TlsPort(const CTestCertificates& certs, const std::string& device, bool bTelnet,
                        const std::string& serverCert = "server", bool bClientAuth = false);

    // Starts ser2net and waits until every port listens; throws when it does not.
    explicit CSer2net(const std::vector<Port>& ports);
    ~CSer2net();
    CSer2net(const CSer2net&) = delete;
    CSer2net& operator=(const CSer2net&) = delete;

    // "rfc2217://127.0.0.1:<port>" or "socket://127.0.0.1:<port>", with
    // "+tls" after the scheme for a port inside TLS.
    std::string Url(size_t index) const;
    // Ends ser2net now (SIGTERM), as a device server switched off does.
    void Stop();
    // Processor time ser2net has used so far.
    double CpuSeconds() const { return m_process->CpuSeconds(); }

    // A TCP port on 127.0.0.1 that nothing listens on at the moment.
    static int FreeTcpPort();

private:
    // The accepter of one port: its layers, the last one TCP on 127.0.0.1.
    std::string Accepter(size_t index) const;
    // ser2net's table of users for client certificates: <dir>/<name>/allowed_certs.
    void WriteUserTable(const Port& port) const;

    std::vector<Port> m_ports;
    std::vector<int> m_tcpPorts;
    std::string m_strDir;
    std::unique_ptr<CChildProcess> m_process;
};

}  // namespace quillon::test
