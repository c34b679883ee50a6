#include "network/TlsConnection.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "network/NetworkPortErrors.h"
#include "network/TcpConnection.h"
#include "platform/Deadline.h"

namespace quillon {

namespace {

// The passphrase of an encrypted client key. Never logged, never traced, never
// in a URL or the settings: the environment of the one run that needs it.
constexpr char kPassphraseVariable[] = "QUILLON_TLS_KEY_PASSPHRASE";

// One TLS record's worth of bytes at a time, each way.
constexpr size_t kChunk = 16384;

// A server that asked for our certificate may say whether it took it only
// after the handshake: under TLS 1.3 always, and ser2net under TLS 1.2 too.
// It ends the connection (with an alert, or without a word, as ser2net does
// after its session tickets), or it goes on. How long it has to end it before
// the port counts as open: kVerdictMs in all, kAfterTicketMs once its tickets
// came. A later refusal shows as a hang-up.
constexpr int64_t kVerdictMs = 1000;
constexpr int64_t kAfterTicketMs = 200;

// How long Send waits for the socket to take the rest of a record it has
// already encrypted; only a server that stopped reading fills the socket.
constexpr int64_t kFlushMs = 2000;

// The first byte of a TLS record from a server: a handshake or an alert.
constexpr uint8_t kHandshakeRecord = 0x16;
constexpr uint8_t kAlertRecord = 0x15;

struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};
using ContextPtr = std::unique_ptr<SSL_CTX, ContextFree>;
using SslPtr = std::unique_ptr<SSL, SslFree>;

int VerifyFailure(long result)
{
    switch (result) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return kNetworkPortTlsExpired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return kNetworkPortTlsNotYetValid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return kNetworkPortTlsNameMismatch;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
        return kNetworkPortTlsUnknownIssuer;
    default:
        return kNetworkPortTlsBadCertificate;
    }
}

// Whether an alert from the server is about the certificate it was given.
bool IsCertificateAlert(int reason)
{
    switch (reason) {
    case SSL_R_SSLV3_ALERT_HANDSHAKE_FAILURE:
    case SSL_R_SSLV3_ALERT_BAD_CERTIFICATE:
    case SSL_R_SSLV3_ALERT_UNSUPPORTED_CERTIFICATE:
    case SSL_R_SSLV3_ALERT_CERTIFICATE_REVOKED:
    case SSL_R_SSLV3_ALERT_CERTIFICATE_EXPIRED:
    case SSL_R_SSLV3_ALERT_CERTIFICATE_UNKNOWN:
    case SSL_R_TLSV1_ALERT_UNKNOWN_CA:
    case SSL_R_TLSV1_ALERT_ACCESS_DENIED:
    case SSL_R_TLSV1_ALERT_DECRYPT_ERROR:
    case SSL_R_TLSV13_ALERT_CERTIFICATE_REQUIRED:
        return true;
    default:
        return false;
    }
}

bool IsIpAddress(const std::string& host)
{
    unsigned char address[16];
    return ::inet_pton(AF_INET, host.c_str(), address) == 1 || ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// Whether reading the key asked for a passphrase: then it is encrypted.
struct Passphrase {
    bool bAsked = false;
};

int PassphraseFromEnvironment(char* buffer, int size, int /*writing*/, void* userData)
{
    static_cast<Passphrase*>(userData)->bAsked = true;
    const char* passphrase = std::getenv(kPassphraseVariable);
    if (passphrase == nullptr || size <= 0)
        return 0;
    const size_t length = std::strlen(passphrase);
    if (length >= static_cast<size_t>(size))
        return 0;
    std::memcpy(buffer, passphrase, length);
    return static_cast<int>(length);
}

// As ssh does: a key that anyone but its owner may read or change is refused.
int CheckKeyFile(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return kNetworkPortTlsBadClientCert;
    return (status.st_mode & (S_IRWXG | S_IRWXO)) != 0 ? kNetworkPortTlsKeyFileOpenToOthers : 0;
}

}  // namespace

struct CTlsConnection::Impl {
    CTcpConnection tcp;
    ContextPtr context;
    SslPtr ssl;
    BIO* pIn = nullptr;   // ciphertext from the server, owned by ssl
    BIO* pOut = nullptr;  // ciphertext for the server, owned by ssl
    std::atomic<bool> bOpen{false};
    std::atomic<int> lastError{0};

