// The TLS connection on its own: what it refuses before it asks the server
// anything (files that cannot be read, a key that others may read, a key
// without its passphrase), and its byte stream through ser2net's raw TLS
// port in front of a pseudo-terminal the test plays.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "network/NetworkPortErrors.h"
#include "network/TlsConnection.h"
#include "platform/Deadline.h"
#include "tests/support/PtyPair.h"
#include "tests/support/Ser2net.h"
#include "tests/support/TestCertificates.h"

namespace quillon {
namespace {

using test::CTestCertificates;

constexpr char kPassphraseVariable[] = "QUILLON_TLS_KEY_PASSPHRASE";

// Nothing here reaches a server: the port has no listener, so a connection
// attempt would fail as refused instead.
TEST(TlsConnectionTest, FilesAreCheckedBeforeTheServerIsAsked)
{
    CTestCertificates certs;
    const std::string openKey = certs.Path("client-open.key");
    std::filesystem::copy_file(certs.Path("client.key"), openKey);
    ::chmod(openKey.c_str(), 0640);
    const struct {
        const char* name;
        TlsOptions options;
        const char* passphrase;  // nullptr: the variable is unset
        int error;
    } cases[] = {
        {"no such CA file", {certs.Path("missing.pem"), "", ""}, nullptr, kNetworkPortTlsBadCaFile},
        {"a CA file without certificates", {certs.Path("client.key"), "", ""}, nullptr, kNetworkPortTlsBadCaFile},
        {"a key readable by the group", {"", certs.Path("client.pem"), openKey}, nullptr,
         kNetworkPortTlsKeyFileOpenToOthers},
        {"no such key", {"", certs.Path("client.pem"), certs.Path("missing.key")}, nullptr,
         kNetworkPortTlsBadClientCert},
        {"a key of another certificate", {"", certs.Path("client.pem"), certs.Path("other.key")}, nullptr,
         kNetworkPortTlsBadClientCert},
        {"a key without its certificate", {"", "", certs.Path("client.key")}, nullptr, kNetworkPortTlsBadClientCert},
        {"no such certificate", {"", certs.Path("missing.pem"), certs.Path("client.key")}, nullptr,
         kNetworkPortTlsBadClientCert},
        {"an encrypted key, no passphrase", {"", certs.Path("client.pem"), certs.Path("client-encrypted.key")},
         nullptr, kNetworkPortTlsKeyPassphrase},
        {"an encrypted key, a wrong passphrase", {"", certs.Path("client.pem"), certs.Path("client-encrypted.key")},
         "not-the-passphrase", kNetworkPortTlsKeyPassphrase},
        {"an encrypted key with its passphrase", {"", certs.Path("client.pem"), certs.Path("client-encrypted.key")},
         CTestCertificates::kKeyPassphrase, ECONNREFUSED},
        {"all files good", {certs.Path("ca.pem"), certs.Path("client.pem"), certs.Path("client.key")}, nullptr,
         ECONNREFUSED},
    };
    const std::string service = std::to_string(test::CSer2net::FreeTcpPort());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.passphrase != nullptr)
            ::setenv(kPassphraseVariable, c.passphrase, 1);
        else
            ::unsetenv(kPassphraseVariable);
        CTlsConnection connection;
        EXPECT_FALSE(connection.Connect("127.0.0.1", service, c.options, CDeadline::In(5000)));
        EXPECT_EQ(connection.LastError(), c.error);
        EXPECT_FALSE(connection.IsOpen());
    }
    ::unsetenv(kPassphraseVariable);
}

std::vector<uint8_t> CountingBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

// Taken a few bytes at a time, what OpenSSL has already decrypted counts as
// readable: the wait for the rest never waits for the socket, which has
// nothing more to give. Sent, every byte reaches the line.
TEST(TlsConnectionTest, EveryByteBothWaysAFewAtATime)
{
    CTestCertificates certs;
    test::PtyPair line;
    test::CSer2net server({test::CSer2net::TlsPort(certs, line.SlavePath(), false)});
    const std::string url = server.Url(0);
    CTlsConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", url.substr(url.rfind(':') + 1), {certs.Path("ca.pem"), "", ""},
                                   CDeadline::In(5000)))
        << DescribeNetworkPortError(connection.LastError());

    const std::vector<uint8_t> bytes = CountingBytes(3000);
    line.Write(bytes);
    std::vector<uint8_t> received;
    while (received.size() < bytes.size()) {
        ASSERT_EQ(connection.WaitReadable(CDeadline::In(5000), nullptr), CByteStream::Ready::Yes)
            << received.size() << " bytes came";
        uint8_t piece[16];
        const long count = connection.Receive(piece, sizeof piece);
        ASSERT_GE(count, 0);
        received.insert(received.end(), piece, piece + count);
    }
    EXPECT_EQ(received, bytes);

    size_t sent = 0;
    while (sent < bytes.size()) {
        const long count = connection.Send(bytes.data() + sent, std::min<size_t>(100, bytes.size() - sent));
        ASSERT_GE(count, 0);
        sent += static_cast<size_t>(count);
        if (count == 0) {
            ASSERT_EQ(connection.WaitWritable(CDeadline::In(5000), nullptr), CByteStream::Ready::Yes);
        }
    }
    EXPECT_EQ(line.Read(bytes.size()), bytes);
    connection.Close();
    EXPECT_FALSE(connection.IsOpen());
}

}  // namespace
}  // namespace quillon
