#pragma once
// The certificates a TLS connection is told about on Windows: the trusted
// issuers of a PEM file (ca=) and the client's own certificate, from a
// PKCS#12 file (cert=client.pfx, its password in QUILLON_TLS_KEY_PASSPHRASE)
// or from the user's certificate store (cert=store:<SHA-1 thumbprint> or
// cert=store:<part of the subject>).

#include <string>

#include "network/win/CertificateHandles.h"

namespace quillon {

// The environment variable that holds the PKCS#12 file's password.
constexpr const char* kTlsKeyPassphraseVariable = "QUILLON_TLS_KEY_PASSPHRASE";

// Every certificate of a PEM file in a store of its own; 0 or kNetworkPortTlsBadCaFile.
int LoadCaFile(const std::string& path, UniqueCertStore& store);

// The client's certificate with its private key. A key imported from a
// PKCS#12 file lives in the user's key store only as long as this object:
// Schannel needs it there, and no copy of it stays behind.
class CClientCertificate {
public:
    CClientCertificate() = default;
    ~CClientCertificate();  // Reset()
    CClientCertificate(const CClientCertificate&) = delete;
    CClientCertificate& operator=(const CClientCertificate&) = delete;

    // From cert= (and key=, which only a PEM pair has: Windows refuses it);
    // 0 or a kNetworkPortTls* error. An empty certFile loads nothing.
    int Load(const std::string& certFile, const std::string& keyFile);
    void Reset();

    const CERT_CONTEXT* Get() const { return m_certificate.get(); }

private:
    int LoadPkcs12(const std::string& path);
    int LoadFromUserStore(const std::string& wanted);

    UniqueCertStore m_store;
    UniqueCertContext m_certificate;
    bool m_bImportedKey = false;
};

}  // namespace quillon
