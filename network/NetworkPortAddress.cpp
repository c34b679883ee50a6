/*
 * Takes a port name written as a URL apart and accepts it whole or not at all. The text is cut at
 * the first "://" and at the first '?' after it, and the pieces go to the scheme, host and query
 * readers in that order. Each reader writes into the address it is handed and returns false at the
 * first fault, so a half-filled address is dropped by the parser and never returned. The scheme
 * must come first, because the TLS flag it sets decides whether a query is allowed.
 */
#include "network/NetworkPortAddress.h"

#include <algorithm>
#include <cctype>

#include "platform/AsciiText.h"
#include "platform/StrictNumber.h"

namespace quillon {

namespace {

constexpr char kSeparator[] = "://";
constexpr char kTlsSuffix[] = "+tls";

bool IsHostName(const std::string& host)
{
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_';
    });
}

// Checks the alphabet only; the dot admits an embedded IPv4 tail, as in ::ffff:10.0.0.1.
bool IsIpv6Literal(const std::string& host)
{
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isxdigit(c) || c == ':' || c == '.';
    });
}

bool ReadScheme(std::string scheme, NetworkPortAddress& address)
{
    scheme = AsciiLower(scheme);
    const size_t suffix = sizeof kTlsSuffix - 1;
    // "rfc2217+tls" has 11 characters and the suffix 4, so the comparison starts at 7 and the
    // resize leaves "rfc2217". A bare "+tls" is not longer than the suffix, keeps its text and
    // matches no scheme.
    address.tls = scheme.size() > suffix && scheme.compare(scheme.size() - suffix, suffix, kTlsSuffix) == 0;
    if (address.tls)
        scheme.resize(scheme.size() - suffix);
    if (scheme == "rfc2217")
        address.kind = NetworkPortAddress::Kind::Rfc2217;
    else if (scheme == "socket")
        address.kind = NetworkPortAddress::Kind::Socket;
    else
        return false;
    return true;
}

bool ReadHostAndPort(std::string rest, NetworkPortAddress& address)
{
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    // The last colon divides host from port, as an IPv6 host has colons itself: "[::1]:4000" gives
    // "[::1]" and "4000". Without brackets the host "::1" fails the name check, which allows no
    // colon.
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos)
        return false;
    std::string host = rest.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        if (!IsIpv6Literal(host))
            return false;
    } else if (!IsHostName(host)) {
        return false;
    }
    uint64_t port = 0;
    if (ReadStrictNumber(rest.substr(colon + 1), NumberBase::Decimal, 65535, port) != NumberRead::Ok || port < 1)
        return false;
    address.host = host;
    address.service = std::to_string(port);
    return true;
}

// '%XX' undone; false for a broken escape or a NUL, which no file name holds.
bool PercentDecoded(const std::string& text, std::string& decoded)
{
    decoded.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        uint64_t byte = 0;
        // An escape needs three characters from i on, so "%4" at the end is refused. "%26" yields
        // '&', which a value could not hold otherwise.
        if (text.size() - i < 3 ||
            ReadStrictNumber(text.substr(i + 1, 2), NumberBase::Hex, 0xFF, byte) != NumberRead::Ok || byte == 0)
            return false;
        decoded += static_cast<char>(byte);
        i += 2;
    }
    return true;
}

// "ca=...&cert=...&key=...": each key at most once, each with a value.
bool ReadQuery(const std::string& query, TlsOptions& options)
{
    size_t start = 0;
    for (;;) {
        // Without another '&' find gives npos, which min turns into the end of the query. An empty
        // pair, from a bare '?' or a trailing '&', has no '=' and is refused.
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = AsciiLower(pair.substr(0, equals));
        std::string* target = key == "ca" ? &options.caFile
                              : key == "cert" ? &options.certFile
                              : key == "key" ? &options.keyFile
                                             : nullptr;
        // A filled target means the key came before. That test works because an empty value is
        // refused below.
        if (target == nullptr || !target->empty() || !PercentDecoded(pair.substr(equals + 1), *target) ||
            target->empty())
            return false;
        if (end == query.size())
            return true;
        start = end + 1;
    }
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
    if (!ReadScheme(url.substr(0, separator), address))
        return std::nullopt;
    const size_t authority = separator + sizeof kSeparator - 1;
    const size_t question = url.find('?', authority);
    const size_t length = question == std::string::npos ? std::string::npos : question - authority;
    if (!ReadHostAndPort(url.substr(authority, length), address))
        return std::nullopt;
    if (question != std::string::npos && (!address.tls || !ReadQuery(url.substr(question + 1), address.tlsOptions)))
        return std::nullopt;
    return address;
}

std::string ShownNetworkPortName(const std::string& name)
{
    if (!IsNetworkPortUrl(name))
        return name;
    // Without a '?' the count is npos and the whole name is kept.
    return name.substr(0, name.find('?'));
}

}  // namespace quillon
