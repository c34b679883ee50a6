/*
 * Runs TLS over a CTcpConnection with Schannel. Connect loads the certificates, opens TCP, drives
 * the handshake and checks the server's certificate before it marks the connection open. After
 * that, ciphertext read from TCP collects in `incoming` and is decrypted into `plain` for Receive,
 * while Send encrypts one record at a time into `outgoing`, which Flush hands to TCP. Receive and
 * Send do not wait; WaitReadable and WaitWritable do, and they release the lock while they wait.
 * Handshake messages that arrive later go through the same Step function as the first handshake.
 */
#include "network/TlsConnection.h"

#include <winsock2.h>
#include <windows.h>
#define SECURITY_WIN32
// The current form of Schannel's credentials (SCH_CREDENTIALS) comes with this.
#define SCHANNEL_USE_BLACKLISTS
#include <subauth.h>
#include <schannel.h>
#include <security.h>
#include <sspi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "network/NetworkPortErrors.h"
#include "network/TcpConnection.h"
#include "network/win/ServerCertificateCheck.h"
#include "network/win/ServerHandshakeWatch.h"
#include "network/win/TlsCertificates.h"
#include "platform/Deadline.h"
#include "platform/win/WinText.h"

namespace quillon {

namespace {

// Schannel checks nothing of the server itself (ServerCertificateCheck does,
// before the connection is handed out) and picks no client certificate of
// its own accord.
constexpr ULONG kContextFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_MANUAL_CRED_VALIDATION |
                                ISC_REQ_USE_SUPPLIED_CREDS;
constexpr DWORD kCredentialFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;
// Protocols to switch off. Naming these and not the wanted ones leaves TLS 1.2 and anything newer
// to the system.
constexpr DWORD kBelowTls12 = SP_PROT_SSL2_CLIENT | SP_PROT_SSL3_CLIENT | SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_1_CLIENT;

constexpr size_t kRecordHeader = 5;
// How long a server that asked for a client certificate has to refuse it
// after the handshake; it does at once.
constexpr int64_t kVerdictMs = 500;
constexpr size_t kReadChunk = 16384;

}  // namespace

struct CTlsConnection::Impl {
    CTcpConnection tcp;
    UniqueCertStore caStore;
    CClientCertificate clientCertificate;
    CredHandle credentials{};
    bool hasCredentials = false;
    CtxtHandle context{};
    bool hasContext = false;
    std::wstring targetName;  // for SNI; empty for an address
    // Filled in after the handshake, since the sizes depend on the cipher that was agreed. Send
    // needs them to lay out a record.
    SecPkgContext_StreamSizes sizes{};

    // One thread may receive while another sends: Schannel's context and
    // these buffers are used under the lock, the waits are not.
    std::mutex lock;
    std::vector<uint8_t> incoming;  // ciphertext not yet decrypted
    std::vector<uint8_t> plain;     // decrypted, not yet taken
    // Bytes before this index have been taken by Receive; moving an index avoids shifting the
    // buffer on every small read. outgoingStart does the same for Flush.
    size_t plainStart = 0;
    std::vector<uint8_t> outgoing;  // ciphertext not yet taken by TCP
    size_t outgoingStart = 0;
    bool tcpOver = false;           // TCP gave its last byte
    bool ended = false;             // after what is held, Receive says -1
    bool renegotiating = false;     // records go to the handshake, not to decryption
    bool askedForCertificate = false;
    bool receivedData = false;
    // Atomic so that IsOpen can read it without the lock, which Connect holds for its whole
    // duration.
    std::atomic<bool> open{false};
    std::atomic<int> lastError{0};

    int Prepare(const TlsOptions& options);
    int AcquireCredentials();
    int Handshake(const std::string& host, const CDeadline& deadline);
    int ReadHandshake(const CDeadline& deadline, CServerHandshakeWatch& watch);
    int RefusalError() const;
    int SendOutgoing(const CDeadline& deadline);
    int VerifyServer(const std::string& host) const;
    int AwaitVerdict(const CDeadline& deadline);
    SECURITY_STATUS Step(bool withInput);
    void KeepExtra(const SecBuffer& buffer);
    void ReadAvailable();
    void DecryptHeld();
    void End(int error);
    bool Flush();
    void SayGoodbye();
    void Release();

