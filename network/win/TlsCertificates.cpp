/*
 * Loads the certificates for a TLS connection into Windows certificate stores. A PEM file of
 * issuers becomes an in-memory store. The client's own certificate comes from a PKCS#12 file or
 * from the user's store, and in both cases must have a private key. Importing a PKCS#12 file
 * writes its keys into the user's key store, so the object remembers whether it imported one and
 * Reset deletes it again. Load begins with Reset, and the destructor ends with it.
 */
#include "network/win/TlsCertificates.h"

#include <ncrypt.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <vector>

#include "network/NetworkPortErrors.h"
#include "platform/TextFile.h"
#include "platform/win/WinText.h"

namespace quillon {

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
constexpr char kStorePrefix[] = "store:";

// Appends the file to content. fread gives 0 both at the end and on an error, so ferror decides
// between them; an empty file counts as read and leaves content as it was.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& content)
{
    std::FILE* file = OpenTextFile(path, "rb");
    if (file == nullptr)
        return false;
    uint8_t chunk[4096];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        content.insert(content.end(), chunk, chunk + count);
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

bool StartsWith(const std::vector<uint8_t>& content, const char* prefix)
{
    const std::string text(prefix);
    return content.size() >= text.size() && std::equal(text.begin(), text.end(), content.begin());
}

// A PEM file may hold text around its blocks; each block is decoded alone.
bool AddPemCertificates(const std::string& text, HCERTSTORE store)
{
    static const std::string kBegin = "-----BEGIN CERTIFICATE-----";
    static const std::string kEnd = "-----END CERTIFICATE-----";
    bool added = false;
    // The search goes on from the END line of the block just added. A block without its END line,
    // or one that does not decode, fails the whole file; a file with no block at all fails because
    // added stays false.
    for (size_t begin = text.find(kBegin); begin != std::string::npos; begin = text.find(kBegin, begin)) {
        const size_t end = text.find(kEnd, begin);
        if (end == std::string::npos)
            return false;
        const size_t length = end + kEnd.size() - begin;
        // The first call, without a buffer, only asks for the decoded size; the second one decodes
        // and sets size to the bytes written.
        DWORD size = 0;
        if (!::CryptStringToBinaryA(text.data() + begin, static_cast<DWORD>(length), CRYPT_STRING_BASE64HEADER,
                                    nullptr, &size, nullptr, nullptr))
            return false;
        std::vector<BYTE> der(size);
        // With CERT_STORE_ADD_USE_EXISTING a certificate that appears twice in the file is kept
        // once and is no error.
        if (!::CryptStringToBinaryA(text.data() + begin, static_cast<DWORD>(length), CRYPT_STRING_BASE64HEADER,
                                    der.data(), &size, nullptr, nullptr) ||
            !::CertAddEncodedCertificateToStore(store, kEncoding, der.data(), size, CERT_STORE_ADD_USE_EXISTING,
                                                nullptr))
            return false;
        added = true;
        begin = end;
    }
    return added;
}

// Such a store lives in memory alone: closing it discards the certificates, and nothing is added
// to the system's own stores.
UniqueCertStore OpenMemoryStore()
{
    return UniqueCertStore(::CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
}

// Asks just for the size of the property that names the key's provider and container. The key
// itself is not opened, so this does not prove that it can be used.
bool HasPrivateKey(const CERT_CONTEXT* certificate)
{
    DWORD size = 0;
    return ::CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size) != FALSE;
}

// The first certificate of the store, after `previous`, that has a private key.
const CERT_CONTEXT* NextWithKey(HCERTSTORE store, DWORD findType, const void* findValue, const CERT_CONTEXT* previous)
{
    const CERT_CONTEXT* found = previous;
    // The search frees the context it is given, so `previous` belongs to this function from the
    // call on and the caller must not use it again. Rejected certificates are freed the same way
    // on the next turn, and a returned one is the caller's to free or to pass back in.
    while ((found = ::CertFindCertificateInStore(store, kEncoding, 0, findType, findValue, found)) != nullptr) {
        if (HasPrivateKey(found))
            return found;
    }
    return nullptr;
}

// A SHA-1 thumbprint as Windows shows it: 40 hex digits, spaces or colons allowed.
bool ParseThumbprint(const std::string& text, std::vector<BYTE>& hash)
{
    std::string digits;
    for (char c : text) {
        if (c == ' ' || c == ':')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        digits += c;
    }
    // Twenty bytes at two digits each. False is not an error for LoadFromUserStore, which then
    // takes the text as part of a subject.
    if (digits.size() != 40)
        return false;
    // Each pair of digits gives one byte: "A9" becomes 169. The bytes are appended, so hash must
    // come in empty.
    for (size_t i = 0; i < digits.size(); i += 2)
        hash.push_back(static_cast<BYTE>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
    return true;
}

// Removes a key that a PKCS#12 import put into the user's key store.
void DeleteKeyOf(const CERT_CONTEXT* certificate)
{
    DWORD size = 0;
    if (!::CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size))
        return;
    std::vector<BYTE> buffer(size);
    if (!::CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, buffer.data(), &size))
        return;
    // The names in info point into buffer, which must therefore stay alive and unchanged until the
    // key is deleted.
    const auto* info = reinterpret_cast<const CRYPT_KEY_PROV_INFO*>(buffer.data());
    // A provider type other than 0 means an older CryptoAPI provider; 0 means the key belongs to a
    // CNG key storage provider and is deleted through NCrypt below.
    if (info->dwProvType != 0) {
        // With CRYPT_DELETEKEYSET this call deletes the container instead of opening it, so there
        // is no provider handle to release afterwards.
        HCRYPTPROV provider = 0;
        ::CryptAcquireContextW(&provider, info->pwszContainerName, info->pwszProvName, info->dwProvType,
                               CRYPT_DELETEKEYSET | (info->dwFlags & CRYPT_MACHINE_KEYSET));
        return;
    }
    NCRYPT_PROV_HANDLE provider = 0;
    NCRYPT_KEY_HANDLE key = 0;
    if (::NCryptOpenStorageProvider(&provider, info->pwszProvName, 0) != ERROR_SUCCESS)
        return;
    // The key must be looked for where it was stored, hence the machine flag; the other flags of
    // info are not meant for this call.
    if (::NCryptOpenKey(provider, &key, info->pwszContainerName, 0, info->dwFlags & NCRYPT_MACHINE_KEY_FLAG) ==
        ERROR_SUCCESS)
        ::NCryptDeleteKey(key, 0);  // frees the key's handle too
    ::NCryptFreeObject(provider);
}

// The password as the environment gives it, wiped when it goes.
class CPassword {
public:
    CPassword()
    {
        const char* value = std::getenv(kTlsKeyPassphraseVariable);
        // A variable that is not set leaves the text empty, just as an empty value does;
        // LoadPkcs12 treats both alike.
        if (value != nullptr)
            m_text = WidenUtf8(value);
    }
    // SecureZeroMemory is used because the compiler may drop an ordinary memset on memory that is
    // about to be freed. The size is in bytes: 8 characters are 16.
    ~CPassword() { ::SecureZeroMemory(m_text.data(), m_text.size() * sizeof(wchar_t)); }
    CPassword(const CPassword&) = delete;
    CPassword& operator=(const CPassword&) = delete;

