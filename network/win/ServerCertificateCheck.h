#pragma once
// What a TLS client on Windows checks of the server's certificate once the
// handshake is done and before a byte is sent: a chain for server use to one
// of the CA file's certificates (or, without one, to the system's trusted
// roots), every certificate of it valid now, and the host's name or IP
// address in the server's certificate. Revocation is not checked: the
// device servers' own CAs publish no lists a factory network could reach.

#include <windows.h>
#include <wincrypt.h>

#include <string>

namespace quillon {

// 0, or the kNetworkPortTls* error for what is wrong. caStore: null for the
// system's roots.
int CheckServerCertificate(const CERT_CONTEXT* server, HCERTSTORE caStore, const std::string& host);

// Whether host is an IPv4 or IPv6 address rather than a name.
bool IsIpAddressLiteral(const std::string& host);

}  // namespace quillon
