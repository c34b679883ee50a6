#include "network/win/ServerCertificateCheck.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>
#include <memory>
#include <vector>

#include "network/NetworkPortErrors.h"
#include "network/win/CertificateHandles.h"
#include "platform/win/WinText.h"

namespace quillon {

namespace {

// The SSL policy's flag for a root it need not know (wininet's
// SECURITY_FLAG_IGNORE_UNKNOWN_CA): the issuer is judged before the name.
constexpr DWORD kPolicyIgnoreUnknownCa = 0x00000100;

// The address bytes of an IP literal (4 or 16), or none.
std::vector<BYTE> AddressBytes(const std::string& host)
{
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return std::vector<BYTE>(reinterpret_cast<BYTE*>(&v4), reinterpret_cast<BYTE*>(&v4) + sizeof v4);
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return std::vector<BYTE>(reinterpret_cast<BYTE*>(&v6), reinterpret_cast<BYTE*>(&v6) + sizeof v6);
    return {};
}

// An address is matched by the certificate's IP address entries only (not
// by its common name), as for any client that checks addresses.
bool NamesAddress(const CERT_CONTEXT* server, const std::vector<BYTE>& address)
{
    const CERT_EXTENSION* extension = ::CertFindExtension(szOID_SUBJECT_ALT_NAME2, server->pCertInfo->cExtension,
                                                          server->pCertInfo->rgExtension);
    if (extension == nullptr)
        return false;
    CERT_ALT_NAME_INFO* names = nullptr;
    DWORD size = 0;
    if (!::CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, extension->Value.pbData,
                               extension->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &names, &size))
        return false;
    bool found = false;
    for (DWORD i = 0; i < names->cAltEntry && !found; ++i) {
        const CERT_ALT_NAME_ENTRY& entry = names->rgAltEntry[i];
        found = entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS && entry.IPAddress.cbData == address.size() &&
                std::memcmp(entry.IPAddress.pbData, address.data(), address.size()) == 0;
    }
    ::LocalFree(names);
    return found;
}

// A name is matched as Windows matches it for TLS (alternative names, wildcards).
int HostNameError(const CERT_CHAIN_CONTEXT* chain, const std::string& host)
{
    std::wstring name = WidenUtf8(host);
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.fdwChecks = kPolicyIgnoreUnknownCa;
    ssl.pwszServerName = name.data();
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    if (!::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status))
        return kNetworkPortTlsBadCertificate;
    if (status.dwError == 0)
        return 0;
    return status.dwError == static_cast<DWORD>(CERT_E_CN_NO_MATCH) ? kNetworkPortTlsNameMismatch
                                                                    : kNetworkPortTlsBadCertificate;
}

// Whether the chain ends at one of the CA file's certificates. Where the
// system's chain engine cannot be limited to them, this is what makes them
// the only roots.
bool EndsInStore(const CERT_SIMPLE_CHAIN& chain, HCERTSTORE store)
{
    if (chain.cElement == 0)
        return false;
    const CERT_CONTEXT* root = chain.rgpElement[chain.cElement - 1]->pCertContext;
    const CERT_CONTEXT* found = ::CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING,
                                                             root, nullptr);
    if (found == nullptr)
        return false;
    ::CertFreeCertificateContext(found);
    return true;
}

int TimeError(const CERT_SIMPLE_CHAIN& chain)
{
    for (DWORD i = 0; i < chain.cElement; ++i) {
        const CERT_CHAIN_ELEMENT& element = *chain.rgpElement[i];
        if ((element.TrustStatus.dwErrorStatus & CERT_TRUST_IS_NOT_TIME_VALID) != 0)
            return ::CertVerifyTimeValidity(nullptr, element.pCertContext->pCertInfo) < 0 ? kNetworkPortTlsNotYetValid
                                                                                          : kNetworkPortTlsExpired;
    }
    return kNetworkPortTlsExpired;
}

// A chain engine whose only roots are the CA file's, where the system has
// such engines (Windows 7 and later); null for the system's own.
UniqueChainEngine ExclusiveEngine(HCERTSTORE caStore)
{
    if (caStore == nullptr)
        return nullptr;
    CERT_CHAIN_ENGINE_CONFIG config{};
    config.cbSize = sizeof config;
    config.hExclusiveRoot = caStore;
    HCERTCHAINENGINE engine = nullptr;
    if (!::CertCreateCertificateChainEngine(&config, &engine))
        return nullptr;
    return UniqueChainEngine(engine);
}

UniqueCertChain BuildChain(const CERT_CONTEXT* server, HCERTSTORE caStore)
{
    // The intermediates the server sent, and the CA file's certificates.
    UniqueCertStore others(::CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
    if (!others)
        return nullptr;
    ::CertAddStoreToCollection(others.get(), server->hCertStore, 0, 0);
    if (caStore != nullptr)
        ::CertAddStoreToCollection(others.get(), caStore, 0, 0);
    const UniqueChainEngine engine = ExclusiveEngine(caStore);
    LPSTR serverUse[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    para.RequestedUsage.Usage.cUsageIdentifier = 1;
    para.RequestedUsage.Usage.rgpszUsageIdentifier = serverUse;
    const CERT_CHAIN_CONTEXT* chain = nullptr;
    if (!::CertGetCertificateChain(engine ? engine.get() : HCCE_CURRENT_USER, server, nullptr, others.get(), &para,
                                   0, nullptr, &chain))
        return nullptr;
    return UniqueCertChain(chain);
}

}  // namespace

bool IsIpAddressLiteral(const std::string& host)
{
    return !AddressBytes(host).empty();
}

int CheckServerCertificate(const CERT_CONTEXT* server, HCERTSTORE caStore, const std::string& host)
{
    const UniqueCertChain chain = BuildChain(server, caStore);
    if (!chain || chain->cChain == 0)
        return kNetworkPortTlsBadCertificate;
    const CERT_SIMPLE_CHAIN& simple = *chain->rgpChain[0];
    DWORD status = chain->TrustStatus.dwErrorStatus;
    if (caStore != nullptr) {
        if (!EndsInStore(simple, caStore))
            return kNetworkPortTlsUnknownIssuer;
        status &= ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT);
    }
    if ((status & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN)) != 0)
        return kNetworkPortTlsUnknownIssuer;
    if ((status & CERT_TRUST_IS_NOT_TIME_VALID) != 0)
        return TimeError(simple);
    if (status != CERT_TRUST_NO_ERROR)
        return kNetworkPortTlsBadCertificate;
    const std::vector<BYTE> address = AddressBytes(host);
    if (!address.empty())
        return NamesAddress(server, address) ? 0 : kNetworkPortTlsNameMismatch;
    return HostNameError(chain.get(), host);
}

}  // namespace quillon
