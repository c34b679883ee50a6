// What the TLS connection refuses before it asks the server anything: files
// that cannot be read, a key that others may read, a key without its
// passphrase. Nothing here reaches a server: the port has no listener, so a
// connection attempt would fail as refused instead.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "network/NetworkPortErrors.h"
#include "network/TlsConnection.h"
#include "platform/Deadline.h"
#include "tests/support/Ser2net.h"
#include "tests/support/TestCertificates.h"

namespace quillon {
namespace {

using test::CTestCertificates;

constexpr char kPassphraseVariable[] = "QUILLON_TLS_KEY_PASSPHRASE";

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

}  // namespace
}  // namespace quillon