    // Whether the connection is open; if not, the error says so.
    bool CheckOpen()
    {
        if (!open)
            lastError = kNetworkPortNotOpen;
        return open;
    }
    // A wait of TCP's, its error kept.
    Ready Waited(Ready ready)
    {
        if (ready == Ready::Failed)
            lastError = tcp.LastError();
        return ready;
    }

    // Reads the big-endian length in the record's header: 0x00 0x40 is 64, so 69 bytes must be
    // held. The header itself must be there before its bytes are looked at.
    bool HasWholeRecord() const
    {
        return incoming.size() >= kRecordHeader &&
               incoming.size() >= kRecordHeader + (static_cast<size_t>(incoming[3]) << 8 | incoming[4]);
    }
    bool HasPlain() const { return plainStart < plain.size(); }
    bool HasOutgoing() const { return outgoingStart < outgoing.size(); }
    // An end counts as readable too, so that the caller goes on to Receive and gets its -1 instead
    // of waiting for bytes that will not come.
    bool IsReadable() const { return HasPlain() || ended || tcpOver || HasWholeRecord(); }
};

// Runs before TCP connects, so a bad file or password is reported without touching the network.
// Without a CA file caStore stays null, which means the system's roots.
int CTlsConnection::Impl::Prepare(const TlsOptions& options)
{
    if (!options.caFile.empty()) {
        const int error = LoadCaFile(options.caFile, caStore);
        if (error != 0)
            return error;
    }
    const int error = clientCertificate.Load(options.certFile, options.keyFile);
    return error != 0 ? error : AcquireCredentials();
}

// The current form of the credentials first (it allows TLS 1.3), the older
// one where the system does not know it yet (before Windows 10 1809; Wine).
int CTlsConnection::Impl::AcquireCredentials()
{
    PCCERT_CONTEXT certificates[] = {clientCertificate.Get()};
    // With a count of 0 Schannel does not look at the array, whose one entry is then null.
    const DWORD count = clientCertificate.Get() != nullptr ? 1 : 0;
    TLS_PARAMETERS parameters{};
    parameters.grbitDisabledProtocols = kBelowTls12;
    SCH_CREDENTIALS current{};
    current.dwVersion = SCH_CREDENTIALS_VERSION;
    current.cCreds = count;
    current.paCred = certificates;
    current.dwFlags = kCredentialFlags;
    current.cTlsParameters = 1;
    current.pTlsParameters = &parameters;
    SCHANNEL_CRED older{};
    older.dwVersion = SCHANNEL_CRED_VERSION;
    older.cCreds = count;
    older.paCred = certificates;
    // This form lists what is allowed, unlike the newer one above, which lists what is not; here
    // that is TLS 1.2 alone.
    older.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
    older.dwFlags = kCredentialFlags;
    // The first form that the system accepts wins. A refusal of the first is not reported, since
    // an older system refuses it as a matter of course.
    for (void* form : {static_cast<void*>(&current), static_cast<void*>(&older)}) {
        if (::AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr,
                                        form, nullptr, nullptr, &credentials, nullptr) == SEC_E_OK) {
            hasCredentials = true;
            return 0;
        }
    }
    // With a client certificate in play its key is taken as the likely cause; without one there is
    // nothing of the user's to blame.
    return count != 0 ? kNetworkPortTlsBadClientCert : kNetworkPortTlsHandshakeFailed;
}