    const wchar_t* Get() const { return m_text.c_str(); }
    bool IsEmpty() const { return m_text.empty(); }

private:
    std::wstring m_text;
};

}  // namespace

int LoadCaFile(const std::string& path, UniqueCertStore& store)
{
    std::vector<uint8_t> content;
    UniqueCertStore loaded = OpenMemoryStore();
    if (!loaded || !ReadWholeFile(path, content) ||
        !AddPemCertificates(std::string(content.begin(), content.end()), loaded.get()))
        return kNetworkPortTlsBadCaFile;
    // The caller's store is replaced only after the whole file has loaded; on an error it keeps
    // what it held.
    store = std::move(loaded);
    return 0;
}

CClientCertificate::~CClientCertificate()
{
    Reset();
}

// Chooses the source by the form of certFile. Without a certificate a key file alone is an error.
// The "store:" prefix is tested before keyFile, so a key file given with it is not looked at; with
// a PKCS#12 file it is refused.
int CClientCertificate::Load(const std::string& certFile, const std::string& keyFile)
{
    Reset();
    if (certFile.empty())
        return keyFile.empty() ? 0 : kNetworkPortTlsBadClientCert;
    // sizeof counts the closing null, hence the - 1: "store:" is 6 characters, and the text from
    // index 6 on is the thumbprint or subject.
    if (certFile.compare(0, sizeof kStorePrefix - 1, kStorePrefix) == 0)
        return LoadFromUserStore(certFile.substr(sizeof kStorePrefix - 1));
    if (!keyFile.empty())
        return kNetworkPortTlsClientCertNotPkcs12;
    return LoadPkcs12(certFile);
}

