#pragma once
// One outgoing TCP connection, non-blocking, with Nagle's delay off: a
// serial device server's port. Waits are bounded by a deadline and end early
// on an event, as the serial device's waits do. Each system has its own
// implementation (platform/posix/, platform/win/).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quillon {

class CDeadline;
class CEvent;

class CTcpConnection {
public:
    CTcpConnection();
    ~CTcpConnection();  // Close()
    CTcpConnection(const CTcpConnection&) = delete;
    CTcpConnection& operator=(const CTcpConnection&) = delete;

    // Connects to the first address of the host that takes the connection
    // before the deadline. false with LastError(): a system error number or a
    // kNetworkPort* one (name unknown, time-out).
    bool Connect(const std::string& host, const std::string& service, const CDeadline& deadline);
    bool IsOpen() const;
    void Close();

    // What has arrived, without waiting: the count (0: nothing yet), or -1 when
    // the connection is over (the server closed it, or it failed).
    long Receive(uint8_t* buffer, size_t length);
    // What fits now: the count (0: nothing fits yet), or -1 on a failure.
    long Send(const uint8_t* data, size_t length);

    enum class Ready { Yes, Interrupted, Timeout, Failed };
    // Until bytes (or the end of the connection) can be received, `interrupt`
    // is raised or the deadline passes; readable wins. An auto-reset
    // interrupt is taken by the wait that reports it.
    Ready WaitReadable(const CDeadline& deadline, CEvent* interrupt);
    // The same for room to send.
    Ready WaitWritable(const CDeadline& deadline, CEvent* interrupt);

    // Bytes sent but not yet taken by the server; 0 when the system cannot tell.
    size_t UnsentBytes() const;

    int LastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

}  // namespace quillon