// One call into the handshake: what the server sent (from `incoming`) in,
// what goes back appended to `outgoing`; what was not the handshake's stays
// in `incoming`.
SECURITY_STATUS CTlsConnection::Impl::Step(bool withInput)
{
    SecBuffer input[2] = {};
    input[0].BufferType = SECBUFFER_TOKEN;
    input[0].cbBuffer = static_cast<ULONG>(incoming.size());
    input[0].pvBuffer = incoming.data();
    // An empty slot in which Schannel reports how many bytes at the end of the input it did not
    // use.
    input[1].BufferType = SECBUFFER_EMPTY;
    SecBufferDesc inputDesc{SECBUFFER_VERSION, 2, input};
    SecBuffer output[1] = {};
    output[0].BufferType = SECBUFFER_TOKEN;
    SecBufferDesc outputDesc{SECBUFFER_VERSION, 1, output};
    ULONG attributes = 0;
    // The first call has no context to pass in and receives a new one; later calls must pass that
    // same context.
    const bool first = !hasContext;
    const SECURITY_STATUS status = ::InitializeSecurityContextW(
        &credentials, first ? nullptr : &context, targetName.empty() ? nullptr : targetName.data(), kContextFlags, 0,
        0, withInput ? &inputDesc : nullptr, 0, &context, &outputDesc, &attributes, nullptr);
    // A failed first call leaves no context behind, and Release must not delete one that was never
    // made.
    hasContext = hasContext || (first && !FAILED(status));
    // ISC_REQ_ALLOCATE_MEMORY makes Schannel allocate the answer, so it is copied and then freed
    // here. It is taken whatever the status is, since a failed step may still have an alert for
    // the server.
    if (output[0].pvBuffer != nullptr) {
        const auto* token = static_cast<const uint8_t*>(output[0].pvBuffer);
        outgoing.insert(outgoing.end(), token, token + output[0].cbBuffer);
        ::FreeContextBuffer(output[0].pvBuffer);
    }
    // On an incomplete message nothing has been consumed: `incoming` must stay whole so that the
    // next bytes can be appended to it.
    if (withInput && status != SEC_E_INCOMPLETE_MESSAGE)
        KeepExtra(input[1]);
    return status;
}

// Drops what Schannel consumed and keeps the unused tail. With 500 bytes held and an extra of 120,
// the first 380 go. Without an extra buffer everything was used and `incoming` is emptied.
void CTlsConnection::Impl::KeepExtra(const SecBuffer& buffer)
{
    if (buffer.BufferType == SECBUFFER_EXTRA && buffer.cbBuffer > 0 && buffer.cbBuffer <= incoming.size())
        incoming.erase(incoming.begin(), incoming.end() - buffer.cbBuffer);
    else
        incoming.clear();
}

// Alternates between Step and the network until Schannel reports success. Step's status says what
// comes next: more bytes, another call, or the end.
int CTlsConnection::Impl::Handshake(const std::string& host, const CDeadline& deadline)
{
    targetName = IsIpAddressLiteral(host) ? std::wstring() : WidenUtf8(host);
    CServerHandshakeWatch watch;
    SECURITY_STATUS status = Step(false);
    for (;;) {
        // Sent before the status is looked at: on success the server still needs our last message,
        // and on failure it gets the alert, if there is one.
        const int error = SendOutgoing(deadline);
        if (error != 0)
            return error;
        if (status == SEC_E_OK)
            return 0;
        if (status == SEC_I_INCOMPLETE_CREDENTIALS) {
            // Asked, with nothing to give: on without one, as the server may allow.
            askedForCertificate = true;
            status = Step(true);
            continue;
        }
        // Bytes left over from the last step may already hold the next message. Waiting for the
        // network first could stall until the deadline, because the server may have nothing more
        // to send.
        if (status == SEC_I_CONTINUE_NEEDED && !incoming.empty()) {
            status = Step(true);
            continue;
        }
        // Past this point Schannel wants more input; any other status is a failure.
        if (status != SEC_I_CONTINUE_NEEDED && status != SEC_E_INCOMPLETE_MESSAGE)
            return RefusalError();
        const int readError = ReadHandshake(deadline, watch);
        if (readError != 0)
            return readError;
        status = Step(true);
    }
}

