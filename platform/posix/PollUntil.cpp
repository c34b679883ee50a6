/*
 * Turns a deadline into poll() time-outs and prepares the descriptor array for such a wait.
 */
#include "platform/posix/PollUntil.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/Deadline.h"
#include "platform/Event.h"

namespace quillon {

int PollUntil(pollfd* fds, nfds_t count, const CDeadline& deadline)
{
    for (;;) {
        const int64_t left = deadline.RemainingMs();
        // The cap makes the time fit poll's int, so 0 may come back after about 12 days with the
        // deadline still ahead.
        const int ready = ::poll(fds, count, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

nfds_t WatchedDescriptors(pollfd (&fds)[2], int fd, short events, const CEvent* interrupt)
{
    fds[0] = pollfd{fd, events, 0};
    fds[1] = pollfd{interrupt != nullptr ? interrupt->Descriptor() : -1, POLLIN, 0};
    return interrupt != nullptr ? 2 : 1;
}

}  // namespace quillon
