#pragma once
// Ports on serial device servers, named by URL: "rfc2217://host:port" (Telnet
// with line control) and "socket://host:port" (raw TCP; the line is the
// server's). A host may be a name, an IPv4 address or an IPv6 address in
// brackets.

#include <optional>
#include <string>

#include "network/NetworkPortErrors.h"

namespace quillon {

struct NetworkPortAddress {
    enum class Kind { Rfc2217, Socket };
    Kind kind = Kind::Rfc2217;
    std::string host;
    std::string service;  // the TCP port, as digits
};

// Whether a device name is written as a URL (it holds "://"), valid or not.
bool IsNetworkPortUrl(const std::string& name);

// The address of a valid URL (scheme in any letter case, port 1-65535).
std::optional<NetworkPortAddress> ParseNetworkPortAddress(const std::string& url);

}  // namespace quillon
