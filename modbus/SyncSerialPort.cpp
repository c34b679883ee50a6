/*
 * Drives a serial device through a non-blocking descriptor, leaving all waiting to poll(). Open
 * works on a local descriptor and hands it to m_fd only once the line is set, so a failed Open
 * leaves the port closed. Read asks ReadWait how long it may wait, has WaitForInput poll that
 * long, then takes what has come; m_lastByteMs carries the time of the last byte over to the next
 * Read. Open, Read and Write report failed system calls through Fail, which sets the text of
 * LastError.
 */
#include "modbus/SyncSerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>

namespace quillon {

namespace {

// The steady clock keeps deadlines in place when the system time is set.
int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Clears TIOCEXCL again unless the open went through: on a pseudo-terminal the
// flag outlives our descriptor and would lock out a later non-root open.
class ExclusiveFlag {
public:
    explicit ExclusiveFlag(int fd) : m_fd(fd) {}
    ~ExclusiveFlag()
    {
        if (!m_bKeep) {
            ::ioctl(m_fd, TIOCNXCL);
        }
    }
    ExclusiveFlag(const ExclusiveFlag&) = delete;
    ExclusiveFlag& operator=(const ExclusiveFlag&) = delete;
    void Keep() { m_bKeep = true; }

private:
    int m_fd;
    bool m_bKeep = false;
};

// -1 waits without end; otherwise at least the given milliseconds.
int PollTimeout(int64_t ms)
{
    // A longer wait is cut to 2^30 ms, about 12 days, so that the cast fits an int; Read and Write
    // then work out what is left and poll again.
    return ms < 0 ? -1 : static_cast<int>(std::min<int64_t>(ms, 1 << 30));
}

}  // namespace

CSyncSerialPort::~CSyncSerialPort()
{
    Close();
}

// Returns false in every case, so a caller can return its result directly. EACCES adds a hint to
// the system's text, while EWOULDBLOCK, which flock gives for a lock held elsewhere, replaces it.
bool CSyncSerialPort::Fail(const std::string& what, int err)
{
    m_strLastError = what + ": " + std::strerror(err);
    if (err == EACCES) {
        m_strLastError += " (is the user in the dialout group?)";
    } else if (err == EWOULDBLOCK) {
        m_strLastError = what + ": the port is in use by another program";
    }
    return false;
}

bool CSyncSerialPort::Open(const std::string& devicePath, const SerialLineSettings& settings)
{
    // Our own lock from an earlier Open would refuse a second one on the same device. The old port
    // is given up even if the new open fails.
    Close();
    // O_NONBLOCK keeps open() from waiting for a carrier and stays set for the later reads and
    // writes; O_NOCTTY keeps the device from becoming the controlling terminal.
    UniqueFd fd(::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsValid()) {
        return Fail("cannot open " + devicePath, errno);
    }
    // The lock is advisory and stops only programs that also take it; TIOCEXCL below makes other
    // non-root opens fail.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        return Fail("cannot lock " + devicePath, errno);
    }
    if (::ioctl(fd.Get(), TIOCEXCL) != 0) {
        return Fail("cannot claim " + devicePath, errno);
    }
    // Declared after fd, so on an early return it is destroyed first, while the descriptor is
    // still open for the ioctl.
    ExclusiveFlag exclusive(fd.Get());
    termios saved{};
    if (::tcgetattr(fd.Get(), &saved) != 0) {
        return Fail(devicePath + " is not a serial port", errno);
    }
    termios tio{};
    if (!BuildTermios(settings, tio)) {
        m_strLastError = devicePath + ": line settings not supported";
        return false;
    }
    if (::tcsetattr(fd.Get(), TCSANOW, &tio) != 0) {
        return Fail("cannot set the line of " + devicePath, errno);
    }
    exclusive.Keep();
    m_savedTermios = saved;
    m_fd = std::move(fd);
    // Needs m_fd, so it comes after the move.
    SetModemLines(WantsRtsOn(settings));
    m_strLastError.clear();
    return true;
}

void CSyncSerialPort::SetModemLines(bool rtsOn)
{
    // Devices without modem lines (pseudo-terminals, some USB bridges) refuse
    // these; the line works without them.
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    ::ioctl(m_fd.Get(), TIOCMBIS, &dtr);
    ::ioctl(m_fd.Get(), rtsOn ? TIOCMBIS : TIOCMBIC, &rts);
}

bool CSyncSerialPort::Close()
{
    // Makes a repeated Close, such as the destructor's, a success that does nothing.
    if (!IsOpen()) {
        return true;
    }
    ::ioctl(m_fd.Get(), TIOCNXCL);
    ::tcsetattr(m_fd.Get(), TCSANOW, &m_savedTermios);
    return m_fd.Close() == 0;
}

