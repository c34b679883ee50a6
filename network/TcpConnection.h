#pragma once
// One outgoing TCP connection, non-blocking, with Nagle's delay off: a
// serial device server's port. Waits are bounded by a deadline and end early
// on an event, as the serial device's waits do. Each system has its own
// implementation (network/posix/, network/win/).

#include <memory>
#include <string>

#include "network/ByteStream.h"

namespace quillon {

class CTcpConnection final : public CByteStream {
public:
    CTcpConnection();
    ~CTcpConnection() override;  // Close()
    CTcpConnection(const CTcpConnection&) = delete;
    CTcpConnection& operator=(const CTcpConnection&) = delete;

    // Connects to the first address of the host that takes the connection
    // before the deadline. false with LastError(): a system error number or a
    // kNetworkPort* one (name unknown, time-out).
    bool Connect(const std::string& host, const std::string& service, const CDeadline& deadline);
    bool IsOpen() const override;
    void Close() override;
    long Receive(uint8_t* buffer, size_t length) override;
    long Send(const uint8_t* data, size_t length) override;
    Ready WaitReadable(const CDeadline& deadline, CEvent* interrupt) override;
    Ready WaitWritable(const CDeadline& deadline, CEvent* interrupt) override;
    size_t UnsentBytes() const override;
    int LastError() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

}  // namespace quillon
