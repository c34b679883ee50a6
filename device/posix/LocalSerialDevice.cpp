#include "device/LocalSerialDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "device/posix/LineSpeed.h"
#include "device/posix/LowLatencyMode.h"
#include "device/posix/TermiosLine.h"
#include "platform/Deadline.h"
#include "platform/Event.h"
#include "platform/posix/PollUntil.h"
#include "platform/UniqueFd.h"

namespace quillon {

namespace {

constexpr uint32_t kDeviceTag = 0;
constexpr uint32_t kInterruptTag = 1;

bool AddToWaitSet(int waitSet, int fd, uint32_t tag)
{
    epoll_event watched{};
    watched.events = EPOLLIN;
    watched.data.u32 = tag;
    return ::epoll_ctl(waitSet, EPOLL_CTL_ADD, fd, &watched) == 0;
}

// epoll_wait() without giving up on a signal meant for another part of the
// process, as PollUntil.
int WaitSetUntil(int waitSet, epoll_event* events, int count, const CDeadline& deadline)
{
    for (;;) {
        const int64_t left = deadline.RemainingMs();
        const int ready = ::epoll_wait(waitSet, events, count, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

// Releases TIOCEXCL again unless the open went through: on a pseudo-terminal
// the flag outlives the descriptor and would lock out a later open by a user
// who is not root.
class ExclusiveClaim {
public:
    explicit ExclusiveClaim(int fd) : m_fd(fd) {}
    ~ExclusiveClaim()
    {
        if (!m_bKeep) {
            [[maybe_unused]] const int released = ::ioctl(m_fd, TIOCNXCL);
        }
    }
    ExclusiveClaim(const ExclusiveClaim&) = delete;
    ExclusiveClaim& operator=(const ExclusiveClaim&) = delete;
    void Keep() { m_bKeep = true; }

private:
    int m_fd;
    bool m_bKeep = false;
};

// A tty: non-blocking reads and writes, waits on epoll.
class CTtyDevice final : public CDeviceBackend {
public:
    CTtyDevice(UniqueFd fd, UniqueFd waitSet) : m_fd(std::move(fd)), m_waitSet(std::move(waitSet)) {}
    ~CTtyDevice() override { Close(); }

    bool Close() override;
    bool SaveSettings() override { return m_savedLine.Save(m_fd.Get()) || Fail(); }
    bool RestoreSettings() override;
    bool SetLine(const SerialLineSettings& line) override;
    bool ReadHeld(uint8_t* buffer, size_t length, size_t& count) override;
    bool Write(const uint8_t* data, size_t length, size_t& written, const CDeadline& deadline,
               CEvent* interrupt) override;
    InputWait WaitForInput(const CDeadline& deadline, CEvent* interrupt) override;
    bool Purge(PurgeQueues queues) override;
    bool DrainOutput() override { return ::tcdrain(m_fd.Get()) == 0 || Fail(); }
    size_t OutputQueueLength() const override;
    uint32_t MinFrameSilenceMs() const override { return 0; }
    int LastError() const override { return m_nLastError; }

private:
    bool Fail()
    {
        m_nLastError = errno;
        return false;
    }
    // Received bytes the driver holds (0 when it cannot say).
    int HeldBytes() const;
    // The wait set watching `interrupt` (none: nullptr) besides the device.
    bool WatchOnly(CEvent* interrupt);

    UniqueFd m_fd;
    // What WaitForInput waits on: the device, and the interrupting event of
    // the last wait. Kept from wait to wait, so a wait does not register and
    // unregister both with the system every time, as poll() would.
    UniqueFd m_waitSet;
    UniqueFd m_watchedInterrupt;      // our own copy of its descriptor
    uint64_t m_nWaitSetInterrupt = 0;  // the event's identity; 0: none
    // The line and its VMIN and VTIME, written back when the device closes.
    CSavedLineSettings m_savedLine;
    CLowLatencyMode m_lowLatency;
    std::atomic<int> m_nLastError{0};
};

// The set holds its own copy of the interrupt's descriptor: the event may be
// gone by the next wait (and its number given to another file), and it may
// be closed by its owner while another thread waits here. The identity, not
// the number, says whether the set is up to date.
bool CTtyDevice::WatchOnly(CEvent* interrupt)
{
    const uint64_t wanted = interrupt != nullptr ? interrupt->Identity() : 0;
    if (wanted == m_nWaitSetInterrupt)
        return true;
    // A failed removal leaves the set as it was, so a wait never sees an
    // event it was not given.
    if (m_watchedInterrupt.IsValid()) {
        if (::epoll_ctl(m_waitSet.Get(), EPOLL_CTL_DEL, m_watchedInterrupt.Get(), nullptr) != 0 && errno != ENOENT)
            return false;
        m_watchedInterrupt.Close();
    }
    m_nWaitSetInterrupt = 0;
    if (interrupt == nullptr)
        return true;
    UniqueFd copy(::fcntl(interrupt->Descriptor(), F_DUPFD_CLOEXEC, 0));
    if (!copy.IsValid() || !AddToWaitSet(m_waitSet.Get(), copy.Get(), kInterruptTag))
        return false;
    m_watchedInterrupt = std::move(copy);
    m_nWaitSetInterrupt = wanted;
    return true;
}

bool CTtyDevice::Close()
{
    if (!m_fd.IsValid())
        return true;
    RestoreSettings();
    [[maybe_unused]] const int released = ::ioctl(m_fd.Get(), TIOCNXCL);
    m_watchedInterrupt.Close();
    m_waitSet.Close();
    return m_fd.Close() == 0 || Fail();
}

bool CTtyDevice::RestoreSettings()
{
    m_lowLatency.Restore(m_fd.Get());
    return m_savedLine.Restore(m_fd.Get()) || Fail();
}

bool CTtyDevice::SetLine(const SerialLineSettings& line)
{
    errno = EINVAL;  // a value without a termios form
    if (!ApplyLine(m_fd.Get(), line))
        return Fail();
    // Devices without modem lines (pseudo-terminals, some USB bridges) refuse
    // these; the line works without them.
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    [[maybe_unused]] const int dtrSet = ::ioctl(m_fd.Get(), TIOCMBIS, &dtr);
    [[maybe_unused]] const int rtsSet = ::ioctl(m_fd.Get(), WantsRtsOn(line) ? TIOCMBIS : TIOCMBIC, &rts);
    m_lowLatency.Request(m_fd.Get());
    return true;
}

// With VMIN and VTIME 0 a read of an empty tty gives 0 at once.
bool CTtyDevice::ReadHeld(uint8_t* buffer, size_t length, size_t& count)
{
    count = 0;
    for (;;) {
        const ssize_t n = ::read(m_fd.Get(), buffer, length);
        if (n >= 0) {
            count = static_cast<size_t>(n);
            return true;
        }
        if (errno == EAGAIN)
            return true;
        if (errno != EINTR)
            return Fail();
    }
}

bool CTtyDevice::Write(const uint8_t* data, size_t length, size_t& written, const CDeadline& deadline,
                       CEvent* interrupt)
{
    written = 0;
    while (written < length) {
        const ssize_t n = ::write(m_fd.Get(), data + written, length - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return Fail();
        if (deadline.HasPassed())
            break;  // a write time-out is no failure: `written` tells
        pollfd fds[2];
        const nfds_t count = WatchedDescriptors(fds, m_fd.Get(), POLLOUT, interrupt);
        if (PollUntil(fds, count, deadline) < 0)
            return Fail();
        if (fds[1].revents != 0)
            break;  // interrupted
    }
    return true;
}

InputWait CTtyDevice::WaitForInput(const CDeadline& deadline, CEvent* interrupt)
{
    if (!WatchOnly(interrupt)) {
        Fail();
        return InputWait::Failed;
    }
    for (;;) {
        epoll_event events[2];
        const int ready = WaitSetUntil(m_waitSet.Get(), events, 2, deadline);
        if (ready < 0) {
            Fail();
            return InputWait::Failed;
        }
        if (ready == 0)
            return InputWait::Timeout;
        uint32_t device = 0;
        for (int i = 0; i < ready; ++i) {
            if (events[i].data.u32 == kDeviceTag)
                device = events[i].events;
        }
        // A tty that hung up stays readable, and its reads then deliver
        // nothing, as if the line were silent: what it held is read first,
        // after that it is a hang-up.
        if ((device & (EPOLLHUP | EPOLLERR)) != 0 && HeldBytes() == 0)
            device &= ~static_cast<uint32_t>(EPOLLIN);
        if (device & EPOLLIN)
            return InputWait::Input;
        if (device != 0) {
            m_nLastError = EIO;  // nothing will come any more
            return InputWait::HungUp;
        }
        // As a Windows wait would, the wait that sees an auto-reset event
        // takes it; one taken by another waiter first is waited for again.
        if (interrupt->Claim())
            return InputWait::Interrupted;
    }
}

int CTtyDevice::HeldBytes() const
{
    int count = 0;
    return ::ioctl(m_fd.Get(), FIONREAD, &count) == 0 ? count : 0;
}

bool CTtyDevice::Purge(PurgeQueues queues)
{
    return ::tcflush(m_fd.Get(), queues == PurgeQueues::Input ? TCIFLUSH : TCIOFLUSH) == 0 || Fail();
}

size_t CTtyDevice::OutputQueueLength() const
{
    int count = 0;
    if (::ioctl(m_fd.Get(), TIOCOUTQ, &count) != 0 || count < 0)
        return 0;
    return static_cast<size_t>(count);
}

}  // namespace

DeviceOpening OpenLocalDevice(const std::string& path)
{
    const auto failed = [] { return DeviceOpening{nullptr, errno}; };
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // The advisory lock keeps out other programs that honour it (and root, whom
    // TIOCEXCL does not stop); TIOCEXCL keeps out everyone else.
    if (!fd.IsValid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd.Get(), TIOCEXCL) != 0)
        return failed();
    ExclusiveClaim claim(fd.Get());
    termios probe{};
    if (::tcgetattr(fd.Get(), &probe) != 0)
        return failed();  // not a serial device
    UniqueFd waitSet(::epoll_create1(EPOLL_CLOEXEC));
    if (!waitSet.IsValid() || !AddToWaitSet(waitSet.Get(), fd.Get(), kDeviceTag))
        return failed();
    claim.Keep();
    return {std::make_unique<CTtyDevice>(std::move(fd), std::move(waitSet)), 0};
}

}  // namespace quillon
