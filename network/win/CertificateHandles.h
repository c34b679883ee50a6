/*
 * Ties each handle type to its release call through unique_ptr, so early returns release what they
 * hold and a null handle is skipped.
 */
#pragma once
// Owners for the crypto API's certificate objects.

#include <windows.h>
#include <wincrypt.h>

#include <memory>

namespace quillon {

struct CertStoreCloser {
    // With flag 0, certificate contexts still held stay valid after the close.
    void operator()(void* store) const { ::CertCloseStore(store, 0); }
};
using UniqueCertStore = std::unique_ptr<void, CertStoreCloser>;

struct CertContextFreer {
    void operator()(const CERT_CONTEXT* certificate) const { ::CertFreeCertificateContext(certificate); }
};
using UniqueCertContext = std::unique_ptr<const CERT_CONTEXT, CertContextFreer>;

struct CertChainFreer {
    // Pointers to the chain's elements and their certificates die with it.
    void operator()(const CERT_CHAIN_CONTEXT* chain) const { ::CertFreeCertificateChain(chain); }
};
using UniqueCertChain = std::unique_ptr<const CERT_CHAIN_CONTEXT, CertChainFreer>;

struct ChainEngineFreer {
    void operator()(void* engine) const { ::CertFreeCertificateChainEngine(engine); }
};
using UniqueChainEngine = std::unique_ptr<void, ChainEngineFreer>;

}  // namespace quillon
