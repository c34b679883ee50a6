#pragma once
// TLS (1.2 or later) over one TCP connection to a device server, as
// ser2net's ssl layer serves it. Connect verifies the server before it
// returns: its chain must lead to the system's trust store or to the CA file,
// it must be valid now and name the host it was asked for (a name or an IP
// address). Nothing is sent before that, and a failure never falls back to a
// clear connection. A client certificate is presented when the server asks.
// Each system has its own implementation (OpenSSL in posix/, Schannel in win/).

#include <memory>
#include <string>

#include "network/ByteStream.h"
#include "network/TlsOptions.h"

namespace quillon {

class CTlsConnection final : public CByteStream {
public:
    CTlsConnection();
    ~CTlsConnection() override;  // Close()
    CTlsConnection(const CTlsConnection&) = delete;
    CTlsConnection& operator=(const CTlsConnection&) = delete;

    // Connects and completes the handshake before the deadline. false with
    // LastError(): a system error number or a kNetworkPort* one (a
    // kNetworkPortTls* one for what the handshake refused).
    bool Connect(const std::string& host, const std::string& service, const TlsOptions& options,
                 const CDeadline& deadline);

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
