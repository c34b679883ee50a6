/*
 * Blocks SIGTERM and SIGINT in the calling thread and reads them from a signalfd instead. The
 * block comes first, because an unblocked signal would take its normal action and not wait for the
 * descriptor.
 */
#include "devsim/SignalWatch.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include "devsim/SystemError.h"

namespace quillon {

CSignalWatch::CSignalWatch()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    if (::pthread_sigmask(SIG_BLOCK, &set, &m_previousMask) != 0) {
        ThrowSystemError("blocking SIGTERM and SIGINT");
    }
    m_fd = UniqueFd(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!m_fd.IsValid()) {
        ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
        ThrowSystemError("watching SIGTERM and SIGINT");
    }
}

// A signal still pending is delivered once the old mask is back, if that mask lets it through.
CSignalWatch::~CSignalWatch()
{
    m_fd.Close();
    ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

int CSignalWatch::TakeSignal()
{
    struct signalfd_siginfo info {};
    if (::read(m_fd.Get(), &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
        return 0;
    }
    return static_cast<int>(info.ssi_signo);
}

}  // namespace quillon
