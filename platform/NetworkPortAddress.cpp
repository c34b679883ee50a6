#include "platform/NetworkPortAddress.h"

#include <algorithm>
#include <cctype>

#include "platform/NetworkPortTable.h"
#include "platform/PortNames.h"

namespace quillon {

namespace {

constexpr char kSeparator[] = "://";

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsHostName(const std::string& host)
{
    // The unsigned char parameter matters: std::isalnum is undefined for the negative values that
    // a plain char may hold.
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_';
    });
}

bool IsIpv6Literal(const std::string& host)
{
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isxdigit(c) || c == ':' || c == '.';
    });
}

}  // namespace

bool IsNetworkPortName(const std::string& name)
{
    return name.find(kSeparator) != std::string::npos || IsNetworkPortSetting(name);
}

std::optional<NetworkPortAddress> ParseNetworkPortAddress(const std::string& url)
{
    const size_t separator = url.find(kSeparator);
    if (separator == std::string::npos)
        return std::nullopt;
    NetworkPortAddress address;
    const std::string scheme = Lower(url.substr(0, separator));
    if (scheme == "rfc2217")
        address.kind = NetworkPortAddress::Kind::Rfc2217;
    else if (scheme == "socket")
        address.kind = NetworkPortAddress::Kind::Socket;
    else
        return std::nullopt;
    std::string rest = url.substr(separator + sizeof kSeparator - 1);
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    // The last colon ends the host, so "[::1]:4001" gives "[::1]" and 4001; without brackets,
    // "::1:4001" leaves "::1", which IsHostName rejects for its colons.
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos)
        return std::nullopt;
    std::string host = rest.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        if (!IsIpv6Literal(host))
            return std::nullopt;
    } else if (!IsHostName(host)) {
        return std::nullopt;
    }
    const int port = DigitsValue(rest, colon + 1);
    if (port < 1 || port > 65535)
        return std::nullopt;
    address.host = host;
    address.service = std::to_string(port);
    return address;
}

const char* DescribeNetworkPortError(int error)
{
    switch (error) {
    case kNetworkPortBadAddress:
        return "not a network port address (rfc2217://host:port or socket://host:port)";
    case kNetworkPortBadSetting:
        return "its entry in the Ports settings is not a network port address (rfc2217://host:port or socket://host:port)";
    case kNetworkPortNameUnknown:
        return "the server's name does not resolve";
    case kNetworkPortConnectTimeout:
        return "the server did not answer the connection in time";
    case kNetworkPortNoLineControl:
        return "the server does not offer RFC 2217 line control (socket:// takes the line as the server sets it)";
    case kNetworkPortNotConfirmed:
        return "the server did not confirm the line settings in time";
    case kNetworkPortLineRefused:
        return "the server set other line settings than asked";
    case kNetworkPortClosedByServer:
        return "the server closed the connection";
    case kNetworkPortNotOpen:
        return "the network port is not open";
    case kNetworkPortNoSuchLine:
        return "RFC 2217 has no such line setting";
    default:
        return nullptr;
    }
}

}  // namespace quillon
