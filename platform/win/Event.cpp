/*
 * Wraps a Win32 event and turns the system's wait codes into WaitResult. A successful wait on an
 * auto-reset event also lowers it, so such a signal releases one waiter.
 */
#include "platform/Event.h"

#include <windows.h>

#include <system_error>

namespace quillon {

namespace {

WaitResult FromWaitCode(DWORD code)
{
    switch (code) {
    case WAIT_OBJECT_0:
        return WaitResult::Object0;
    // Only WaitForEither can bring this code, for its second event.
    case WAIT_OBJECT_0 + 1:
        return WaitResult::Object1;
    case WAIT_TIMEOUT:
        return WaitResult::Timeout;
    default:
        return WaitResult::Failed;
    }
}

}  // namespace

CEvent::CEvent(ResetMode reset, bool initiallySet)
    : m_handle(::CreateEventW(nullptr, reset == ResetMode::Manual, initiallySet, nullptr)), m_reset(reset)
{
    // Throwing here means the other methods never meet a null handle.
    if (m_handle == nullptr)
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "CreateEvent");
}

CEvent::~CEvent()
{
    ::CloseHandle(m_handle);
}

void CEvent::Set()
{
    ::SetEvent(m_handle);
}

void CEvent::Reset()
{
    ::ResetEvent(m_handle);
}

bool CEvent::IsSet() const
{
    // A time-out of 0 looks without blocking.
    const bool bSet = ::WaitForSingleObject(m_handle, 0) == WAIT_OBJECT_0;
    // The look lowered an auto-reset event; looking must not consume it.
    if (bSet && m_reset == ResetMode::Auto)
        ::SetEvent(m_handle);
    return bSet;
}

WaitResult CEvent::Wait(uint32_t timeoutMs)
{
    return FromWaitCode(::WaitForSingleObject(m_handle, timeoutMs));
}

WaitResult WaitForEither(CEvent& first, CEvent& second, uint32_t timeoutMs)
{
    // WaitForMultipleObjects reports the lowest index when both are raised.
    const HANDLE handles[] = {first.Handle(), second.Handle()};
    // FALSE asks for either event, not both. Only the reported one is lowered, so with both raised
    // an auto-reset second event stays set for the next wait.
    return FromWaitCode(::WaitForMultipleObjects(2, handles, FALSE, timeoutMs));
}

}  // namespace quillon
