#pragma once
// poll() as the serial device and the network connection wait on it: a
// descriptor, and the event that interrupts the wait when there is one.

#include <poll.h>

namespace quillon {

class CDeadline;
class CEvent;

// poll() without giving up on a signal meant for another part of the process;
// the deadline is measured again before every try.
int PollUntil(pollfd* fds, nfds_t count, const CDeadline& deadline);

// The descriptor, and the interrupting event when there is one; its slot reads
// nothing otherwise.
nfds_t WatchedDescriptors(pollfd (&fds)[2], int fd, short events, const CEvent* interrupt);

}  // namespace quillon