    // The handshake as OpenSSL's callbacks saw it.
    bool bPresentsCert = false;
    bool bAskedForCert = false;
    bool bGotTicket = false;
    bool bServerSpoke = false;

    std::mutex sslLock;  // ssl, its BIOs, plain, bEnded
    std::vector<uint8_t> plain;  // decrypted, not yet received
    size_t nPlainStart = 0;
    bool bEnded = false;

    std::mutex outLock;  // out and the socket's sending side
    std::vector<uint8_t> out;  // encrypted, not yet taken by the socket

    bool Fail(int error)
    {
        lastError = error;
        return false;
    }
    // Gives up the connection being made.
    bool Abandon(int error)
    {
        Reset();
        return Fail(error);
    }
    void End(int error)
    {
        bEnded = true;
        lastError = error;
    }
    size_t Buffered() const { return plain.size() - nPlainStart; }

    bool MakeContext(const TlsOptions& options);
    bool NameTheServer(const std::string& host);
    bool Handshake(const CDeadline& deadline);
    bool AwaitVerdict(const CDeadline& deadline);
    bool TakeCiphertext(const CDeadline& deadline);
    int ServerFailure() const;
    void Fill();
    void QueueOutput();
    bool FlushNow();
    Ready FlushAll(const CDeadline& deadline);
    void Reset();

    static int NoteCertificateRequest(SSL* ssl, void* /*unused*/)
    {
        static_cast<Impl*>(SSL_get_app_data(ssl))->bAskedForCert = true;
        return 1;
    }
    static int NoteSessionTicket(SSL* ssl, SSL_SESSION* /*session*/)
    {
        static_cast<Impl*>(SSL_get_app_data(ssl))->bGotTicket = true;
        return 0;  // not kept: every open is a new session
    }
};

bool CTlsConnection::Impl::MakeContext(const TlsOptions& options)
{
    context.reset(SSL_CTX_new(TLS_client_method()));
    if (!context)
        return Fail(kNetworkPortTlsHandshakeFailed);
    SSL_CTX* ctx = context.get();
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    if (options.caFile.empty()) {
        if (SSL_CTX_set_default_verify_paths(ctx) != 1)
            return Fail(kNetworkPortTlsBadCaFile);
    } else if (SSL_CTX_load_verify_file(ctx, options.caFile.c_str()) != 1) {
        return Fail(kNetworkPortTlsBadCaFile);
    }
    SSL_CTX_set_cert_cb(ctx, &Impl::NoteCertificateRequest, nullptr);
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_sess_set_new_cb(ctx, &Impl::NoteSessionTicket);
    bPresentsCert = !options.certFile.empty();
    if (!bPresentsCert)
        return options.keyFile.empty() || Fail(kNetworkPortTlsBadClientCert);
    const std::string& keyFile = options.keyFile.empty() ? options.certFile : options.keyFile;
    if (const int refused = CheckKeyFile(keyFile))
        return Fail(refused);
    // Without a callback of ours OpenSSL would ask on the terminal.
    Passphrase passphrase;
    SSL_CTX_set_default_passwd_cb(ctx, PassphraseFromEnvironment);
    SSL_CTX_set_default_passwd_cb_userdata(ctx, &passphrase);
    const bool loaded = SSL_CTX_use_certificate_chain_file(ctx, options.certFile.c_str()) == 1 &&
                        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                        SSL_CTX_check_private_key(ctx) == 1;
    SSL_CTX_set_default_passwd_cb(ctx, nullptr);
    SSL_CTX_set_default_passwd_cb_userdata(ctx, nullptr);
    if (!loaded)
        return Fail(passphrase.bAsked ? kNetworkPortTlsKeyPassphrase : kNetworkPortTlsBadClientCert);
    return true;
}

bool CTlsConnection::Impl::NameTheServer(const std::string& host)
{
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl.get());
    if (IsIpAddress(host))
        return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(ssl.get(), host.c_str()) == 1 && SSL_set1_host(ssl.get(), host.c_str()) == 1;
}

