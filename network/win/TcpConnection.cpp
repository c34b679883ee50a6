/*
 * Opens a non-blocking TCP socket to the first address of a host that accepts, then moves bytes
 * without ever waiting in Receive or Send. Both return a count, 0 when the socket would block, or
 * -1 with the reason in LastError. Waiting is a separate step: WaitReadable and WaitWritable poll
 * the socket until it is ready, the deadline passes or an event interrupts. A caller therefore
 * alternates between trying and waiting.
 */
#include "network/TcpConnection.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "network/NetworkPortAddress.h"
#include "platform/Deadline.h"
#include "platform/Event.h"

namespace quillon {

namespace {

// How long a wait looks at the socket before it looks at the interrupting
// event again: a socket and an event cannot be waited for in one call without
// tying the socket to one event for all its waiters.
constexpr int kSliceMs = 10;

// Winsock is started once for the process and left to its end.
bool StartWinsock()
{
    // A function-local static is initialised once even when several threads connect at the same
    // time. A failed start is remembered too and is not tried again.
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

int PollFor(SOCKET socket, SHORT events, int timeoutMs)
{
    WSAPOLLFD wanted{};
    wanted.fd = socket;
    wanted.events = events;
    return ::WSAPoll(&wanted, 1, timeoutMs);
}

}  // namespace

struct CTcpConnection::Impl {
    SOCKET socket = INVALID_SOCKET;
    // Atomic because a wait in one thread may store an error while another thread reads or stores
    // one.
    std::atomic<int> lastError{0};

