#pragma once
// Throw-away certificates for the TLS tests, made by scripts/lib/test-certs.sh
// in a scratch folder of their own (removed with the object): a CA, a server
// certificate for 127.0.0.1, a client certificate, an expired one, one for
// another name and one from a CA nobody trusts.

#include <string>

namespace quillon::test {

class CTestCertificates {
public:
    // Makes them; throws when the script fails.
    CTestCertificates();
    ~CTestCertificates();
    CTestCertificates(const CTestCertificates&) = delete;
    CTestCertificates& operator=(const CTestCertificates&) = delete;

    // The path of one of the files ("ca.pem", "client.key", ...).
    std::string Path(const std::string& name) const { return m_strDir + "/" + name; }
    // The common name of client.pem.
    static constexpr char kClientName[] = "quillon-test-client";
    // The passphrase of client-encrypted.key.
    static constexpr char kKeyPassphrase[] = "quillon-test";

private:
    std::string m_strDir;
};

}  // namespace quillon::test
