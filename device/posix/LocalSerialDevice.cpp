#include "platform/SerialDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/Deadline.h"
#include "platform/Event.h"
#include "platform/NetworkSerialDevice.h"
#include "platform/PortNames.h"
#include "platform/UniqueFd.h"
#include "platform/posix/LineSpeed.h"
#include "platform/posix/LowLatencyMode.h"
#include "platform/posix/PollUntil.h"
#include "platform/posix/TermiosLine.h"

namespace quillon {

struct CSerialDevice::Impl {
    UniqueFd fd;
    // What WaitForInput waits on: the device, and the interrupting event of
    // the last wait. Kept from wait to wait, so a wait does not register and
    // unregister both with the system every time, as poll() would.
    UniqueFd waitSet;
    UniqueFd watchedInterrupt;      // our own copy of its descriptor
    uint64_t waitSetInterrupt = 0;  // the event's identity; 0: none
    // The time-outs of Win32 live in the line settings here (VMIN and VTIME),
    // so they are kept and written back with them.
    CSavedLineSettings savedLine;
    CLowLatencyMode lowLatency;
    CommTimeouts timeouts;
    CDeadline lastByte = CDeadline::In(0);  // when the last read delivered its last byte
    std::atomic<int> lastError{0};
    // A port on a device server, while one is open; everything then goes to it.
    std::unique_ptr<CNetworkSerialDevice> network;

    bool Fail()
    {
        lastError = errno;
        return false;
    }

    // The wait set watching `interrupt` (none: nullptr) besides the device.
    bool WatchOnly(CEvent* interrupt);

    // A call on a closed device fails as the system would.
    bool IsClosed()
    {
        if (fd.IsValid())
            return false;
        lastError = EBADF;
        return true;
    }
};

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

}  // namespace

// The set holds its own copy of the interrupt's descriptor: the event may be
// gone by the next wait (and its number given to another file), and it may
// be closed by its owner while another thread waits here. The identity, not
// the number, says whether the set is up to date.
bool CSerialDevice::Impl::WatchOnly(CEvent* interrupt)
{
    const uint64_t wanted = interrupt != nullptr ? interrupt->Identity() : 0;
    if (wanted == waitSetInterrupt)
        return true;
    // A failed removal leaves the set as it was, so a wait never sees an
    // event it was not given.
    if (watchedInterrupt.IsValid()) {
        if (::epoll_ctl(waitSet.Get(), EPOLL_CTL_DEL, watchedInterrupt.Get(), nullptr) != 0 && errno != ENOENT)
            return false;
        watchedInterrupt.Close();
    }
    waitSetInterrupt = 0;
    if (interrupt == nullptr)
        return true;
    UniqueFd copy(::fcntl(interrupt->Descriptor(), F_DUPFD_CLOEXEC, 0));
    if (!copy.IsValid() || !AddToWaitSet(waitSet.Get(), copy.Get(), kInterruptTag))
        return false;
    watchedInterrupt = std::move(copy);
    waitSetInterrupt = wanted;
    return true;
}

CSerialDevice::CSerialDevice() : m_pImpl(std::make_unique<Impl>()) {}

CSerialDevice::~CSerialDevice()
{
    Close();
}

bool CSerialDevice::Open(const std::string& portName)
{
    Close();
    Impl& d = *m_pImpl;
    const std::string path = ResolvePortName(portName);
    if (path.empty()) {
        d.lastError = ENOENT;  // a name that names no device
        return false;
    }
    if (IsNetworkPortName(path)) {
        d.lastError = OpenNetworkPort(d.network, path);
        return d.lastError == 0;
    }
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // The advisory lock keeps out other programs that honour it (and root, whom
    // TIOCEXCL does not stop); TIOCEXCL keeps out everyone else.
    if (!fd.IsValid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd.Get(), TIOCEXCL) != 0)
        return d.Fail();
    ExclusiveClaim claim(fd.Get());
    termios probe{};
    if (::tcgetattr(fd.Get(), &probe) != 0)
        return d.Fail();  // not a serial device
    UniqueFd waitSet(::epoll_create1(EPOLL_CLOEXEC));
    if (!waitSet.IsValid() || !AddToWaitSet(waitSet.Get(), fd.Get(), kDeviceTag))
        return d.Fail();
    claim.Keep();
    d.fd = std::move(fd);
    d.waitSet = std::move(waitSet);
    d.watchedInterrupt.Close();
    d.waitSetInterrupt = 0;
    d.timeouts = CommTimeouts{};
    d.lastError = 0;
    return true;
}

