/*
 * Plays the device end of an RFC 2217 serial line over Telnet on a loopback port, with answers and
 * refusals chosen by the test. One background thread polls for the stop event, new connections and
 * client bytes, and feeds the bytes to a Telnet state machine that records data and commands in
 * m_seen and answers as m_rules say. Meanwhile the test's threads send bytes, wait for a condition
 * on the record or copy it. m_lock covers the record and the sending, and m_changed wakes the
 * waiters.
 */
#include "tests/support/ScriptedDeviceServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "network/TelnetComPort.h"

namespace quillon::test {

using namespace telnet;

namespace {
constexpr uint8_t kCr = 0x0D;
}  // namespace

// An empty optional makes Answer send nothing, whereas an empty value would still go out as a
// reply.
std::optional<CScriptedDeviceServer::Bytes> CScriptedDeviceServer::EchoValue(uint8_t command, const Bytes& value)
{
    if (command == comport::kSignature)
        return std::nullopt;
    return value;
}

// A lone IAC would start a command, so it is doubled; outside binary mode a carriage return is
// followed by NUL. FF 0D becomes FF FF 0D 00, or FF FF 0D in binary mode.
CScriptedDeviceServer::Bytes CScriptedDeviceServer::Escaped(const Bytes& data, bool bBinary)
{
    Bytes wire;
    for (const uint8_t byte : data) {
        wire.push_back(byte);
        if (byte == kIac)
            wire.push_back(kIac);
        else if (byte == kCr && !bBinary)
            wire.push_back(0);
    }
    return wire;
}

CScriptedDeviceServer::Bytes CScriptedDeviceServer::ComPortCommand(uint8_t command, const Bytes& value)
{
    Bytes wire = {kIac, kSb, kOptComPort, command};
    // Only the value is escaped: the IACs of the frame must stay single to be read as commands.
    const Bytes escaped = Escaped(value);
    wire.insert(wire.end(), escaped.begin(), escaped.end());
    wire.insert(wire.end(), {kIac, kSe});
    return wire;
}

UniqueFd CScriptedDeviceServer::Listen(Family family, int backlog, int& port)
{
    // The port stays 0, so the system picks a free one at bind; getsockname then writes it into
    // the same structure, from which it is read below. On failure the caller's port is left
    // untouched.
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_addr = in6addr_loopback;
    const bool bV4 = family == Family::Ipv4;
    sockaddr* address = bV4 ? reinterpret_cast<sockaddr*>(&v4) : reinterpret_cast<sockaddr*>(&v6);
    socklen_t length = bV4 ? sizeof v4 : sizeof v6;
    UniqueFd fd(::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.IsValid() || ::bind(fd.Get(), address, length) != 0 || ::listen(fd.Get(), backlog) != 0 ||
        ::getsockname(fd.Get(), address, &length) != 0)
        return UniqueFd();
    port = ntohs(bV4 ? v4.sin_port : v6.sin6_port);
    return fd;
}

CScriptedDeviceServer::CScriptedDeviceServer() : CScriptedDeviceServer(Rules{}) {}

CScriptedDeviceServer::CScriptedDeviceServer(Rules rules, Family family)
    : m_rules(std::move(rules)), m_family(family), m_listener(Listen(family, 8, m_port))
{
    // Thrown before the thread starts, because destroying a joinable std::thread while unwinding
    // would terminate the process.
    if (!m_listener.IsValid())
        throw std::runtime_error("cannot listen on the loopback address");
    m_thread = std::thread([this] { Run(); });
}

CScriptedDeviceServer::~CScriptedDeviceServer()
{
    // The poll in Run has no timeout, so without this event the join could wait forever.
    m_stop.Set();
    m_thread.join();
}

std::string CScriptedDeviceServer::Url() const
{
    // An IPv6 address needs brackets to keep its colons apart from the one before the port.
    return std::string("rfc2217://") + (m_family == Family::Ipv4 ? "127.0.0.1" : "[::1]") + ":" +
           std::to_string(m_port);
}

void CScriptedDeviceServer::Run()
{
    for (;;) {
        // Only this thread replaces the client, so it reads it unlocked.
        pollfd fds[] = {{m_stop.Descriptor(), POLLIN, 0}, {m_listener.Get(), POLLIN, 0}, {m_client.Get(), POLLIN, 0}};
        // revents starts at 0 on each pass, so an interrupted poll falls through the checks below
        // and polls again.
        if (::poll(fds, 3, -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents != 0)
            return;
        // After Accept the third entry describes the replaced client, so it is not acted on in the
        // same pass.
        if (fds[1].revents != 0)
            Accept();
        else if (fds[2].revents != 0)
            TakeFromClient();
    }
}

void CScriptedDeviceServer::Accept()
{
    UniqueFd client(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client.IsValid())
        return;
    const int on = 1;
    ::setsockopt(client.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard<std::mutex> lock(m_lock);
    m_client = std::move(client);
    // Only the connection count carries over. The parser restarts as well, since the previous
    // client may have stopped in the middle of a command.
    m_seen = Seen{m_seen.connections + 1, {}, {}, {}, false};
    m_state = State::Data;
    m_changed.notify_all();
}

void CScriptedDeviceServer::TakeFromClient()
{
    uint8_t buffer[4096];
    // MSG_DONTWAIT keeps this thread from blocking here, where the stop event could not reach it.
    const ssize_t count = ::recv(m_client.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    // Zero is the client's orderly end, a negative count a failed connection. bClosed is set only
    // here, not when the hangUpAt rule closes the socket.
    if (count <= 0) {
        m_client.Close();
        m_seen.bClosed = true;
    }
    for (ssize_t i = 0; i < count; ++i)
        Take(buffer[i]);
    m_changed.notify_all();
}

// One byte of the client's stream; the caller holds m_lock.
void CScriptedDeviceServer::Take(uint8_t byte)
{
    // The state outlives the call, so a command may be split anywhere between two reads.
    switch (m_state) {
    // The carriage return itself is already recorded and its NUL is dropped: 41 0D 00 42 is kept
    // as 41 0D 42. Any other byte is a fault but is still handled as data.
    case State::Cr:
        m_state = State::Data;
        if (byte == 0)
            break;
        Fault("carriage return without NUL");
        [[fallthrough]];
    case State::Data:
        if (byte == kIac)
            m_state = State::Iac;
        else
            m_seen.data.push_back(byte);
        if (byte == kCr && !m_rules.bBinary)
            m_state = State::Cr;
        break;
    case State::Iac:
        m_state = State::Data;
        m_pending = Command{byte, 0, {}};
        // A doubled IAC is one data byte FF; the range from kWill to kDont holds the four
        // negotiation verbs, which are followed by an option byte.
        if (byte == kIac)
            m_seen.data.push_back(byte);
        else if (byte >= kWill && byte <= kDont)
            m_state = State::Verb;
        else if (byte == kSb)
            m_state = State::Sub;
        else
            Fault("IAC " + std::to_string(byte));
        break;
    case State::Verb:
        m_pending.option = byte;
        m_seen.commands.push_back(m_pending);
        Answer(m_pending);
        m_state = State::Data;
        break;
    case State::Sub:
        if (byte == kIac)
            m_state = State::SubIac;
        else
            m_pending.value.push_back(byte);
        break;
    case State::SubIac:
        m_state = State::Sub;
        // Inside a subnegotiation a doubled IAC is again one value byte. Otherwise only SE may
        // follow, and at least the option byte must have been collected.
        if (byte == kIac) {
            m_pending.value.push_back(byte);
        } else if (byte != kSe || m_pending.value.empty()) {
            Fault("subnegotiation ended by " + std::to_string(byte));
            m_state = State::Data;
        } else {
            // The option was collected as the first value byte; once it is removed, the value
            // begins with the command code that Answer looks at.
            m_pending.option = m_pending.value.front();
            m_pending.value.erase(m_pending.value.begin());
            m_seen.commands.push_back(m_pending);
            Answer(m_pending);
            m_state = State::Data;
        }
        break;
    }
}

void CScriptedDeviceServer::Fault(const std::string& what)
{
    // The first fault is kept, since later ones may merely follow from it.
    if (m_seen.fault.empty())
        m_seen.fault = what;
}

// Everything the client offers or asks for is taken, except as the rules say
// for the COM-PORT-OPTION and BINARY; the client's refusals need no answer.
void CScriptedDeviceServer::Answer(const Command& command)
{
    if (command.verb == kSb) {
        if (command.option != kOptComPort || command.value.empty()) {
            Fault("subnegotiation of option " + std::to_string(command.option));
            return;
        }
        const uint8_t which = command.value.front();
        // The command is already recorded at this point, so a test can see what led to the
        // hang-up.
        if (m_rules.hangUpAt == which) {
            m_client.Close();
            return;
        }
        const Bytes value(command.value.begin() + 1, command.value.end());
        if (const std::optional<Bytes> answer = m_rules.answer(which, value))
            SendLocked(ComPortCommand(static_cast<uint8_t>(which + comport::kServerReply), *answer));
        return;
    }
    if (command.verb == kWill && command.option == kOptComPort) {
        switch (m_rules.comPort) {
        case ComPortAnswer::Do:
            return SendLocked({kIac, kDo, kOptComPort});
        case ComPortAnswer::Dont:
            return SendLocked({kIac, kDont, kOptComPort});
        case ComPortAnswer::WontAndDont:
            return SendLocked({kIac, kWont, kOptComPort, kIac, kDont, kOptComPort});
        case ComPortAnswer::Silent:
            return;
        }
    }
    // Only BINARY can be refused here. The comPort rule governs the client's WILL alone; its DO
    // for that option is accepted.
    const bool bTaken = command.option != kOptBinary || m_rules.bBinary;
    if (command.verb == kWill)
        SendLocked({kIac, bTaken ? kDo : kDont, command.option});
    else if (command.verb == kDo)
        SendLocked({kIac, bTaken ? kWill : kWont, command.option});
}

// The caller holds m_lock. A client that has gone takes nothing.
void CScriptedDeviceServer::SendLocked(const Bytes& bytes)
{
    size_t sent = 0;
    while (m_client.IsValid() && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process. The loop continues after partial sends.
        const ssize_t count = ::send(m_client.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno != EINTR)
            return;
        sent += count > 0 ? static_cast<size_t>(count) : 0;
    }
}

// The piece size must be above 0 for the loop to advance: 5 bytes in pieces of 2 go out as 2, 2
// and 1. True means a client was held at each piece, not that it received the bytes.
bool CScriptedDeviceServer::Send(const Bytes& bytes, size_t piece)
{
    for (size_t at = 0; at < bytes.size(); at += piece) {
        // The pause comes before the lock is taken, so the server thread can work between pieces.
        if (at > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_client.IsValid())
            return false;
        const size_t end = bytes.size() - at > piece ? at + piece : bytes.size();
        SendLocked(Bytes(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(end)));
    }
    return true;
}

bool CScriptedDeviceServer::WaitUntil(const std::function<bool(const Seen&)>& done, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The condition runs with m_lock held, so it must not call Send or Snapshot, which lock it
    // too. At the timeout its last result is returned.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_seen); });
}

CScriptedDeviceServer::Seen CScriptedDeviceServer::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The copy is made under the lock, so the caller can examine it while the server thread goes
    // on recording.
    return m_seen;
}

}  // namespace quillon::test
