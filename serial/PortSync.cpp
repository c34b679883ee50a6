/*
 * Ends a port thread by raising its stop signal first and then joining within a time limit.
 */
#include "serial/PortSync.h"

#include "platform/Event.h"
#include "platform/Thread.h"

namespace quillon {

bool StopPortThread(CThread& thread, CEvent* stop)
{
    if (!thread.IsStarted())
        return true;
    if (stop)
        stop->Set();
    return thread.Join(kPortThreadTimeoutMs);
}

}  // namespace quillon