bool CSerialDevice::IsOpen() const
{
    return m_pImpl->fd.IsValid() || m_pImpl->network;
}

bool CSerialDevice::Close()
{
    Impl& d = *m_pImpl;
    if (d.network)
        return CloseNetworkPort(d.network);
    if (!d.fd.IsValid())
        return true;
    RestoreSettings();
    [[maybe_unused]] const int released = ::ioctl(d.fd.Get(), TIOCNXCL);
    d.watchedInterrupt.Close();
    d.waitSet.Close();
    return d.fd.Close() == 0 || d.Fail();
}

bool CSerialDevice::SaveSettings()
{
    if (m_pImpl->network)
        return true;  // the server keeps its port's settings, and takes them back at the end
    Impl& d = *m_pImpl;
    return d.savedLine.Save(d.fd.Get()) || d.Fail();
}

bool CSerialDevice::RestoreSettings()
{
    if (m_pImpl->network)
        return true;  // the server keeps its port's settings, and takes them back at the end
    Impl& d = *m_pImpl;
    d.lowLatency.Restore(d.fd.Get());
    return d.savedLine.Restore(d.fd.Get()) || d.Fail();
}

bool CSerialDevice::SetLine(const SerialLineSettings& line)
{
    if (m_pImpl->network)
        return m_pImpl->network->SetLine(line);
    Impl& d = *m_pImpl;
    errno = EINVAL;  // a value without a termios form
    if (!ApplyLine(d.fd.Get(), line))
        return d.Fail();
    // Devices without modem lines (pseudo-terminals, some USB bridges) refuse
    // these; the line works without them.
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    [[maybe_unused]] const int dtrSet = ::ioctl(d.fd.Get(), TIOCMBIS, &dtr);
    [[maybe_unused]] const int rtsSet = ::ioctl(d.fd.Get(), WantsRtsOn(line) ? TIOCMBIS : TIOCMBIC, &rts);
    d.lowLatency.Request(d.fd.Get());
    return true;
}

bool CSerialDevice::SetTimeouts(const CommTimeouts& timeouts)
{
    if (m_pImpl->network)
        m_pImpl->network->SetTimeouts(timeouts);
    m_pImpl->timeouts = timeouts;
    return true;
}

const CommTimeouts& CSerialDevice::GetTimeouts() const
{
    return m_pImpl->timeouts;
}