// Waits for one chunk and adds it to `incoming`. The watch sees the same bytes first, so that a
// service that does not speak TLS is recognised before Schannel is given its bytes.
int CTlsConnection::Impl::ReadHandshake(const CDeadline& deadline, CServerHandshakeWatch& watch)
{
    switch (tcp.WaitReadable(deadline, nullptr)) {
    case Ready::Yes:
        break;
    case Ready::Failed:
        return tcp.LastError();
    default:
        // A TLS server answers the hello at once; silence is some other service.
        return watch.HasHeard() ? kNetworkPortConnectTimeout : kNetworkPortTlsNotTls;
    }
    uint8_t chunk[kReadChunk];
    const long count = tcp.Receive(chunk, sizeof chunk);
    if (count < 0) {
        // A server that asked for a certificate and then hangs up has most likely judged the
        // answer, so the error speaks of the certificate.
        if (askedForCertificate || watch.AskedForCertificate())
            return RefusalError();
        // After some TLS bytes the hang-up is a failed handshake; before any byte it is simply
        // TCP's own error.
        return watch.HasHeard() ? kNetworkPortTlsHandshakeFailed : tcp.LastError();
    }
    watch.Take(chunk, static_cast<size_t>(count));
    if (watch.IsNotTls())
        return kNetworkPortTlsNotTls;
    // Kept in the connection because the question matters beyond the handshake, when the watch is
    // gone: in AwaitVerdict and DecryptHeld.
    askedForCertificate = askedForCertificate || watch.AskedForCertificate();
    incoming.insert(incoming.end(), chunk, chunk + count);
    return 0;
}

// What a refused handshake (or a TLS 1.3 server that drops the connection
// right after it) means.
int CTlsConnection::Impl::RefusalError() const
{
    // Without a question the certificate cannot be the reason. With one, the error depends on
    // whether a certificate was there to offer.
    if (!askedForCertificate)
        return kNetworkPortTlsHandshakeFailed;
    return clientCertificate.Get() != nullptr ? kNetworkPortTlsClientCertRefused : kNetworkPortTlsClientCertRequired;
}

// Repeats Flush and a wait until nothing is left. It serves the handshake, where each message must
// be out before an answer can be expected.
int CTlsConnection::Impl::SendOutgoing(const CDeadline& deadline)
{
    for (;;) {
        if (!Flush())
            return lastError;
        if (!HasOutgoing())
            return 0;
        switch (tcp.WaitWritable(deadline, nullptr)) {
        case Ready::Yes:
            break;
        case Ready::Failed:
            return tcp.LastError();
        default:
            return kNetworkPortConnectTimeout;
        }
    }
}

int CTlsConnection::Impl::VerifyServer(const std::string& host) const
{
    const CERT_CONTEXT* server = nullptr;
    if (::QueryContextAttributesW(const_cast<CtxtHandle*>(&context), SECPKG_ATTR_REMOTE_CERT_CONTEXT, &server) !=
            SEC_E_OK ||
        server == nullptr)
        return kNetworkPortTlsBadCertificate;
    // The query hands out a reference that must be freed; the owner keeps the certificate alive
    // during the check and frees it on return.
    const UniqueCertContext owned(server);
    return CheckServerCertificate(server, caStore.get(), host);
}

// A server that asks for a client certificate may judge it after the
// handshake (TLS 1.3; ser2net checks the name in it then): its no is a
// hang-up or an alert. Bytes, or a moment's silence, are a yes.
int CTlsConnection::Impl::AwaitVerdict(const CDeadline& deadline)
{
    // The wait ends at the caller's deadline if that comes first: with 200 ms left it lasts 200
    // ms, not 500.
    const CDeadline moment = CDeadline::Earlier(deadline, CDeadline::In(kVerdictMs));
    if (tcp.WaitReadable(moment, nullptr) != Ready::Yes)
        return 0;
    ReadAvailable();
    DecryptHeld();
    // Data that came with the verdict is already in `plain` and waits there for the first Receive.
    return ended ? lastError.load() : 0;
}

// Gives TCP as much as it takes now. True does not mean that all is sent, only that there was no
// error; callers ask HasOutgoing for the rest. Of 1000 bytes TCP may take 600: outgoingStart is
// then 600, and the next call offers the other 400.
bool CTlsConnection::Impl::Flush()
{
    while (HasOutgoing()) {
        const long count = tcp.Send(outgoing.data() + outgoingStart, outgoing.size() - outgoingStart);
        if (count < 0) {
            lastError = tcp.LastError();
            return false;
        }
        if (count == 0)
            return true;
        outgoingStart += static_cast<size_t>(count);
    }
    outgoing.clear();
    outgoingStart = 0;
    return true;
}

