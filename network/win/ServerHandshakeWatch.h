#pragma once
// What a TLS client can tell of the server's side of a handshake from the
// bytes themselves, before any of them are secret: whether they are TLS
// records at all, and whether the server asked for a client certificate. A
// TLS 1.2 server asks in the clear; Schannel does not always say it was asked
// (a TLS 1.3 server's question is encrypted, and there Schannel does say).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillon {

class CServerHandshakeWatch {
public:
    // The server's bytes, in the order they came.
    void Take(const uint8_t* data, size_t length);

    bool HasHeard() const { return m_bHeard; }
    bool IsNotTls() const { return m_bNotTls; }
    bool AskedForCertificate() const { return m_bAsked; }

private:
    void TakeRecords();
    void TakeMessages();

    std::vector<uint8_t> m_records;   // the start of a record not yet whole
    std::vector<uint8_t> m_messages;  // the start of a handshake message not yet whole
    bool m_bHeard = false;
    bool m_bNotTls = false;
    bool m_bEncrypted = false;  // from here on the server's records say nothing
    bool m_bAsked = false;
};

}  // namespace quillon
