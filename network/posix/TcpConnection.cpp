/*
 * Opens a non-blocking socket and moves bytes through it, with all waiting done in poll rather
 * than in the transfers. Receive and Send return at once: a positive count is progress, 0 means
 * not now, and -1 means failure with the reason in LastError. After a 0 the caller waits with
 * WaitReadable or WaitWritable and tries again. Receive, Send and WaitReadable share a flag that
 * tells whether received data still awaits an acknowledgement.
 */
#include "network/TcpConnection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>

#include "network/NetworkPortAddress.h"
#include "platform/Deadline.h"
#include "platform/Event.h"
#include "platform/posix/PollUntil.h"
#include "platform/UniqueFd.h"

namespace quillon {

// The error and the flag are atomic because one thread may read while another writes. The
// descriptor is a plain member, so Connect and Close must not run beside other calls.
struct CTcpConnection::Impl {
    UniqueFd fd;
    std::atomic<int> lastError{0};
    // Data has come in and no segment of ours has acknowledged it yet.
    std::atomic<bool> ackOwed{false};

    bool Fail(int error)
    {
        lastError = error;
        return false;
    }
};

namespace {

// A connection that goes quiet without a word (a cable pulled, a server
// switched off) is noticed within about 11 s instead of the system's hours.
void WatchForSilentLoss(int fd)
{
    const int on = 1;
    // 5 s of quiet plus 3 probes 2 s apart make up the 11 s.
    const int idleSeconds = 5;
    const int intervalSeconds = 2;
    const int probes = 3;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalSeconds, sizeof intervalSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

// One address: the connected socket, or none with `error` set.
UniqueFd ConnectTo(const addrinfo& address, const CDeadline& deadline, int& error)
{
    // Non-blocking from the start, so connect returns at once and the deadline governs the wait.
    UniqueFd fd(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol));
    if (!fd.IsValid()) {
        error = errno;
        return fd;
    }
    if (::connect(fd.Get(), address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            error = errno;
            return UniqueFd();
        }
        pollfd wanted{fd.Get(), POLLOUT, 0};
        const int ready = PollUntil(&wanted, 1, deadline);
        if (ready <= 0) {
            error = ready == 0 ? kNetworkPortConnectTimeout : errno;
            return UniqueFd();
        }
        // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
        int result = 0;
        socklen_t length = sizeof result;
        if (::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &result, &length) != 0 || result != 0) {
            error = result != 0 ? result : errno;
            return UniqueFd();
        }
    }
    WatchForSilentLoss(fd.Get());
    return fd;
}

}  // namespace

CTcpConnection::CTcpConnection() : m_pImpl(std::make_unique<Impl>()) {}

// Defined here because unique_ptr can delete Impl only where its type is complete.
CTcpConnection::~CTcpConnection() = default;

bool CTcpConnection::Connect(const std::string& host, const std::string& service, const CDeadline& deadline)
{
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (resolved != 0)
        return m_pImpl->Fail(resolved == EAI_SYSTEM ? errno : kNetworkPortNameUnknown);
    // Each failed address overwrites this, so the caller gets the error of the last one tried. The
    // addresses share one deadline: time spent on one is gone for the next.
    int error = kNetworkPortNameUnknown;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        UniqueFd fd = ConnectTo(*address, deadline, error);
        if (fd.IsValid()) {
            m_pImpl->fd = std::move(fd);
            break;
        }
    }
    ::freeaddrinfo(found);
    if (!m_pImpl->fd.IsValid())
        return m_pImpl->Fail(error);
    m_pImpl->lastError = 0;
    return true;
}

bool CTcpConnection::IsOpen() const
{
    return m_pImpl->fd.IsValid();
}

void CTcpConnection::Close()
{
    m_pImpl->fd.Close();
}

long CTcpConnection::Receive(uint8_t* buffer, size_t length)
{
    for (;;) {
        // `length` must not be 0: recv would then return 0 as well, which is taken below as the
        // server's close.
        const ssize_t n = ::recv(m_pImpl->fd.Get(), buffer, length, 0);
        if (n > 0) {
            m_pImpl->ackOwed = true;
            return static_cast<long>(n);
        }
        // The end of the stream becomes -1, because 0 from this method means that nothing has
        // arrived yet.
        if (n == 0) {
            m_pImpl->lastError = kNetworkPortClosedByServer;
            return -1;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR) {
            m_pImpl->lastError = errno;
            return -1;
        }
    }
}

long CTcpConnection::Send(const uint8_t* data, size_t length)
{
    for (;;) {
        // May take only part of the data, and the caller sends the rest. Without MSG_NOSIGNAL, a
        // connection closed by the peer would raise SIGPIPE, which ends the process by default.
        const ssize_t n = ::send(m_pImpl->fd.Get(), data, length, MSG_NOSIGNAL);
        // Outgoing data carries the acknowledgement with it, so WaitReadable need not force one.
        if (n > 0)
            m_pImpl->ackOwed = false;
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR) {
            m_pImpl->lastError = errno;
            return -1;
        }
    }
}

namespace {

CTcpConnection::Ready WaitFor(int fd, short events, const CDeadline& deadline, CEvent* interrupt, std::atomic<int>& lastError)
{
    for (;;) {
        pollfd fds[2];
        const int ready = PollUntil(fds, WatchedDescriptors(fds, fd, events, interrupt), deadline);
        if (ready < 0) {
            lastError = errno;
            return CTcpConnection::Ready::Failed;
        }
        if (ready == 0)
            return CTcpConnection::Ready::Timeout;
        // The socket is looked at before the interrupt, so when both are ready the data wins and
        // the event stays unclaimed.
        if (fds[0].revents != 0)
            return CTcpConnection::Ready::Yes;  // an error or the end shows in the next call
        // If the claim fails, the loop waits again under the same deadline, so a lost claim does
        // not extend the wait.
        if (interrupt->Claim())
            return CTcpConnection::Ready::Interrupted;
    }
}

}  // namespace

CTcpConnection::Ready CTcpConnection::WaitReadable(const CDeadline& deadline, CEvent* interrupt)
{
    // Waiting with nothing to send: acknowledge now rather than after the
    // delayed-ACK timer. A server that keeps Nagle's delay (ser2net does by
    // default) holds its next small segment, such as a final status byte
    // right after an answer, until our acknowledgement: 40 ms each time.
    if (m_pImpl->ackOwed.exchange(false)) {
        // Linux does not keep TCP_QUICKACK set for good, so it is renewed after new data; the
        // exchange above spares the call when none came.
        const int on = 1;
        ::setsockopt(m_pImpl->fd.Get(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }
    return WaitFor(m_pImpl->fd.Get(), POLLIN, deadline, interrupt, m_pImpl->lastError);
}

CTcpConnection::Ready CTcpConnection::WaitWritable(const CDeadline& deadline, CEvent* interrupt)
{
    return WaitFor(m_pImpl->fd.Get(), POLLOUT, deadline, interrupt, m_pImpl->lastError);
}

size_t CTcpConnection::UnsentBytes() const
{
    // On Linux this counts bytes the peer has not acknowledged, including those already sent. A
    // closed socket or a failed query reads as 0.
    int count = 0;
    if (!IsOpen() || ::ioctl(m_pImpl->fd.Get(), TIOCOUTQ, &count) != 0 || count < 0)
        return 0;
    return static_cast<size_t>(count);
}

int CTcpConnection::LastError() const
{
    // Holds the last failure, even after Close; a successful Connect resets it, but a successful
    // transfer does not.
    return m_pImpl->lastError;
}

}  // namespace quillon