bool CSerialDevice::Read(uint8_t* buffer, size_t length, size_t& received, bool continuesFrame)
{
    if (m_pImpl->network)
        return m_pImpl->network->Read(buffer, length, received, continuesFrame);
    Impl& d = *m_pImpl;
    received = 0;
    if (d.IsClosed())
        return false;
    const CommTimeouts& t = d.timeouts;
    const bool bIntervalLimit = t.HasReadInterval();
    const CDeadline total = t.ReadDeadline(length);
    bool bFrameStarted = continuesFrame;
    while (received < length) {
        // With VMIN and VTIME 0 a read of an empty tty gives 0 at once.
        const ssize_t n = ::read(d.fd.Get(), buffer + received, length - received);
        if (n > 0) {
            received += static_cast<size_t>(n);
            d.lastByte = CDeadline::In(t.readInterval);
            bFrameStarted = true;
            if (t.ReadsReturnAtOnce())
                break;  // one read takes all the driver holds
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return d.Fail();
        const CDeadline wait = bFrameStarted && bIntervalLimit ? CDeadline::Earlier(total, d.lastByte) : total;
        if (wait.HasPassed())
            break;  // the time in force is up
        const InputWait ready = WaitForInput(wait);
        if (ready == InputWait::Failed)
            return false;
        if (ready == InputWait::HungUp) {
            errno = EIO;  // nothing will come any more
            return d.Fail();
        }
    }
    return true;
}

bool CSerialDevice::Write(const uint8_t* data, size_t length, size_t& written, CEvent* interrupt)
{
    if (m_pImpl->network)
        return m_pImpl->network->Write(data, length, written, interrupt);
    Impl& d = *m_pImpl;
    written = 0;
    if (d.IsClosed())
        return false;
    const CDeadline deadline = d.timeouts.WriteDeadline(length);
    while (written < length) {
        const ssize_t n = ::write(d.fd.Get(), data + written, length - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return d.Fail();
        if (deadline.HasPassed())
            break;  // a write time-out is no failure: `written` tells
        pollfd fds[2];
        const nfds_t count = WatchedDescriptors(fds, d.fd.Get(), POLLOUT, interrupt);
        if (PollUntil(fds, count, deadline) < 0)
            return d.Fail();
        if (fds[1].revents != 0)
            break;  // interrupted
    }
    return true;
}

InputWait CSerialDevice::WaitForInput(const CDeadline& deadline, CEvent* interrupt)
{
    if (m_pImpl->network)
        return m_pImpl->network->WaitForInput(deadline, interrupt);
    Impl& d = *m_pImpl;
    if (d.IsClosed())
        return InputWait::Failed;
    if (!d.WatchOnly(interrupt)) {
        d.Fail();
        return InputWait::Failed;
    }
    for (;;) {
        epoll_event events[2];
        const int ready = WaitSetUntil(d.waitSet.Get(), events, 2, deadline);
        if (ready < 0) {
            d.Fail();
            return InputWait::Failed;
        }
        if (ready == 0)
            return InputWait::Timeout;
        uint32_t device = 0;
        for (int i = 0; i < ready; ++i) {
            if (events[i].data.u32 == kDeviceTag)
                device = events[i].events;
        }
        if (device & EPOLLIN)
            return InputWait::Input;
        if (device != 0)
            return InputWait::HungUp;
        // As a Windows wait would, the wait that sees an auto-reset event
        // takes it; one taken by another waiter first is waited for again.
        if (interrupt->Claim())
            return InputWait::Interrupted;
    }
}

bool CSerialDevice::Purge(PurgeQueues queues)
{
    if (m_pImpl->network)
        return m_pImpl->network->Purge(queues);
    Impl& d = *m_pImpl;
    if (d.IsClosed())
        return false;
    return ::tcflush(d.fd.Get(), queues == PurgeQueues::Input ? TCIFLUSH : TCIOFLUSH) == 0 || d.Fail();
}

bool CSerialDevice::DrainOutput()
{
    if (m_pImpl->network)
        return m_pImpl->network->DrainOutput();
    Impl& d = *m_pImpl;
    return ::tcdrain(d.fd.Get()) == 0 || d.Fail();
}

size_t CSerialDevice::OutputQueueLength() const
{
    if (m_pImpl->network)
        return m_pImpl->network->OutputQueueLength();
    int count = 0;
    if (!IsOpen() || ::ioctl(m_pImpl->fd.Get(), TIOCOUTQ, &count) != 0 || count < 0)
        return 0;
    return static_cast<size_t>(count);
}

uint32_t CSerialDevice::MinFrameSilenceMs() const
{
    return m_pImpl->network ? static_cast<uint32_t>(m_pImpl->network->MinSilenceMs()) : 0;
}

int CSerialDevice::LastError() const
{
    if (m_pImpl->network)
        return m_pImpl->network->LastError();
    return m_pImpl->lastError;
}

}  // namespace quillon