    bool Fail(int error)
    {
        lastError = error;
        return false;
    }
};

CTcpConnection::CTcpConnection() : m_pImpl(std::make_unique<Impl>()) {}

CTcpConnection::~CTcpConnection()
{
    Close();
}

bool CTcpConnection::Connect(const std::string& host, const std::string& service, const CDeadline& deadline)
{
    // A connection still open is dropped first, so the loop below starts with an invalid socket,
    // which is its condition for going on.
    Close();
    if (!StartWinsock())
        return m_pImpl->Fail(::WSAGetLastError());
    addrinfo hints{};
    // Both IPv4 and IPv6 addresses are wanted. With AI_NUMERICSERV the service must be a port
    // number: "8080" works, while "http" fails as kNetworkPortNameUnknown.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0)
        return m_pImpl->Fail(kNetworkPortNameUnknown);
    // Each failed address overwrites this, so the caller hears about the last one tried.
    int error = kNetworkPortNameUnknown;
    for (const addrinfo* address = found; address != nullptr && m_pImpl->socket == INVALID_SOCKET;
         address = address->ai_next) {
        SOCKET candidate = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
        if (candidate == INVALID_SOCKET) {
            error = ::WSAGetLastError();
            continue;
        }
        // Set before connect, which then returns at once with WSAEWOULDBLOCK and leaves the
        // waiting to PollFor, where the deadline limits it. All addresses share that one deadline.
        u_long nonBlocking = 1;
        ::ioctlsocket(candidate, FIONBIO, &nonBlocking);
        bool connected = ::connect(candidate, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0;
        if (!connected && ::WSAGetLastError() == WSAEWOULDBLOCK) {
            const int ready = PollFor(candidate, POLLWRNORM, static_cast<int>(std::min<int64_t>(deadline.RemainingMs(), 1 << 30)));
            // The end of the poll does not say how the attempt went; SO_ERROR does: 0 for
            // connected, or a code such as WSAECONNREFUSED.
            int result = 0;
            int length = sizeof result;
            ::getsockopt(candidate, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&result), &length);
            connected = ready > 0 && result == 0;
            error = ready == 0 ? kNetworkPortConnectTimeout : result != 0 ? result : ::WSAGetLastError();
        } else if (!connected) {
            error = ::WSAGetLastError();
        }
        if (!connected) {
            ::closesocket(candidate);
            continue;
        }
        // Without TCP_NODELAY a small write could be held back until earlier data is acknowledged.
        // Keep-alive probes let an idle connection notice a peer that has vanished.
        const BOOL on = TRUE;
        ::setsockopt(candidate, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        ::setsockopt(candidate, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
        m_pImpl->socket = candidate;
    }
    ::freeaddrinfo(found);
    if (m_pImpl->socket == INVALID_SOCKET)
        return m_pImpl->Fail(error);
    m_pImpl->lastError = 0;
    return true;
}

bool CTcpConnection::IsOpen() const
{
    return m_pImpl->socket != INVALID_SOCKET;
}

void CTcpConnection::Close()
{
    if (m_pImpl->socket != INVALID_SOCKET)
        ::closesocket(m_pImpl->socket);
    // Marks the socket as gone, so a second Close does not close a handle that Windows may have
    // given out again.
    m_pImpl->socket = INVALID_SOCKET;
}

long CTcpConnection::Receive(uint8_t* buffer, size_t length)
{
    // recv takes an int, so one call asks for at most 1 << 20 bytes, 1048576; a larger buffer is
    // filled over several calls.
    const int n = ::recv(m_pImpl->socket, reinterpret_cast<char*>(buffer), static_cast<int>(std::min<size_t>(length, 1 << 20)), 0);
    if (n > 0)
        return n;
    if (n == 0) {
        m_pImpl->lastError = kNetworkPortClosedByServer;
        return -1;
    }
    const int error = ::WSAGetLastError();
    if (error == WSAEWOULDBLOCK)
        return 0;
    m_pImpl->lastError = error;
    return -1;
}

long CTcpConnection::Send(const uint8_t* data, size_t length)
{
    // The socket may take fewer bytes than offered, and the caller must send the rest again from
    // the returned count on.
    const int n = ::send(m_pImpl->socket, reinterpret_cast<const char*>(data), static_cast<int>(std::min<size_t>(length, 1 << 20)), 0);
    if (n >= 0)
        return n;
    const int error = ::WSAGetLastError();
    if (error == WSAEWOULDBLOCK)
        return 0;
    m_pImpl->lastError = error;
    return -1;
}

namespace {

// Polls in slices until something decides the wait. With an event and 25 ms left the slices are
// 10, 10 and 5 ms; without an event one slice may last the whole time left.
CTcpConnection::Ready WaitFor(SOCKET socket, SHORT events, const CDeadline& deadline, CEvent* interrupt,
                              std::atomic<int>& lastError)
{
    for (;;) {
        // A wait without a deadline still comes back to look at the event.
        const int64_t left = deadline.IsNever() ? INT64_MAX : deadline.RemainingMs();
        const int slice = static_cast<int>(std::min<int64_t>(left, interrupt != nullptr ? kSliceMs : 1 << 30));
        const int ready = PollFor(socket, events, slice);
        if (ready < 0) {
            lastError = ::WSAGetLastError();
            return CTcpConnection::Ready::Failed;
        }
        // Readiness is looked at before the event and the deadline, so a ready socket wins over
        // both, and even a passed deadline gets one poll. An error or hang-up also counts as
        // ready; the next Receive or Send reports it.
        if (ready > 0)
            return CTcpConnection::Ready::Yes;
        if (interrupt != nullptr && interrupt->Wait(0) == WaitResult::Object0)
            return CTcpConnection::Ready::Interrupted;
        if (deadline.HasPassed())
            return CTcpConnection::Ready::Timeout;
    }
}

}  // namespace

CTcpConnection::Ready CTcpConnection::WaitReadable(const CDeadline& deadline, CEvent* interrupt)
{
    return WaitFor(m_pImpl->socket, POLLRDNORM, deadline, interrupt, m_pImpl->lastError);
}

CTcpConnection::Ready CTcpConnection::WaitWritable(const CDeadline& deadline, CEvent* interrupt)
{
    return WaitFor(m_pImpl->socket, POLLWRNORM, deadline, interrupt, m_pImpl->lastError);
}

size_t CTcpConnection::UnsentBytes() const
{
    return 0;  // Winsock does not tell
}

int CTcpConnection::LastError() const
{
    return m_pImpl->lastError;
}

}  // namespace quillon