void CTlsConnection::Impl::ReadAvailable()
{
    uint8_t chunk[kReadChunk];
    while (!tcpOver) {
        const long count = tcp.Receive(chunk, sizeof chunk);
        // Only TCP is over here, not the connection: records received before the end are still to
        // be decrypted, and DecryptHeld decides when the end is reached.
        if (count < 0)
            tcpOver = true;
        if (count <= 0)
            return;
        incoming.insert(incoming.end(), chunk, chunk + count);
        // A chunk that was not filled means the socket is most likely empty, which saves a call
        // that would return 0.
        if (static_cast<size_t>(count) < sizeof chunk)
            return;
    }
}

void CTlsConnection::Impl::End(int error)
{
    ended = true;
    lastError = error;
}

// Works through the whole records in `incoming` until they run out or the connection ends. Records
// go to DecryptMessage, or to Step while a handshake message is being taken in.
void CTlsConnection::Impl::DecryptHeld()
{
    while (!ended && HasWholeRecord()) {
        if (renegotiating) {
            const SECURITY_STATUS status = Step(true);
            // Once the handshake is satisfied, the records that follow are decrypted again.
            renegotiating = status == SEC_I_CONTINUE_NEEDED || status == SEC_E_INCOMPLETE_MESSAGE;
            if (FAILED(status) && status != SEC_E_INCOMPLETE_MESSAGE)
                End(status);
            if (status == SEC_E_INCOMPLETE_MESSAGE)
                return;
            continue;
        }
        SecBuffer buffers[4] = {};
        buffers[0].BufferType = SECBUFFER_DATA;
        buffers[0].cbBuffer = static_cast<ULONG>(incoming.size());
        buffers[0].pvBuffer = incoming.data();
        for (int i = 1; i < 4; ++i)
            buffers[i].BufferType = SECBUFFER_EMPTY;
        SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
        const SECURITY_STATUS status = ::DecryptMessage(&context, &desc, 0, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE)
            return;
        if (status == SEC_I_CONTEXT_EXPIRED) {
            End(kNetworkPortClosedByServer);  // the server's close_notify
            return;
        }
        if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) {
            // Before any data has come, a failure after the server's question is taken as its no
            // to the client certificate; later it is an ordinary error.
            End(askedForCertificate && !receivedData ? RefusalError() : status);
            return;
        }
        // Stays empty if no buffer reports unused bytes, and KeepExtra then clears `incoming`.
        SecBuffer extra{};
        // DecryptMessage works in place, so these buffers point into `incoming`. The data must be
        // copied out before KeepExtra erases from it.
        for (const SecBuffer& buffer : buffers) {
            if (buffer.BufferType == SECBUFFER_DATA && buffer.cbBuffer > 0) {
                const auto* data = static_cast<const uint8_t*>(buffer.pvBuffer);
                plain.insert(plain.end(), data, data + buffer.cbBuffer);
                receivedData = true;
            } else if (buffer.BufferType == SECBUFFER_EXTRA) {
                extra = buffer;
            }
        }
        KeepExtra(extra);
        // A message of the handshake after it (TLS 1.3's tickets and key
        // updates): the handshake takes it, and what follows it.
        renegotiating = status == SEC_I_RENEGOTIATE;
        // With a whole record held, the loop's next turn makes this step. Without one the loop
        // would end and the message would stay unhandled, so the step is made here.
        if (renegotiating && !HasWholeRecord()) {
            const SECURITY_STATUS step = Step(true);
            renegotiating = step == SEC_I_CONTINUE_NEEDED || step == SEC_E_INCOMPLETE_MESSAGE;
            if (FAILED(step) && step != SEC_E_INCOMPLETE_MESSAGE)
                End(step);
        }
    }
    // TCP has ended and what is left, if anything, is a broken record: nothing more can be
    // decrypted, so the connection ends here even without a close_notify.
    if (!ended && tcpOver && !HasWholeRecord())
        End(askedForCertificate && !receivedData ? RefusalError() : tcp.LastError());
}

// A polite end (close_notify) when the socket takes it at once.
void CTlsConnection::Impl::SayGoodbye()
{
    // The control token only tells the context to shut down; the following Step, without input,
    // produces the message that goes to the server.
    DWORD type = SCHANNEL_SHUTDOWN;
    SecBuffer token{sizeof type, SECBUFFER_TOKEN, &type};
    SecBufferDesc desc{SECBUFFER_VERSION, 1, &token};
    if (::ApplyControlToken(&context, &desc) != SEC_E_OK)
        return;
    Step(false);  // after what is still on its way
    Flush();
}