// Why OpenSSL gave up on the server: its certificate, or what it said.
int CTlsConnection::Impl::ServerFailure() const
{
    const long verified = SSL_get_verify_result(ssl.get());
    if (verified != X509_V_OK)
        return VerifyFailure(verified);
    const unsigned long error = ERR_peek_error();
    const int reason = ERR_GET_LIB(error) == ERR_LIB_SSL ? ERR_GET_REASON(error) : 0;
    if (reason == SSL_R_TLSV13_ALERT_CERTIFICATE_REQUIRED)
        return kNetworkPortTlsClientCertRequired;
    if (bAskedForCert && IsCertificateAlert(reason))
        return bPresentsCert ? kNetworkPortTlsClientCertRefused : kNetworkPortTlsClientCertRequired;
    if (reason == SSL_R_WRONG_VERSION_NUMBER || reason == SSL_R_UNKNOWN_PROTOCOL)
        return kNetworkPortTlsNotTls;
    return kNetworkPortTlsHandshakeFailed;
}

// One helping of ciphertext from the server during the handshake.
bool CTlsConnection::Impl::TakeCiphertext(const CDeadline& deadline)
{
    switch (tcp.WaitReadable(deadline, nullptr)) {
    case Ready::Timeout:
        // A clear server that waits for its client says nothing at all.
        return Fail(bServerSpoke ? kNetworkPortConnectTimeout : kNetworkPortTlsNotTls);
    case Ready::Failed:
        return Fail(tcp.LastError());
    default:
        break;
    }
    uint8_t chunk[kChunk];
    const long count = tcp.Receive(chunk, sizeof chunk);
    if (count < 0) {
        if (!bServerSpoke)
            return Fail(kNetworkPortTlsNotTls);
        // Some servers hang up on a certificate they do not take without an alert.
        if (bAskedForCert)
            return Fail(bPresentsCert ? kNetworkPortTlsClientCertRefused : kNetworkPortTlsClientCertRequired);
        return Fail(tcp.LastError());
    }
    if (count > 0 && !bServerSpoke) {
        bServerSpoke = true;
        if (chunk[0] != kHandshakeRecord && chunk[0] != kAlertRecord)
            return Fail(kNetworkPortTlsNotTls);  // a Telnet greeting, a banner, serial data
    }
    BIO_write(pIn, chunk, static_cast<int>(count));
    return true;
}

bool CTlsConnection::Impl::Handshake(const CDeadline& deadline)
{
    for (;;) {
        ERR_clear_error();
        const int result = SSL_do_handshake(ssl.get());
        const int error = result == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl.get(), result);
        const int failure = error == SSL_ERROR_NONE || error == SSL_ERROR_WANT_READ ? 0 : ServerFailure();
        QueueOutput();  // an alert of ours goes out too
        const Ready flushed = FlushAll(deadline);
        if (flushed != Ready::Yes)
            return flushed == Ready::Failed ? false : Fail(kNetworkPortConnectTimeout);
        if (failure != 0)
            return Fail(failure);
        if (result == 1)
            return true;
        if (!TakeCiphertext(deadline))
            return false;
    }
}

bool CTlsConnection::Impl::AwaitVerdict(const CDeadline& deadline)
{
    if (!bAskedForCert)
        return true;
    CDeadline verdict = CDeadline::Earlier(deadline, CDeadline::In(kVerdictMs));
    bool bTicketSeen = false;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(sslLock);
            Fill();
            if (Buffered() > 0)
                return true;
            if (bEnded)
                return Fail(bPresentsCert ? kNetworkPortTlsClientCertRefused : kNetworkPortTlsClientCertRequired);
        }
        if (bGotTicket && !bTicketSeen) {
            bTicketSeen = true;
            verdict = CDeadline::Earlier(verdict, CDeadline::In(kAfterTicketMs));
        }
        switch (tcp.WaitReadable(verdict, nullptr)) {
        case Ready::Timeout:
            return true;
        case Ready::Failed:
            return Fail(tcp.LastError());
        default:
            break;
        }
    }
}

