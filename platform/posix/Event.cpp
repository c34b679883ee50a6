#include "platform/Event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <system_error>

#include "platform/Deadline.h"

namespace quillon {

namespace {

// Waits for the first of `count` events; the lower index wins when several are
// raised. An auto-reset event taken by another waiter in between is waited for
// again with the time that is left.
WaitResult WaitForFirst(CEvent* const* events, int count, uint32_t timeoutMs)
{
    const CDeadline deadline = timeoutMs == CEvent::kInfinite ? CDeadline::Never() : CDeadline::In(timeoutMs);
    for (;;) {
        pollfd fds[2] = {};
        for (int i = 0; i < count; ++i)
            fds[i] = pollfd{events[i]->Descriptor(), POLLIN, 0};
        const int ready = ::poll(fds, static_cast<nfds_t>(count), static_cast<int>(std::min<int64_t>(deadline.RemainingMs(), INT_MAX)));
        if (ready < 0 && errno != EINTR)
            return WaitResult::Failed;
        for (int i = 0; i < count && ready > 0; ++i) {
            if ((fds[i].revents & POLLIN) && events[i]->Claim())
                return i == 0 ? WaitResult::Object0 : WaitResult::Object1;
        }
        if (ready == 0 && deadline.HasPassed())
            return WaitResult::Timeout;
    }
}

std::atomic<uint64_t> g_nextIdentity{1};

}  // namespace

CEvent::CEvent(ResetMode reset, bool initiallySet)
    : m_fd(::eventfd(initiallySet ? 1u : 0u, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_nIdentity(g_nextIdentity.fetch_add(1, std::memory_order_relaxed)),
      m_reset(reset)
{
    if (m_fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

CEvent::~CEvent()
{
    ::close(m_fd);
}

void CEvent::Set()
{
    // The counter only has to be non-zero; a failed write (counter at its
    // maximum) leaves the event raised all the same.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_fd, &one, sizeof one);
}

void CEvent::Reset()
{
    uint64_t value = 0;
    [[maybe_unused]] const ssize_t n = ::read(m_fd, &value, sizeof value);
}

bool CEvent::IsSet() const
{
    pollfd fd{m_fd, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);
}

bool CEvent::Claim()
{
    if (m_reset == ResetMode::Manual)
        return IsSet();
    uint64_t value = 0;
    return ::read(m_fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

WaitResult CEvent::Wait(uint32_t timeoutMs)
{
    CEvent* const events[] = {this};
    return WaitForFirst(events, 1, timeoutMs);
}

WaitResult WaitForEither(CEvent& first, CEvent& second, uint32_t timeoutMs)
{
    CEvent* const events[] = {&first, &second};
    return WaitForFirst(events, 2, timeoutMs);
}

}  // namespace quillon
