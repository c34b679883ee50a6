#include "network/NetworkPortAddress.h"

#include <algorithm>
#include <cctype>

#include "platform/StrictNumber.h"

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

bool IsNetworkPortUrl(const std::string& name)
{
    return name.find(kSeparator) != std::string::npos;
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
    uint64_t port = 0;
    if (ReadStrictNumber(rest.substr(colon + 1), NumberBase::Decimal, 65535, port) != NumberRead::Ok || port < 1)
        return std::nullopt;
    address.host = host;
    address.service = std::to_string(port);
    return address;
}

}  // namespace quillon