// Takes what the socket holds into OpenSSL and what OpenSSL can decrypt into
// `plain`, and sends what that made OpenSSL answer. The caller holds sslLock.
void CTlsConnection::Impl::Fill()
{
    if (bEnded)
        return;
    uint8_t chunk[kChunk];
    bool bSocketOver = false;
    for (;;) {
        const long count = tcp.Receive(chunk, sizeof chunk);
        if (count > 0)
            BIO_write(pIn, chunk, static_cast<int>(count));
        bSocketOver = count < 0;
        if (count < static_cast<long>(sizeof chunk))
            break;
    }
    for (;;) {
        size_t got = 0;
        ERR_clear_error();
        const int result = SSL_read_ex(ssl.get(), chunk, sizeof chunk, &got);
        if (result == 1) {
            if (Buffered() == 0) {
                plain.clear();
                nPlainStart = 0;
            }
            plain.insert(plain.end(), chunk, chunk + got);
            continue;
        }
        const int error = SSL_get_error(ssl.get(), result);
        if (error == SSL_ERROR_ZERO_RETURN) {
            // The server's orderly end: answered at once, as a server that
            // waits for the answer before it lets go (ser2net does) expects.
            SSL_shutdown(ssl.get());
            End(kNetworkPortClosedByServer);
        } else if (error != SSL_ERROR_WANT_READ) {
            End(ServerFailure());
        }
        break;
    }
    QueueOutput();
    {
        std::lock_guard<std::mutex> lock(outLock);
        FlushNow();
    }
    if (bSocketOver && !bEnded)
        End(tcp.LastError());
}

// Moves what OpenSSL has encrypted to `out`. The caller holds sslLock.
void CTlsConnection::Impl::QueueOutput()
{
    uint8_t chunk[kChunk];
    for (;;) {
        const int count = BIO_read(pOut, chunk, sizeof chunk);
        if (count <= 0)
            return;
        std::lock_guard<std::mutex> lock(outLock);
        out.insert(out.end(), chunk, chunk + count);
    }
}

// Hands the socket what it takes now; false on a failure. The caller holds outLock.
bool CTlsConnection::Impl::FlushNow()
{
    size_t sent = 0;
    while (sent < out.size()) {
        const long count = tcp.Send(out.data() + sent, out.size() - sent);
        if (count < 0) {
            lastError = tcp.LastError();
            out.clear();
            return false;
        }
        if (count == 0)
            break;
        sent += static_cast<size_t>(count);
    }
    out.erase(out.begin(), out.begin() + static_cast<ptrdiff_t>(sent));
    return true;
}

// Until the socket has taken all of `out`; Failed with lastError set.
CByteStream::Ready CTlsConnection::Impl::FlushAll(const CDeadline& deadline)
{
    std::unique_lock<std::mutex> lock(outLock);
    for (;;) {
        if (!FlushNow())
            return Ready::Failed;
        if (out.empty())
            return Ready::Yes;
        lock.unlock();
        const Ready ready = tcp.WaitWritable(deadline, nullptr);
        lock.lock();
        if (ready == Ready::Failed)
            lastError = tcp.LastError();
        if (ready != Ready::Yes)
            return ready;
    }
}

void CTlsConnection::Impl::Reset()
{
    bOpen = false;
    tcp.Close();
    ssl.reset();
    context.reset();
    pIn = pOut = nullptr;
    plain.clear();
    nPlainStart = 0;
    bEnded = false;
    out.clear();
    bPresentsCert = bAskedForCert = bGotTicket = bServerSpoke = false;
}

CTlsConnection::CTlsConnection() : m_pImpl(std::make_unique<Impl>()) {}

CTlsConnection::~CTlsConnection()
{
    Close();
}

bool CTlsConnection::Connect(const std::string& host, const std::string& service, const TlsOptions& options,
                             const CDeadline& deadline)
{
    Close();
    Impl& impl = *m_pImpl;
    // The files are read before the server is asked anything.
    if (!impl.MakeContext(options))
        return impl.Abandon(impl.lastError);
    if (!impl.tcp.Connect(host, service, deadline))
        return impl.Abandon(impl.tcp.LastError());
    impl.ssl.reset(SSL_new(impl.context.get()));
    impl.pIn = BIO_new(BIO_s_mem());
    impl.pOut = BIO_new(BIO_s_mem());
    bool ready = impl.ssl && impl.pIn != nullptr && impl.pOut != nullptr;
    if (ready) {
        BIO_set_mem_eof_return(impl.pIn, -1);  // empty means "more to come", not the end
        SSL_set_bio(impl.ssl.get(), impl.pIn, impl.pOut);
        SSL_set_app_data(impl.ssl.get(), &impl);
        SSL_set_connect_state(impl.ssl.get());
        ready = impl.NameTheServer(host);
    } else {
        BIO_free(impl.pIn);
        BIO_free(impl.pOut);
    }
    if (!ready)
        return impl.Abandon(kNetworkPortTlsHandshakeFailed);
    if (!impl.Handshake(deadline) || !impl.AwaitVerdict(deadline))
        return impl.Abandon(impl.lastError);
    impl.lastError = 0;
    impl.bOpen = true;
    return true;
}