int CClientCertificate::LoadPkcs12(const std::string& path)
{
    std::vector<uint8_t> content;
    if (!ReadWholeFile(path, content))
        return kNetworkPortTlsBadClientCert;
    // A PEM file gets an error of its own, so the user learns that the format is wrong and not
    // that the file is damaged.
    if (StartsWith(content, "-----BEGIN"))
        return kNetworkPortTlsClientCertNotPkcs12;
    // The blob only points at content, which must stay as it is until the import is done.
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(content.size()), content.data()};
    if (!::PFXIsPFXBlob(&blob))
        return kNetworkPortTlsBadClientCert;
    const CPassword password;
    // A file without a password is written with an empty one or with none.
    UniqueCertStore store(::PFXImportCertStore(&blob, password.Get(), CRYPT_USER_KEYSET));
    // Read straight after the import, before another Windows call can replace it.
    DWORD error = ::GetLastError();
    // PKCS#12 derives different keys from an empty password and from none, so a file may open with
    // one and not the other. A password that was given is not retried this way.
    if (!store && password.IsEmpty()) {
        store.reset(::PFXImportCertStore(&blob, nullptr, CRYPT_USER_KEYSET));
        error = ::GetLastError();
    }
    // The wrong password may be reported as the plain code 86 or wrapped in an HRESULT,
    // 0x80070056; both must lead to the passphrase error.
    if (!store)
        return error == ERROR_INVALID_PASSWORD || error == static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_INVALID_PASSWORD))
                   ? kNetworkPortTlsKeyPassphrase
                   : kNetworkPortTlsBadClientCert;
    m_store = std::move(store);
    m_certificate.reset(NextWithKey(m_store.get(), CERT_FIND_ANY, nullptr, nullptr));
    // Every key of the file went into the user's key store: those of the
    // other certificates go again at once. (A search frees the context it
    // starts after.)
    if (m_certificate) {
        for (const CERT_CONTEXT* other = NextWithKey(m_store.get(), CERT_FIND_ANY, nullptr,
                                                     ::CertDuplicateCertificateContext(m_certificate.get()));
             other != nullptr; other = NextWithKey(m_store.get(), CERT_FIND_ANY, nullptr, other))
            DeleteKeyOf(other);
    }
    // Set for this source alone: a certificate from the user's own store must keep its key when
    // Reset runs.
    m_bImportedKey = m_certificate != nullptr;
    return m_certificate ? 0 : kNetworkPortTlsBadClientCert;
}

int CClientCertificate::LoadFromUserStore(const std::string& wanted)
{
    m_store.reset(::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                  CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_READONLY_FLAG |
                                      CERT_STORE_OPEN_EXISTING_FLAG,
                                  L"MY"));
    if (!m_store || wanted.empty())
        return kNetworkPortTlsBadClientCert;
    std::vector<BYTE> hash;
    const std::wstring subject = WidenUtf8(wanted);
    CRYPT_HASH_BLOB hashBlob{};
    // findValue points at a local, and hashBlob in turn at hash, so all of them must outlive the
    // search below.
    const void* findValue = subject.c_str();
    DWORD findType = CERT_FIND_SUBJECT_STR_W;
    // Text that reads as 40 hex digits is always searched as a thumbprint, even if a subject
    // contains the same characters.
    if (ParseThumbprint(wanted, hash)) {
        hashBlob = {static_cast<DWORD>(hash.size()), hash.data()};
        findValue = &hashBlob;
        findType = CERT_FIND_SHA1_HASH;
    }
    // Of several that match, the first one valid now.
    for (const CERT_CONTEXT* found = NextWithKey(m_store.get(), findType, findValue, nullptr); found != nullptr;
         found = NextWithKey(m_store.get(), findType, findValue, found)) {
        // Null means the present time; the result is 0 inside the validity period, -1 before it
        // and 1 after it. An expired match is passed back into NextWithKey, which frees it.
        if (::CertVerifyTimeValidity(nullptr, found->pCertInfo) == 0) {
            // The member takes a reference of its own, because the loop's reference is freed on
            // the next line.
            m_certificate.reset(::CertDuplicateCertificateContext(found));
            ::CertFreeCertificateContext(found);
            return 0;
        }
    }
    return kNetworkPortTlsBadClientCert;
}

void CClientCertificate::Reset()
{
    // The key goes first: its provider and container are read from the certificate's context,
    // which the next steps release.
    if (m_bImportedKey)
        DeleteKeyOf(m_certificate.get());
    m_bImportedKey = false;
    m_certificate.reset();
    m_store.reset();
}

}  // namespace quillon
