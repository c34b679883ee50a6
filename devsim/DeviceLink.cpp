/*
 * Moves bytes between the pseudo-terminal master and the simulated device. Reads go through Fill,
 * WaitReady and ReadAvailable into m_pending, where bytes wait with their arrival times until
 * Receive takes them and tells the pacer. Waits also watch the signal descriptor and throw
 * SimStopped, so callers need no stop checks of their own.
 */
#include "devsim/DeviceLink.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "devsim/PtyPair.h"
#include "devsim/SignalWatch.h"
#include "devsim/SystemError.h"
#include "platform/Clock.h"

namespace quillon {

CDeviceLink::CDeviceLink(CPtyPair& pty, CSignalWatch& signals, int64_t endNs, bool bPace)
    : m_pty(pty), m_signals(signals), m_nEndNs(endNs), m_pacer(bPace)
{
}

std::optional<ReceivedByte> CDeviceLink::Receive(int64_t untilNs)
{
    if (!Fill(1, untilNs)) {
        return std::nullopt;
    }
    const ReceivedByte received = m_pending.front();
    m_pending.pop_front();
    m_pacer.TakeIn(received.m_nArrivalNs);
    return received;
}

ReceivedByte CDeviceLink::Receive()
{
    return *Receive(m_nEndNs);
}

std::optional<std::vector<uint8_t>> CDeviceLink::Peek(size_t count, int64_t untilNs)
{
    // The bytes stay queued and the pacer is not told, so peeking does not move the device's
    // clock. After a timeout, whatever did arrive is still there for Receive.
    if (!Fill(count, untilNs)) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        bytes.push_back(m_pending[i].m_byte);
    }
    return bytes;
}

void CDeviceLink::Send(uint8_t byte)
{
    m_pacer.BeforeSend();
    Write(byte);
}

void CDeviceLink::Echo(uint8_t byte)
{
    m_pacer.AwaitTakenIn();
    Write(byte);
}

void CDeviceLink::Write(uint8_t byte)
{
    for (;;) {
        const ssize_t written = ::write(m_pty.Master(), &byte, 1);
        if (written == 1) {
            return;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            ThrowSystemError("writing to the pseudo-terminal");
        }
        // Nobody is reading the slave and its queue is full: wait for room.
        WaitReady(POLLOUT, m_nEndNs);
    }
}

void CDeviceLink::Pause(int64_t untilNs)
{
    // Reading during the pause gives bytes their true arrival time and line settings, instead of
    // those at the end of the pause.
    while (WaitReady(POLLIN, untilNs)) {
        ReadAvailable();
    }
}

LineSettings CDeviceLink::Line()
{
    if (!m_line && m_pty.IsOpen()) {
        m_line = ReadLineSettings(m_pty.Slave());
    }
    return m_line.value_or(LineSettings {});
}

void CDeviceLink::Hangup()
{
    // Called for its side effect: it caches the settings while the slave is still open, so Line
    // can report them after the hang-up.
    Line();
    m_pacer.AwaitTakenIn();
    m_pty.Hangup();
}

bool CDeviceLink::Fill(size_t count, int64_t untilNs)
{
    while (m_pending.size() < count) {
        if (!WaitReady(POLLIN, untilNs)) {
            return false;
        }
        ReadAvailable();
    }
    return true;
}

// Waits for the master to become ready for events; false when untilNs passed.
bool CDeviceLink::WaitReady(short events, int64_t untilNs)
{
    for (;;) {
        const int64_t now = MonotonicNanoseconds();
        if (now >= m_nEndNs) {
            throw SimStopped {SimStopped::Reason::Timeout, 0};
        }
        // A time already past becomes a zero wait, which still polls once and so finds bytes that
        // are already there.
        const int64_t waitNs = std::max<int64_t>(0, std::min(untilNs, m_nEndNs) - now);
        struct pollfd fds[2] = {{m_pty.Master(), events, 0}, {m_signals.Fd(), POLLIN, 0}};
        const struct timespec timeout {static_cast<time_t>(waitNs / 1000000000LL), static_cast<long>(waitNs % 1000000000LL)};
        const int ready = ::ppoll(fds, 2, &timeout, nullptr);
        if (ready < 0 && errno != EINTR) {
            ThrowSystemError("waiting on the pseudo-terminal");
        }
        // Signals are looked at before the master, so a steady stream of bytes cannot hold off a
        // stop.
        if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
            if (const int signal = m_signals.TakeSignal()) {
                throw SimStopped {SimStopped::Reason::Signal, signal};
            }
        }
        // Any event counts, including an error or hang-up, which the read or write that follows
        // then reports.
        if (ready > 0 && fds[0].revents != 0) {
            return true;
        }
        if (ready == 0 && untilNs <= m_nEndNs) {
            return false;
        }
    }
}

void CDeviceLink::ReadAvailable()
{
    uint8_t buffer[256];
    const ssize_t count = ::read(m_pty.Master(), buffer, sizeof buffer);
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (count <= 0) {
        ThrowSystemError("reading from the pseudo-terminal");
    }
    const int64_t arrival = MonotonicNanoseconds();
    // Settings are read with every burst: the loader may change the rate between exchanges.
    m_line = ReadLineSettings(m_pty.Slave());
    m_pacer.SetCharacterTime(CharacterNanoseconds(*m_line));
    // Bytes of one burst share a single arrival time; the pacer has the character time to account
    // for their duration on the line.
    for (ssize_t i = 0; i < count; ++i) {
        m_pending.push_back({buffer[i], arrival});
    }
}

}  // namespace quillon
