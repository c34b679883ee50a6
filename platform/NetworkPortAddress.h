#pragma once
// Ports on serial device servers, named by URL: "rfc2217://host:port" (Telnet
// with line control) and "socket://host:port" (raw TCP; the line is the
// server's). A host may be a name, an IPv4 address or an IPv6 address in
// brackets.

#include <optional>
#include <string>

namespace quillon {

struct NetworkPortAddress {
    enum class Kind { Rfc2217, Socket };
    Kind kind = Kind::Rfc2217;
    std::string host;
    std::string service;  // the TCP port, as digits
};

// Whether a device name is meant as a URL (it holds "://", or it is the value
// of a Ports setting); such a name is never a local device, valid or not.
bool IsNetworkPortName(const std::string& name);

// The address of a valid URL (scheme in any letter case, port 1-65535).
std::optional<NetworkPortAddress> ParseNetworkPortAddress(const std::string& url);

// Failures of network ports that have no system error number of their own.
// On Windows the range is that of application-defined error codes.
constexpr int kNetworkPortErrorBase = 0x20000000;
constexpr int kNetworkPortBadAddress = kNetworkPortErrorBase + 1;
constexpr int kNetworkPortNameUnknown = kNetworkPortErrorBase + 2;
constexpr int kNetworkPortConnectTimeout = kNetworkPortErrorBase + 3;
constexpr int kNetworkPortNoLineControl = kNetworkPortErrorBase + 4;
constexpr int kNetworkPortNotConfirmed = kNetworkPortErrorBase + 5;
constexpr int kNetworkPortLineRefused = kNetworkPortErrorBase + 6;
constexpr int kNetworkPortBadSetting = kNetworkPortErrorBase + 7;
constexpr int kNetworkPortClosedByServer = kNetworkPortErrorBase + 8;
constexpr int kNetworkPortNotOpen = kNetworkPortErrorBase + 9;
constexpr int kNetworkPortNoSuchLine = kNetworkPortErrorBase + 10;

// The text of one of these, or nullptr for any other number.
const char* DescribeNetworkPortError(int error);

}  // namespace quillon