int CSyncSerialPort::WaitForInput(int64_t timeoutMs)
{
    pollfd pfd{m_fd.Get(), POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&pfd, 1, PollTimeout(timeoutMs));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return -1;
        }
        if (ready > 0 && !(pfd.revents & POLLIN)) {
            errno = EIO;  // hang-up with nothing left to read
            return -1;
        }
        return ready;
    }
}

int64_t CSyncSerialPort::ReadWait(int64_t deadline, bool frameStarted) const
{
    const CommTimeouts& t = m_timeouts;
    if (t.ReadsReturnAtOnce()) {
        return 0;
    }
    const int64_t now = NowMs();
    int64_t wait = -1;
    // With both totals 0 the wait stays -1, so only silence can end the read.
    if (t.readTotalMultiplier != 0 || t.readTotalConstant != 0) {
        wait = std::max<int64_t>(deadline - now, 0);
    }
    if (frameStarted && t.readInterval != 0 && t.readInterval != CommTimeouts::kMaxDword) {
        // The shorter limit wins: last byte at 1000, interval 20 and now 1015 leave 5 ms, even if
        // the total still allows 200.
        const int64_t silenceLeft = std::max<int64_t>(m_lastByteMs + t.readInterval - now, 0);
        wait = wait < 0 ? silenceLeft : std::min(wait, silenceLeft);
    }
    return wait;
}

// Running out of time still returns true, with `received` below `length`. After a failure
// `received` keeps the count of bytes already stored.
bool CSyncSerialPort::Read(uint8_t* buffer, size_t length, size_t& received, bool frameGoesOn)
{
    received = 0;
    if (!IsOpen()) {
        return false;
    }
    // For 8 bytes, multiplier 2 and constant 100 the deadline is 116 ms away. The cast makes the
    // product 64-bit.
    const int64_t deadline = NowMs() +
                             static_cast<int64_t>(length) * m_timeouts.readTotalMultiplier +
                             m_timeouts.readTotalConstant;
    bool frameStarted = frameGoesOn;
    while (received < length) {
        const int64_t wait = ReadWait(deadline, frameStarted);
        const int ready = WaitForInput(wait);
        if (ready < 0) {
            return Fail("read", errno);
        }
        if (ready == 0) {
            // A wait above 0 that ran out goes round again: ReadWait works out the time anew, and
            // the read ends only after a poll of 0 ms finds nothing.
            if (wait == 0) {
                break;  // the time in force is up
            }
            continue;
        }
        const ssize_t n = ::read(m_fd.Get(), buffer + received, length - received);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return Fail("read", errno);
        }
        if (n > 0) {
            received += static_cast<size_t>(n);
            m_lastByteMs = NowMs();
            frameStarted = true;
        }
    }
    return true;
}

bool CSyncSerialPort::Write(const uint8_t* data, size_t length, size_t& written)
{
    written = 0;
    if (!IsOpen()) {
        return false;
    }
    const CommTimeouts& t = m_timeouts;
    const bool limited = t.writeTotalMultiplier != 0 || t.writeTotalConstant != 0;
    const int64_t deadline = NowMs() + static_cast<int64_t>(length) * t.writeTotalMultiplier +
                             t.writeTotalConstant;
    // Writing comes first and polling only when the driver takes nothing, so a timed-out poll is
    // followed by one more attempt before the deadline is tested. `written` counts bytes handed to
    // the driver, which may still be in its queue.
    while (written < length) {
        const ssize_t n = ::write(m_fd.Get(), data + written, length - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return Fail("write", errno);
        }
        const int64_t wait = limited ? deadline - NowMs() : -1;
        if (limited && wait <= 0) {
            break;  // a write time-out is not an error: `written` tells
        }
        pollfd pfd{m_fd.Get(), POLLOUT, 0};
        if (::poll(&pfd, 1, PollTimeout(wait)) < 0 && errno != EINTR) {
            return Fail("write", errno);
        }
    }
    return true;
}

bool CSyncSerialPort::Purge()
{
    return IsOpen() && ::tcflush(m_fd.Get(), TCIOFLUSH) == 0;
}

size_t CSyncSerialPort::OutputQueueLength() const
{
    int count = 0;
    if (!IsOpen() || ::ioctl(m_fd.Get(), TIOCOUTQ, &count) != 0 || count < 0) {
        return 0;
    }
    return static_cast<size_t>(count);
}

size_t CSyncSerialPort::InputQueueLength() const
{
    int count = 0;
    if (!IsOpen() || ::ioctl(m_fd.Get(), FIONREAD, &count) != 0 || count < 0) {
        return 0;
    }
    return static_cast<size_t>(count);
}

}  // namespace quillon