// Puts everything back to the state before Connect, except lastError, which is left for the caller
// to read. The caller holds the lock. The context goes before the credentials, and both before the
// client certificate, whose imported key is deleted by its Reset.
void CTlsConnection::Impl::Release()
{
    if (hasContext)
        ::DeleteSecurityContext(&context);
    if (hasCredentials)
        ::FreeCredentialsHandle(&credentials);
    hasContext = false;
    hasCredentials = false;
    tcp.Close();
    clientCertificate.Reset();
    caStore.reset();
    incoming.clear();
    plain.clear();
    plainStart = 0;
    outgoing.clear();
    outgoingStart = 0;
    tcpOver = false;
    ended = false;
    renegotiating = false;
    askedForCertificate = false;
    receivedData = false;
}

CTlsConnection::CTlsConnection() : m_pImpl(std::make_unique<Impl>()) {}

CTlsConnection::~CTlsConnection()
{
    Close();
}

bool CTlsConnection::Connect(const std::string& host, const std::string& service, const TlsOptions& options,
                             const CDeadline& deadline)
{
    // Must come before the lock is taken: Close locks the same mutex, which a thread cannot take
    // twice.
    Close();
    Impl& d = *m_pImpl;
    std::lock_guard<std::mutex> lock(d.lock);
    // Each step runs only if those before it succeeded, so the first error is the one reported.
    // The lock is held throughout, and other calls that need it wait until Connect is done.
    int error = d.Prepare(options);
    if (error == 0 && !d.tcp.Connect(host, service, deadline))
        error = d.tcp.LastError();
    if (error == 0)
        error = d.Handshake(host, deadline);
    if (error == 0)
        error = d.VerifyServer(host);
    if (error == 0 && ::QueryContextAttributesW(&d.context, SECPKG_ATTR_STREAM_SIZES, &d.sizes) != SEC_E_OK)
        error = kNetworkPortTlsHandshakeFailed;
    // Comes after the server has been verified and the sizes are known, because data that arrives
    // meanwhile is decrypted and kept.
    if (error == 0 && d.askedForCertificate)
        error = d.AwaitVerdict(deadline);
    if (error != 0) {
        d.Release();
        d.lastError = error;
        return false;
    }
    d.lastError = 0;
    // Set last: CheckOpen lets no other call through before the server's certificate has passed.
    d.open = true;
    return true;
}

bool CTlsConnection::IsOpen() const
{
    return m_pImpl->open;
}

void CTlsConnection::Close()
{
    Impl& d = *m_pImpl;
    std::lock_guard<std::mutex> lock(d.lock);
    // A goodbye makes sense only while the server still listens; after an end in either direction
    // or a failed Connect there is no one to send it to.
    if (d.open && !d.ended)
        d.SayGoodbye();
    d.open = false;
    d.Release();
}

// Returns decrypted bytes, 0 when there are none yet, or -1 at the end or when the connection is
// not open.
long CTlsConnection::Receive(uint8_t* buffer, size_t length)
{
    Impl& d = *m_pImpl;
    std::lock_guard<std::mutex> lock(d.lock);
    if (!d.CheckOpen())
        return -1;
    // The network is read only when nothing decrypted is left, so a slow caller does not make
    // `plain` grow without end.
    if (!d.HasPlain()) {
        d.ReadAvailable();
        d.DecryptHeld();
        d.Flush();  // what the handshake answered after it
    }
    // Data decrypted before the end is handed out first; -1 follows once it is used up.
    if (!d.HasPlain())
        return d.ended ? -1 : 0;
    // With 100 bytes held and room for 60, this call gives 60 and the next one 40.
    const size_t count = std::min(length, d.plain.size() - d.plainStart);
    std::memcpy(buffer, d.plain.data() + d.plainStart, count);
    d.plainStart += count;
    if (!d.HasPlain()) {
        d.plain.clear();
        d.plainStart = 0;
    }
    return static_cast<long>(count);
}

