// Network port URLs inside TLS: the schemes, the query that names the files
// TLS uses, and the URL as it is shown.

#include <gtest/gtest.h>

#include "network/NetworkPortAddress.h"

namespace quillon {
namespace {

TEST(NetworkPortAddressTest, TlsUrlsAndTheirQuery)
{
    using Kind = NetworkPortAddress::Kind;
    const struct {
        const char* url;
        bool valid;
        Kind kind;
        bool tls;
        const char* ca;
        const char* cert;
        const char* key;
    } cases[] = {
        {"rfc2217+tls://line-3.example:4001", true, Kind::Rfc2217, true, "", "", ""},
        {"SOCKET+TLS://10.0.0.7:4001/", true, Kind::Socket, true, "", "", ""},
        {"rfc2217://line-3.example:4001", true, Kind::Rfc2217, false, "", "", ""},
        {"rfc2217+tls://h:1?ca=/etc/quillon/line-ca.pem", true, Kind::Rfc2217, true, "/etc/quillon/line-ca.pem", "",
         ""},
        {"socket+tls://[::1]:1/?cert=/c.pem&key=/k.pem&ca=/a.pem", true, Kind::Socket, true, "/a.pem", "/c.pem",
         "/k.pem"},
        {"rfc2217+tls://h:1?CA=/a.pem", true, Kind::Rfc2217, true, "/a.pem", "", ""},
        // '%XX' for what would end a value, or what a query cannot hold.
        {"rfc2217+tls://h:1?cert=/my%20certs/a%26b.pem&key=/k%3d.pem", true, Kind::Rfc2217, true, "",
         "/my certs/a&b.pem", "/k=.pem"},
        {"rfc2217+tls://h:1?ca=/a%2", false, Kind::Rfc2217, true, "", "", ""},
        {"rfc2217+tls://h:1?ca=/a%zz", false, Kind::Rfc2217, true, "", "", ""},
        {"rfc2217+tls://h:1?ca=/a%00b", false, Kind::Rfc2217, true, "", "", ""},
        // A query only on a TLS URL, only with known keys, each once, each with a value.
        {"rfc2217://h:1?ca=/a.pem", false, Kind::Rfc2217, false, "", "", ""},
        {"rfc2217+tls://h:1?cafile=/a.pem", false, Kind::Rfc2217, true, "", "", ""},
        {"rfc2217+tls://h:1?ca=/a.pem&ca=/b.pem", false, Kind::Rfc2217, true, "", "", ""},
        {"rfc2217+tls://h:1?ca=", false, Kind::Rfc2217, true, "", "", ""},
        {"rfc2217+tls://h:1?ca", false, Kind::Rfc2217, true, "", "", ""},
        {"rfc2217+tls://h:1?", false, Kind::Rfc2217, true, "", "", ""},
        {"rfc2217+tls://h:1?ca=/a.pem&", false, Kind::Rfc2217, true, "", "", ""},
        {"rfc2217+tls://h?ca=/a.pem", false, Kind::Rfc2217, true, "", "", ""},
        {"telnet+tls://h:1", false, Kind::Rfc2217, true, "", "", ""},
        {"+tls://h:1", false, Kind::Rfc2217, true, "", "", ""},
        {"rfc2217+ssl://h:1", false, Kind::Rfc2217, true, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<NetworkPortAddress> address = ParseNetworkPortAddress(c.url);
        ASSERT_EQ(address.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(address->kind, c.kind);
        EXPECT_EQ(address->tls, c.tls);
        EXPECT_EQ(address->tlsOptions.caFile, c.ca);
        EXPECT_EQ(address->tlsOptions.certFile, c.cert);
        EXPECT_EQ(address->tlsOptions.keyFile, c.key);
    }
}

TEST(NetworkPortAddressTest, ShownWithoutTheQuery)
{
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"rfc2217+tls://h:1?ca=/a.pem&key=/k.pem", "rfc2217+tls://h:1"},
        {"socket+tls://h:1/?cert=/c.pem", "socket+tls://h:1/"},
        {"rfc2217://h:1", "rfc2217://h:1"},
        {"not-a-url?x", "not-a-url?x"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownNetworkPortName(c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace quillon
