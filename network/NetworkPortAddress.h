#pragma once
// Ports on serial device servers, named by URL: "rfc2217://host:port" (Telnet
// with line control) and "socket://host:port" (raw TCP; the line is the
// server's), and both inside TLS: "rfc2217+tls://host:port" and
// "socket+tls://host:port", optionally followed by a query naming the files
// TLS uses: "?ca=FILE&cert=FILE&key=FILE" (each at most once, '%XX' for a
// byte that would end a value). A host may be a name, an IPv4 address or an
// IPv6 address in brackets.

#include <optional>
#include <string>

#include "network/NetworkPortErrors.h"
#include "network/TlsOptions.h"

namespace quillon {

struct NetworkPortAddress {
    enum class Kind { Rfc2217, Socket };
    Kind kind = Kind::Rfc2217;
    std::string host;
    std::string service;  // the TCP port, as digits
    bool tls = false;
    TlsOptions tlsOptions;  // what the query named; empty where it named nothing
};

// Whether a device name is written as a URL (it holds "://"), valid or not.
bool IsNetworkPortUrl(const std::string& name);

// The address of a valid URL (scheme in any letter case, port 1-65535). A
// query is valid only on a TLS URL, and only with the keys above.
std::optional<NetworkPortAddress> ParseNetworkPortAddress(const std::string& url);

// A device name as results, lists, logs and texts show it: a URL without its
// query (file names stay out of what others read); anything else unchanged.
std::string ShownNetworkPortName(const std::string& name);

}  // namespace quillon
