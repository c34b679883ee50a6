// The TLS connection on Schannel against the real ser2net's ssl accepters,
// which scripts/lib/windows-tls-test.sh starts on Linux with throw-away
// certificates (scripts/lib/test-certs.sh) and names here:
// QUILLON_TEST_TLS_CERTS (their folder, as Windows names it) and
// QUILLON_TEST_TLS_PORTS (name=port, space-separated): "echo" (ser2net's echo
// behind server.pem), "expired", "other", "rogue" (the same with those
// certificates), "auth" (one that requires a client certificate of ca's),
// "telnet" (RFC 2217 without TLS) and "silent" (raw TCP without TLS, nothing
// behind it that answers).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "network/NetworkPortErrors.h"
#include "network/TlsConnection.h"
#include "network/win/TlsCertificates.h"
#include "platform/Deadline.h"
#include "platform/Event.h"

namespace quillon {
namespace {

// The passphrase every test starts with: SetUp exports it, and client-rsa.pfx opens only with it.
// A test that wants another one calls SetPassword again in its body.
constexpr char kPassword[] = "quillon-test";
constexpr int kConnectMs = 5000;

// SetUp turns the two environment variables into a certificate folder and a table of port names,
// then exports the key passphrase; the helpers below build paths, ports and options from these.
// Each test makes its own connection, so the environment is the only state that crosses tests, and
// TearDown clears the passphrase from it.
class TlsConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* certs = std::getenv("QUILLON_TEST_TLS_CERTS");
        const char* ports = std::getenv("QUILLON_TEST_TLS_PORTS");
        // A skip in SetUp leaves the function and keeps the test body from running, so no test
        // looks into an empty m_ports. TearDown still runs.
        if (certs == nullptr || ports == nullptr)
            GTEST_SKIP() << "needs ser2net with TLS (scripts/lib/windows-tls-test.sh starts it)";
        m_certs = certs;
        std::istringstream list(ports);
        // Splits at blanks, then at the first '=': "echo=4001 auth=4002" gives m_ports["echo"] =
        // "4001" and m_ports["auth"] = "4002".
        for (std::string entry; list >> entry;)
            m_ports[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
        SetPassword(kPassword);
    }
    void TearDown() override { SetPassword(""); }

    // With an empty value _putenv_s removes the variable, so TearDown leaves none behind.
    static void SetPassword(const char* password) { ::_putenv_s(kTlsKeyPassphraseVariable, password); }

    // An empty name stays empty, because it stands for "not given"; with the folder in front it
    // would become a path.
    std::string Cert(const std::string& name) const { return name.empty() ? name : m_certs + "\\" + name; }
    // at() throws for a name the script did not set, which fails the test there instead of adding
    // an empty port.
    std::string Port(const std::string& name) const { return m_ports.at(name); }

    TlsOptions Options(const std::string& ca, const std::string& cert = "", const std::string& key = "") const
    {
        return {Cert(ca), Cert(cert), Cert(key)};
    }

    // Bytes out and the same bytes back from ser2net's echo, in several records.
    static void ExpectEcho(CTlsConnection& connection, size_t size)
    {
        std::vector<uint8_t> sent(size);
        // The i / 251 term keeps the pattern from repeating every 256 bytes: i = 0 gives 0, i =
        // 256 gives 1792 + 1, which is 1 as a byte. A lost or doubled block of 256 bytes therefore
        // shows in the comparison.
        for (size_t i = 0; i < size; ++i)
            sent[i] = static_cast<uint8_t>(i * 7 + i / 251);
        // One deadline for the whole exchange. When it passes, the loop just ends and the
        // comparison below reports the missing bytes.
        const CDeadline deadline = CDeadline::In(20000);
        std::vector<uint8_t> received;
        size_t done = 0;
        // Sending and receiving take turns, because the echo comes back while there is still data
        // to send; if nobody read it, the buffers on both sides could fill and stop the exchange.
        while (received.size() < size && !deadline.HasPassed()) {
            if (done < size) {
                // Send may take less than it is offered, also nothing, so done moves by what it
                // returned. A failed ASSERT leaves only this helper; the calling test goes on.
                const long count = connection.Send(sent.data() + done, size - done);
                ASSERT_GE(count, 0) << connection.LastError();
                done += static_cast<size_t>(count);
            }
            // A timeout is fine here: after at most 100 ms the loop gets back to sending the rest.
            ASSERT_NE(connection.WaitReadable(CDeadline::In(100), nullptr), CByteStream::Ready::Failed)
                << connection.LastError();
            uint8_t chunk[4096];
            long count = 0;
            // Reads until Receive gives 0 (nothing more now) or a negative count (an error, caught
            // below). One call may not be enough, since a TLS record can hold 16384 bytes and
            // chunk only 4096.
            while ((count = connection.Receive(chunk, sizeof chunk)) > 0)
                received.insert(received.end(), chunk, chunk + count);
            ASSERT_EQ(count, 0) << connection.LastError();
        }
        EXPECT_EQ(received, sent);
        EXPECT_EQ(connection.UnsentBytes(), 0u);
    }