long CTlsConnection::Send(const uint8_t* data, size_t length)
{
    Impl& d = *m_pImpl;
    std::lock_guard<std::mutex> lock(d.lock);
    if (!d.CheckOpen())
        return -1;
    if (!d.Flush())
        return -1;
    // While part of an earlier record is unsent, nothing new is accepted; 0 tells the caller to
    // wait and offer the same bytes again.
    if (d.HasOutgoing() || length == 0)
        return 0;
    // Once encrypted, the bytes are sent: a record cannot be taken back.
    // What TCP does not take now goes with the next call or wait.
    const size_t count = std::min<size_t>(length, d.sizes.cbMaximumMessage);
    // Header, data and trailer lie in one block, since they are sent as one record. With a header
    // of 5, a trailer of 16 and 100 bytes of data it has 121 bytes; the data starts at 5 and the
    // trailer at 105.
    d.outgoing.assign(d.sizes.cbHeader + count + d.sizes.cbTrailer, 0);
    uint8_t* record = d.outgoing.data();
    std::memcpy(record + d.sizes.cbHeader, data, count);
    SecBuffer buffers[4] = {};
    buffers[0] = {d.sizes.cbHeader, SECBUFFER_STREAM_HEADER, record};
    buffers[1] = {static_cast<ULONG>(count), SECBUFFER_DATA, record + d.sizes.cbHeader};
    buffers[2] = {d.sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, record + d.sizes.cbHeader + count};
    buffers[3] = {0, SECBUFFER_EMPTY, nullptr};
    SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
    const SECURITY_STATUS status = ::EncryptMessage(&d.context, 0, &desc, 0);
    if (status != SEC_E_OK) {
        d.outgoing.clear();
        d.lastError = status;
        return -1;
    }
    // Encryption may need less than the largest trailer; the block is cut to the sizes actually
    // written, or stray zero bytes would follow the record.
    d.outgoing.resize(buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
    d.outgoingStart = 0;
    // The count is returned even if TCP took just part of the record: those bytes now belong to
    // the connection and must not be sent again.
    return d.Flush() ? static_cast<long>(count) : -1;
}

CByteStream::Ready CTlsConnection::WaitReadable(const CDeadline& deadline, CEvent* interrupt)
{
    Impl& d = *m_pImpl;
    for (;;) {
        {
            // The lock covers the look at the buffers and is released before the wait, so another
            // thread can send meanwhile.
            std::lock_guard<std::mutex> lock(d.lock);
            if (!d.CheckOpen())
                return Ready::Failed;
            // Bytes already held must be found here: the socket would not become readable for them
            // again.
            if (d.IsReadable())
                return Ready::Yes;
            if (!d.HasOutgoing())
                break;
        }
        // The end of a record no one else sends: the server may be waiting
        // for it before it answers.
        const Ready ready = d.Waited(d.tcp.WaitWritable(deadline, interrupt));
        if (ready != Ready::Yes)
            return ready;
        std::lock_guard<std::mutex> lock(d.lock);
        if (!d.Flush())
            return Ready::Failed;
    }
    // Yes means that TCP has something, perhaps only part of a record. Receive may then return 0,
    // and the caller waits again.
    return d.Waited(d.tcp.WaitReadable(deadline, interrupt));
}

CByteStream::Ready CTlsConnection::WaitWritable(const CDeadline& deadline, CEvent* interrupt)
{
    Impl& d = *m_pImpl;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(d.lock);
            if (!d.CheckOpen())
                return Ready::Failed;
            if (!d.Flush())
                return Ready::Failed;
        }
        const Ready ready = d.Waited(d.tcp.WaitWritable(deadline, interrupt));
        std::lock_guard<std::mutex> lock(d.lock);
        // A writable socket is not enough: while an old record is partly unsent, Send would return
        // 0, so the loop flushes and waits until it is gone.
        if (ready != Ready::Yes || !d.HasOutgoing())
            return ready;
    }
}

size_t CTlsConnection::UnsentBytes() const
{
    Impl& d = *m_pImpl;
    std::lock_guard<std::mutex> lock(d.lock);
    // Counts encrypted bytes, overhead included: 1000 held with 600 already taken leaves 400, plus
    // whatever TCP reports.
    return d.outgoing.size() - d.outgoingStart + d.tcp.UnsentBytes();
}

int CTlsConnection::LastError() const
{
    return m_pImpl->lastError;
}

}  // namespace quillon
