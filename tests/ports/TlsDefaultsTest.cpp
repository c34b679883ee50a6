// The Tls group's defaults under what a TLS port's URL names.

#include <gtest/gtest.h>

#include "ports/TlsDefaults.h"

namespace quillon {
namespace {

class TlsDefaultsTest : public ::testing::Test {
protected:
    void TearDown() override { SetTlsDefaults({}); }
};

// A URL's value wins; a certificate and its key come from one place, so a
// URL with a certificate of its own never takes the default key.
TEST_F(TlsDefaultsTest, UrlValuesWinAndACertificateKeepsItsKey)
{
    SetTlsDefaults({{"ca", "/d/ca.pem"}, {"Cert", "/d/cert.pem"}, {"KEY", "/d/key.pem"}, {"other", "x"}});
    const struct {
        const char* name;
        TlsOptions fromUrl;
        TlsOptions expected;
    } cases[] = {
        {"nothing in the URL", {}, {"/d/ca.pem", "/d/cert.pem", "/d/key.pem"}},
        {"ca in the URL", {"/u/ca.pem", "", ""}, {"/u/ca.pem", "/d/cert.pem", "/d/key.pem"}},
        {"cert in the URL, its key inside it", {"", "/u/both.pem", ""}, {"/d/ca.pem", "/u/both.pem", ""}},
        {"cert and key in the URL", {"", "/u/c.pem", "/u/k.pem"}, {"/d/ca.pem", "/u/c.pem", "/u/k.pem"}},
        {"only a key in the URL", {"", "", "/u/k.pem"}, {"/d/ca.pem", "/d/cert.pem", "/u/k.pem"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TlsOptions options = WithTlsDefaults(c.fromUrl);
        EXPECT_EQ(options.caFile, c.expected.caFile);
        EXPECT_EQ(options.certFile, c.expected.certFile);
        EXPECT_EQ(options.keyFile, c.expected.keyFile);
    }
}

TEST_F(TlsDefaultsTest, AnEmptyGroupLeavesTheUrlAsItIs)
{
    SetTlsDefaults({});
    const TlsOptions options = WithTlsDefaults({"", "/u/c.pem", ""});
    EXPECT_EQ(options.caFile, "");
    EXPECT_EQ(options.certFile, "/u/c.pem");
    EXPECT_EQ(options.keyFile, "");
}

}  // namespace
}  // namespace quillon
