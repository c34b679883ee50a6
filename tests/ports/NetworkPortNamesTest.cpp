// Ports on device servers by name: URLs (clear and inside TLS, with their
// query), the Ports settings group, and how a COM number finds its port.

#include <gtest/gtest.h>

#include <cstdlib>

#include "device/SerialDevice.h"
#include "network/NetworkPortAddress.h"
#include "ports/NetworkPortTable.h"
#include "ports/PortDevice.h"
#include "ports/PortNames.h"

namespace quillon {
namespace {

// Follows a port name to the place it opens. URL text is parsed into kind, host, service and TLS
// file names, and a settings value is split into URL and friendly name. A COM name is resolved
// through the environment first, then the settings group, then the default device table. Settings
// and environment belong to the whole process, so the tests that change them share a fixture that
// empties both afterwards. A value that is no URL is accepted while settings are stored and
// resolved, and fails only when the device is opened.
TEST(NetworkPortNamesTest, Addresses)
{
    using Kind = NetworkPortAddress::Kind;
    // The last four fields have defaults, so a row for a clear URL can stop after its service and
    // still demand that TLS is off and no file is named.
    const struct {
        const char* url;
        bool valid;
        Kind kind;
        const char* host;
        const char* service;
        bool tls = false;
        const char* ca = "";
        const char* cert = "";
        const char* key = "";
    } cases[] = {
        {"rfc2217://line-3.example:4001", true, Kind::Rfc2217, "line-3.example", "4001"},
        {"RFC2217://10.0.0.7:2001/", true, Kind::Rfc2217, "10.0.0.7", "2001"},
        {"socket://[fe80::1]:4001", true, Kind::Socket, "fe80::1", "4001"},
        {"rfc2217://[::1]:4001", true, Kind::Rfc2217, "::1", "4001"},
        {"rfc2217://[::ffff:10.0.0.7]:4001/", true, Kind::Rfc2217, "::ffff:10.0.0.7", "4001"},
        {"rfc2217://::1:4001", false, Kind::Socket, "", ""},
        {"rfc2217://[::1]", false, Kind::Socket, "", ""},
        {"rfc2217://[::1:4001", false, Kind::Socket, "", ""},
        {"rfc2217://[]:4001", false, Kind::Socket, "", ""},
        {"socket://host:65535", true, Kind::Socket, "host", "65535"},
        {"socket://host:65536", false, Kind::Socket, "", ""},
        {"socket://host:0", false, Kind::Socket, "", ""},
        {"socket://host", false, Kind::Socket, "", ""},
        {"socket://:4001", false, Kind::Socket, "", ""},
        {"telnet://host:23", false, Kind::Socket, "", ""},
        {"rfc2217://ho st:1", false, Kind::Socket, "", ""},
        {"rfc2217://host:4001?x", false, Kind::Socket, "", ""},
        {"socket://[nothex]:1", false, Kind::Socket, "", ""},
        // Inside TLS, with the query that names the files TLS uses.
        {"rfc2217+tls://line-3.example:4001", true, Kind::Rfc2217, "line-3.example", "4001", true},
        {"SOCKET+TLS://10.0.0.7:4001/", true, Kind::Socket, "10.0.0.7", "4001", true},
        {"rfc2217+tls://h:1?ca=/etc/quillon/line-ca.pem", true, Kind::Rfc2217, "h", "1", true,
         "/etc/quillon/line-ca.pem"},
        {"socket+tls://[::1]:1/?cert=/c.pem&key=/k.pem&ca=/a.pem", true, Kind::Socket, "::1", "1", true, "/a.pem",
         "/c.pem", "/k.pem"},
        {"rfc2217+tls://h:1?CA=/a.pem", true, Kind::Rfc2217, "h", "1", true, "/a.pem"},
        // '%XX' for what would end a value, or what a query cannot hold.
        {"rfc2217+tls://h:1?cert=/my%20certs/a%26b.pem&key=/k%3d.pem", true, Kind::Rfc2217, "h", "1", true, "",
         "/my certs/a&b.pem", "/k=.pem"},
        {"rfc2217+tls://h:1?ca=/a%2", false, Kind::Rfc2217, "", ""},
        {"rfc2217+tls://h:1?ca=/a%zz", false, Kind::Rfc2217, "", ""},
        {"rfc2217+tls://h:1?ca=/a%00b", false, Kind::Rfc2217, "", ""},
        // A query only on a TLS URL, only with known keys, each once, each with a value.
        {"rfc2217://h:1?ca=/a.pem", false, Kind::Rfc2217, "", ""},
        {"rfc2217+tls://h:1?cafile=/a.pem", false, Kind::Rfc2217, "", ""},
        {"rfc2217+tls://h:1?ca=/a.pem&ca=/b.pem", false, Kind::Rfc2217, "", ""},
        {"rfc2217+tls://h:1?ca=", false, Kind::Rfc2217, "", ""},
        {"rfc2217+tls://h:1?ca", false, Kind::Rfc2217, "", ""},
        {"rfc2217+tls://h:1?", false, Kind::Rfc2217, "", ""},
        {"rfc2217+tls://h:1?ca=/a.pem&", false, Kind::Rfc2217, "", ""},
        {"rfc2217+tls://h?ca=/a.pem", false, Kind::Rfc2217, "", ""},
        {"telnet+tls://h:1", false, Kind::Rfc2217, "", ""},
        {"+tls://h:1", false, Kind::Rfc2217, "", ""},
        {"rfc2217+ssl://h:1", false, Kind::Rfc2217, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<NetworkPortAddress> address = ParseNetworkPortAddress(c.url);
        // A wrong verdict ends the test here, which keeps the lines below from dereferencing an
        // empty optional.
        ASSERT_EQ(address.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(address->kind, c.kind);
        // An IPv6 host comes back without its brackets: "[fe80::1]:4001" gives "fe80::1". The
        // brackets are required, since in "::1:4001" nothing marks where the host ends.
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->service, c.service);
        EXPECT_EQ(address->tls, c.tls);
        // File names are compared after decoding, and the order of the keys does not matter.
        // "/my%20certs/a%26b.pem" becomes "/my certs/a&b.pem"; a bare '&' there would have started
        // the next key. An empty string means that the URL names no such file.
        EXPECT_EQ(address->tlsOptions.caFile, c.ca);
        EXPECT_EQ(address->tlsOptions.certFile, c.cert);
        EXPECT_EQ(address->tlsOptions.keyFile, c.key);
    }
}

TEST(NetworkPortNamesTest, SettingsValues)
{
    const struct {
        const char* value;
        const char* url;
        const char* friendly;
    } cases[] = {
        {"rfc2217://line-3.example:4001", "rfc2217://line-3.example:4001", ""},
        {"  rfc2217://a:1   Line 3, left  ", "rfc2217://a:1", "Line 3, left"},
        {"\"socket://a:2 \"Station 4\"\"", "socket://a:2", "Station 4"},
        {"socket://a:2\tTabbed", "socket://a:2", "Tabbed"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const NetworkPortEntry entry = ParseNetworkPortValue(41, c.value);
        EXPECT_EQ(entry.comNumber, 41);
        EXPECT_EQ(entry.strUrl, c.url);
        EXPECT_EQ(entry.strFriendlyName, c.friendly);
    }
}

class PortsSettingsTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a leftover entry or override for COM41 cannot decide
    // the result of a later test.
    void TearDown() override
    {
        SetNetworkPortSettings({});
        ::unsetenv("QUILLON_COM41");
    }
};

TEST_F(PortsSettingsTest, TheGroupNamesPortsAfterTheEnvironment)
{
    // COM42 is given first to show that the entries come back sorted by number. The last two names
    // are no COM ports and are dropped, "LPT1" in spite of its valid URL.
    SetNetworkPortSettings({{"COM42", "socket://b:2"},
                            {"COM41", "rfc2217://a:1 Line 3"},
                            {"not a port", "x"},
                            {"LPT1", "socket://c:3"}});
    const std::vector<NetworkPortEntry> entries = NetworkPortSettings();
    // Stops the test before the indexing below if an entry is missing.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].comNumber, 41);
    EXPECT_EQ(entries[0].strFriendlyName, "Line 3");
    EXPECT_EQ(entries[1].strUrl, "socket://b:2");

    // The friendly name is not part of the resolved name, and the device-namespace prefix makes no
    // difference to the lookup.
    EXPECT_EQ(ResolvePortName("\\\\.\\COM41"), "rfc2217://a:1");
    // COM43 has no entry and falls to the default table, where COM33 is ttyUSB0, so 43 - 33 = 10.
    EXPECT_EQ(ResolvePortName("COM43"), "/dev/ttyUSB10");
    EXPECT_EQ(ResolvePortName("socket://direct:5"), "socket://direct:5");
    ::setenv("QUILLON_COM41", "/dev/pts/9", 1);
    // The settings entry for COM41 is still in place here; the environment simply comes first.
    EXPECT_EQ(ResolvePortName("COM41"), "/dev/pts/9");
}

TEST_F(PortsSettingsTest, AnEntryThatIsNoUrlFailsWhenUsedAndSaysWhere)
{
    SetNetworkPortSettings({{"COM41", "line-3.example:4001"}});
    ASSERT_EQ(ResolvePortName("COM41"), "line-3.example:4001");
    EXPECT_TRUE(IsNetworkPortName("line-3.example:4001"));
    CSerialDevice device;
    EXPECT_FALSE(device.Open(OpenPortDevice("COM41")));
    // This code blames the settings entry. The second open below gets its bad name from the
    // environment, which hides that entry, so it must report something else.
    EXPECT_EQ(device.LastError(), kNetworkPortBadSetting);
    ::setenv("QUILLON_COM41", "rfc2217:/a:1/", 1);
    EXPECT_FALSE(device.Open(OpenPortDevice("COM41")));
    EXPECT_NE(device.LastError(), kNetworkPortBadSetting) << "the environment's value is no settings entry";
}

TEST(NetworkPortErrorsTest, EveryFailureHasItsText)
{
    // Walks the codes as one unbroken range, so a code added inside it without a text fails here.
    for (int error = kNetworkPortBadAddress; error <= kNetworkPortLastError; ++error)
        EXPECT_NE(DescribeNetworkPortError(error), nullptr) << error;
    // Null is the answer for a number outside the range.
    EXPECT_EQ(DescribeNetworkPortError(2), nullptr);
}

}  // namespace
}  // namespace quillon