bool CTlsConnection::IsOpen() const
{
    return m_pImpl->bOpen;
}

void CTlsConnection::Close()
{
    Impl& impl = *m_pImpl;
    if (impl.bOpen) {
        // A polite end (close_notify) when the socket takes it at once.
        std::lock_guard<std::mutex> lock(impl.sslLock);
        if (!impl.bEnded && SSL_shutdown(impl.ssl.get()) >= 0) {
            impl.QueueOutput();
            std::lock_guard<std::mutex> outLock(impl.outLock);
            impl.FlushNow();
        }
    }
    impl.Reset();
}

long CTlsConnection::Receive(uint8_t* buffer, size_t length)
{
    Impl& impl = *m_pImpl;
    if (!impl.bOpen) {
        impl.lastError = kNetworkPortNotOpen;
        return -1;
    }
    std::lock_guard<std::mutex> lock(impl.sslLock);
    if (impl.Buffered() == 0)
        impl.Fill();
    const size_t count = std::min(length, impl.Buffered());
    if (count == 0)
        return impl.bEnded ? -1 : 0;
    std::memcpy(buffer, impl.plain.data() + impl.nPlainStart, count);
    impl.nPlainStart += count;
    return static_cast<long>(count);
}

long CTlsConnection::Send(const uint8_t* data, size_t length)
{
    Impl& impl = *m_pImpl;
    if (!impl.bOpen) {
        impl.lastError = kNetworkPortNotOpen;
        return -1;
    }
    {
        // Room first: what is encrypted is as good as sent.
        std::lock_guard<std::mutex> lock(impl.outLock);
        if (!impl.FlushNow())
            return -1;
        if (!impl.out.empty())
            return 0;
    }
    size_t written = 0;
    {
        std::lock_guard<std::mutex> lock(impl.sslLock);
        if (impl.bEnded)
            return -1;
        ERR_clear_error();
        if (length > 0 && SSL_write_ex(impl.ssl.get(), data, std::min(length, kChunk), &written) != 1) {
            impl.End(impl.ServerFailure());
            return -1;
        }
        impl.QueueOutput();
    }
    // The record must leave whole, or the server could wait for its end while
    // nobody here sends again.
    return impl.FlushAll(CDeadline::In(kFlushMs)) == Ready::Failed ? -1 : static_cast<long>(written);
}

CByteStream::Ready CTlsConnection::WaitReadable(const CDeadline& deadline, CEvent* interrupt)
{
    Impl& impl = *m_pImpl;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(impl.sslLock);
            impl.Fill();
            if (impl.Buffered() > 0 || impl.bEnded)
                return Ready::Yes;
        }
        const Ready ready = impl.tcp.WaitReadable(deadline, interrupt);
        if (ready != Ready::Yes)
            return ready;
    }
}

CByteStream::Ready CTlsConnection::WaitWritable(const CDeadline& deadline, CEvent* interrupt)
{
    Impl& impl = *m_pImpl;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(impl.outLock);
            if (!impl.FlushNow())
                return Ready::Failed;
            if (impl.out.empty())
                return Ready::Yes;
        }
        const Ready ready = impl.tcp.WaitWritable(deadline, interrupt);
        if (ready != Ready::Yes)
            return ready;
    }
}

size_t CTlsConnection::UnsentBytes() const
{
    std::lock_guard<std::mutex> lock(m_pImpl->outLock);
    return m_pImpl->out.size() + m_pImpl->tcp.UnsentBytes();
}

int CTlsConnection::LastError() const
{
    return m_pImpl->lastError;
}

}  // namespace quillon