    std::string m_certs;
    std::map<std::string, std::string> m_ports;
};

// One connection that must succeed. The port is a key of m_ports, not a number, and an empty cert
// means that no client certificate is offered.
struct GoodCase {
    const char* name;
    const char* host;
    const char* port;
    const char* cert;
};

TEST_F(TlsConnectionTest, CarriesBytesBothWaysOnceTheServerIsVerified)
{
    const GoodCase cases[] = {
        {"an IP address in the certificate", "127.0.0.1", "echo", ""},
        {"a name in the certificate (with SNI)", "localhost", "echo", ""},
        {"a client certificate from a PKCS#12 file", "127.0.0.1", "auth", "client-rsa.pfx"},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTlsConnection connection;
        ASSERT_TRUE(connection.Connect(c.host, Port(c.port), Options("ca.pem", c.cert), CDeadline::In(kConnectMs)))
            << DescribeNetworkPortError(connection.LastError());
        EXPECT_TRUE(connection.IsOpen());
        // 40000 bytes do not fit in two TLS records of at most 16384 bytes, so at least three go
        // each way.
        ExpectEcho(connection, 40000);
        connection.Close();
        EXPECT_FALSE(connection.IsOpen());
        // A closed connection must be noticed before the buffer matters: even null with length 0
        // gives -1 and not 0, which would read as "nothing yet".
        EXPECT_EQ(connection.Receive(nullptr, 0), -1);
        EXPECT_EQ(connection.LastError(), kNetworkPortNotOpen);
    }
}

// One connection that must fail, with the exact code LastError has to give. An empty ca means the
// system's store.
struct RefusedCase {
    const char* name;
    const char* host;
    const char* port;
    const char* ca;
    const char* cert;
    const char* key;
    int error;
};

TEST_F(TlsConnectionTest, RefusesWhatCannotBeTrustedWithItsReason)
{
    const char* ip = "127.0.0.1";
    // Most rows change one thing against a connection that works, so the code can be put down to
    // that one cause. The issuer is tried from both sides: a strange server with the right CA
    // file, and the right server with a strange CA file.
    const RefusedCase cases[] = {
        {"an issuer nobody trusts", ip, "rogue", "ca.pem", "", "", kNetworkPortTlsUnknownIssuer},
        {"a CA file of another issuer", ip, "echo", "rogue-ca.pem", "", "", kNetworkPortTlsUnknownIssuer},
        {"the system's store, which has not the test CA", ip, "echo", "", "", "", kNetworkPortTlsUnknownIssuer},
        {"an expired certificate", ip, "expired", "ca.pem", "", "", kNetworkPortTlsExpired},
        {"a certificate for another address", ip, "other", "ca.pem", "", "", kNetworkPortTlsNameMismatch},
        {"a certificate for another name", "localhost", "other", "ca.pem", "", "", kNetworkPortTlsNameMismatch},
        {"RFC 2217 without TLS", ip, "telnet", "ca.pem", "", "", kNetworkPortTlsNotTls},
        {"raw TCP without TLS", ip, "silent", "ca.pem", "", "", kNetworkPortTlsNotTls},
        {"no client certificate where one is required", ip, "auth", "ca.pem", "", "",
         kNetworkPortTlsClientCertRequired},
        {"a client certificate of another issuer", ip, "auth", "ca.pem", "rogue-client.pfx", "",
         kNetworkPortTlsClientCertRefused},
        {"a CA file that is no PEM", ip, "echo", "client.pfx", "", "", kNetworkPortTlsBadCaFile},
        {"a CA file that is not there", ip, "echo", "missing.pem", "", "", kNetworkPortTlsBadCaFile},
        {"a client certificate file that is not there", ip, "auth", "ca.pem", "missing.pfx", "",
         kNetworkPortTlsBadClientCert},
        {"a client certificate that is no PKCS#12", ip, "auth", "ca.pem", "ca.pem", "",
         kNetworkPortTlsClientCertNotPkcs12},
        {"a PEM certificate and key", ip, "auth", "ca.pem", "client.pem", "client.key",
         kNetworkPortTlsClientCertNotPkcs12},
        {"a certificate from the user's store that is not there", ip, "auth", "ca.pem",
         "store:0123456789abcdef0123456789abcdef01234567", "", kNetworkPortTlsBadClientCert},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTlsConnection connection;
        // A "store:" text names a certificate in the user's store and must arrive unchanged; Cert
        // would put the folder in front of it. rfind with position 0 matches only at the start.
        const std::string cert = std::string(c.cert).rfind("store:", 0) == 0 ? std::string(c.cert) : Cert(c.cert);
        const TlsOptions options{Cert(c.ca), cert, Cert(c.key)};
        // A peer that stays silent ends the handshake only through this deadline, so it is kept
        // short; even then the reason must be "not TLS".
        EXPECT_FALSE(connection.Connect(c.host, Port(c.port), options, CDeadline::In(2000)));
        EXPECT_EQ(connection.LastError(), c.error) << DescribeNetworkPortError(connection.LastError());
        EXPECT_FALSE(connection.IsOpen());
    }
}

TEST_F(TlsConnectionTest, AWrongPasswordOfThePkcs12FileIsToldAsSuch)
{
    // Replaces the passphrase from SetUp before Connect reads the file.
    SetPassword("not-the-password");
    CTlsConnection connection;
    EXPECT_FALSE(connection.Connect("127.0.0.1", Port("auth"), Options("ca.pem", "client-rsa.pfx"),
                                    CDeadline::In(kConnectMs)));
    // Windows says the password is wrong; Wine's import fails without a reason.
    EXPECT_THAT(connection.LastError(), ::testing::AnyOf(kNetworkPortTlsKeyPassphrase, kNetworkPortTlsBadClientCert));
}

// The user's store holds the certificate for the test (client-rsa.pfx's,
// its key imported as a file's is) and gives it up again afterwards.
TEST_F(TlsConnectionTest, TakesTheClientCertificateFromTheUsersStore)
{
    CClientCertificate imported;
    ASSERT_EQ(imported.Load(Cert("client-rsa.pfx"), ""), 0);
    // Declared before entry, so it is destroyed after it: the clean-up in ~Entry still finds the
    // store open.
    const UniqueCertStore personal(::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER,
                                                   L"MY"));
    ASSERT_TRUE(personal);
    // Takes the certificate out of the user's real store again, also when a failed ASSERT leaves
    // the test early. Deleting frees the context too, so it is not freed separately.
    struct Entry {
        HCERTSTORE store;
        const CERT_CONTEXT* added = nullptr;
        ~Entry()
        {
            if (added != nullptr)
                ::CertDeleteCertificateFromStore(added);
            ::CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
        }
    } entry{personal.get()};
    // Replacing lets the test pass when an interrupted run left the certificate behind.
    ASSERT_TRUE(::CertAddCertificateContextToStore(personal.get(), imported.Get(), CERT_STORE_ADD_REPLACE_EXISTING,
                                                   &entry.added));
    // Wine writes the store out when told (Windows at once).
    ::CertControlStore(personal.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
    const CERT_CONTEXT* added = entry.added;
    BYTE hash[20] = {};
    DWORD size = sizeof hash;
    ASSERT_TRUE(::CertGetCertificateContextProperty(added, CERT_SHA1_HASH_PROP_ID, hash, &size));
    std::string thumbprint;  // as the certificate dialog shows it
    for (BYTE byte : hash) {
        // Two digits, a blank and the closing null fill the four characters: 0x0A becomes "0A ".
        // The whole text is 60 characters and ends in a blank, which the lookup has to accept.
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", byte);
        thumbprint += digits;
    }
    for (const std::string& wanted : {"store:" + thumbprint, std::string("store:quillon-test-client")}) {
        SCOPED_TRACE(wanted);
        CTlsConnection connection;
        TlsOptions options = Options("ca.pem");
        // Set here and not through Options, which would treat the text as a file name.
        options.certFile = wanted;
        ASSERT_TRUE(connection.Connect("127.0.0.1", Port("auth"), options, CDeadline::In(kConnectMs)))
            << DescribeNetworkPortError(connection.LastError());
        ExpectEcho(connection, 1000);
    }
}

TEST_F(TlsConnectionTest, AWaitWithoutDeadlineEndsOnTheEvent)
{
    CTlsConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", Port("echo"), Options("ca.pem"), CDeadline::In(kConnectMs)))
        << DescribeNetworkPortError(connection.LastError());
    CEvent interrupt(CEvent::Reset::Auto);
    std::thread raiser([&interrupt] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        interrupt.Set();
    });
    // The echo server sends nothing unasked, so only the event can end this wait. If it were
    // raised before the wait began, it would stay raised and end it at once.
    const CByteStream::Ready ready = connection.WaitReadable(CDeadline::Never(), &interrupt);
    // Joined before the check, because destroying a thread that is still joinable ends the
    // program.
    raiser.join();
    EXPECT_EQ(ready, CByteStream::Ready::Interrupted);
}

}  // namespace
}  // namespace quillon
