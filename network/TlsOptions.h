#pragma once
// What a TLS connection to a device server trusts and presents: from the
// port's URL (?ca=&cert=&key=), else from the Tls group of the settings.

#include <string>

namespace quillon {

struct TlsOptions {
    std::string caFile;    // PEM file of trusted issuers; empty: the system's store
    std::string certFile;  // the client's certificate (PEM; on Windows a PKCS#12 .pfx, or store:...)
    std::string keyFile;   // its private key (PEM); empty: in certFile (Windows takes none)
};

}  // namespace quillon
