#include "device/LocalSerialDevice.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "device/win/CommState.h"
#include "platform/Deadline.h"
#include "platform/Event.h"
#include "platform/win/WinText.h"

namespace quillon {

namespace {

constexpr DWORD kDriverQueueSize = 1024;
constexpr DWORD kLineEventPollMs = 2;

// One overlapped call with its own completion signal, so a thread that waits
// for input and another that writes never share one.
class COverlappedCall {
public:
    COverlappedCall() { m_overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~COverlappedCall()
    {
        if (m_overlapped.hEvent != nullptr)
            ::CloseHandle(m_overlapped.hEvent);
    }
    COverlappedCall(const COverlappedCall&) = delete;
    COverlappedCall& operator=(const COverlappedCall&) = delete;

    bool IsReady() const { return m_overlapped.hEvent != nullptr; }
    OVERLAPPED* Get() { return &m_overlapped; }
    HANDLE Signal() const { return m_overlapped.hEvent; }

private:
    OVERLAPPED m_overlapped{};
};

DWORD ToWaitMs(const CDeadline& deadline)
{
    return deadline.RemainingWaitMs();
}

// A serial read or write that ran out of time is no failure: the count tells.
bool IsTimeout(DWORD error)
{
    return error == ERROR_TIMEOUT || error == ERROR_SEM_TIMEOUT;
}

// A COM device: overlapped I/O, waits on comm events. Its driver's reads
// return at once with what it holds; the serial device's read rule does the
// waiting.
class CCommDevice final : public CDeviceBackend {
public:
    CCommDevice(HANDLE hPort, const COMMTIMEOUTS& timeoutsFound) : m_hPort(hPort), m_timeoutsFound(timeoutsFound) {}
    ~CCommDevice() override { Close(); }

    bool Close() override;
    bool SaveSettings() override;
    bool RestoreSettings() override;
    bool SetLine(const SerialLineSettings& line) override;
    bool ReadHeld(uint8_t* buffer, size_t length, size_t& count) override;
    bool Write(const uint8_t* data, size_t length, size_t& written, const CDeadline& deadline,
               CEvent* interrupt) override;
    InputWait WaitForInput(const CDeadline& deadline, CEvent* interrupt) override;
    bool Purge(PurgeQueues queues) override;
    bool DrainOutput() override { return ::FlushFileBuffers(m_hPort) || Fail(); }
    size_t OutputQueueLength() const override;
    uint32_t MinFrameSilenceMs() const override { return 0; }
    int LastError() const override { return m_nLastError; }

private:
    bool Fail()
    {
        m_nLastError = static_cast<int>(::GetLastError());
        return false;
    }

    // What the driver has received and not yet handed over; false when the
    // device no longer answers (unplugged).
    bool InputQueued(DWORD& count)
    {
        COMSTAT status{};
        DWORD errors = 0;
        if (!::ClearCommError(m_hPort, &errors, &status))
            return Fail();
        count = status.cbInQue;
        return true;
    }

    // Completes an overlapped call: waits for it without limit and takes its
    // byte count.
    bool Finish(COverlappedCall& call, BOOL bStarted, DWORD& count)
    {
        if (!bStarted && ::GetLastError() != ERROR_IO_PENDING)
            return Fail();
        return ::GetOverlappedResult(m_hPort, call.Get(), &count, TRUE) || IsTimeout(::GetLastError()) || Fail();
    }

    // Gives up a pending read or write and waits until the system has let go
    // of it.
    void Abandon(COverlappedCall& call, DWORD& count)
    {
        ::CancelIoEx(m_hPort, call.Get());
        ::GetOverlappedResult(m_hPort, call.Get(), &count, TRUE);
    }

    // Ends a pending WaitCommEvent: setting the event mask completes it at once.
    void AbandonLineWait(COverlappedCall& call)
    {
        DWORD unused = 0;
        ::SetCommMask(m_hPort, EV_RXCHAR);
        ::GetOverlappedResult(m_hPort, call.Get(), &unused, TRUE);
    }

    HANDLE m_hPort;
    // The driver's time-outs as the port was found: ours make reads return at
    // once, and these go back when it closes.
    COMMTIMEOUTS m_timeoutsFound;
    bool m_bSaved = false;
    DCB m_dcbSaved{};
    std::atomic<int> m_nLastError{0};
};

bool CCommDevice::Close()
{
    if (m_hPort == INVALID_HANDLE_VALUE)
        return true;
    RestoreSettings();
    ::SetCommTimeouts(m_hPort, &m_timeoutsFound);
    const bool bClosed = ::CloseHandle(m_hPort) || Fail();
    m_hPort = INVALID_HANDLE_VALUE;
    return bClosed;
}

bool CCommDevice::SaveSettings()
{
    m_dcbSaved = DCB{};
    m_dcbSaved.DCBlength = sizeof m_dcbSaved;
    if (!::GetCommState(m_hPort, &m_dcbSaved))
        return Fail();
    m_bSaved = true;
    return true;
}

bool CCommDevice::RestoreSettings()
{
    if (!m_bSaved)
        return true;
    m_bSaved = false;
    // Every part is put back even when one fails.
    const bool bRestored = ::SetCommState(m_hPort, &m_dcbSaved) || Fail();
    return (::SetCommMask(m_hPort, 0) || Fail()) && bRestored;
}

bool CCommDevice::SetLine(const SerialLineSettings& line)
{
    DCB dcb = BuildDcb(line);
    return ::SetCommState(m_hPort, &dcb) || Fail();
}

// Asks only for what the driver holds: some drivers (Wine's) keep an
// overlapped read pending even when their time-outs say return at once.
bool CCommDevice::ReadHeld(uint8_t* buffer, size_t length, size_t& count)
{
    count = 0;
    DWORD queued = 0;
    if (!InputQueued(queued))
        return false;
    const DWORD wanted = std::min(static_cast<DWORD>(length), queued);
    if (wanted == 0)
        return true;
    COverlappedCall call;
    if (!call.IsReady())
        return Fail();
    DWORD got = 0;
    const BOOL bStarted = ::ReadFile(m_hPort, buffer, wanted, &got, call.Get());
    if (!Finish(call, bStarted, got))
        return false;
    count = got;
    return true;
}

bool CCommDevice::Write(const uint8_t* data, size_t length, size_t& written, const CDeadline& deadline,
                        CEvent* interrupt)
{
    written = 0;
    COverlappedCall call;
    if (!call.IsReady())
        return Fail();
    DWORD count = 0;
    if (::WriteFile(m_hPort, data, static_cast<DWORD>(length), &count, call.Get())) {
        written = count;
        return true;
    }
    if (::GetLastError() != ERROR_IO_PENDING)
        return Fail();
    const HANDLE handles[] = {call.Signal(), interrupt != nullptr ? interrupt->Handle() : nullptr};
    const DWORD woken =
        ::WaitForMultipleObjects(interrupt != nullptr ? 2 : 1, handles, FALSE, ToWaitMs(deadline));
    if (woken != WAIT_OBJECT_0) {
        Abandon(call, count);  // interrupted or out of time: what went out so far
        written = count;
        return woken == WAIT_OBJECT_0 + 1 || woken == WAIT_TIMEOUT || Fail();
    }
    const bool bDone = ::GetOverlappedResult(m_hPort, call.Get(), &count, TRUE) != 0;
    written = count;
    return bDone || IsTimeout(::GetLastError()) || Fail();
}

InputWait CCommDevice::WaitForInput(const CDeadline& deadline, CEvent* interrupt)
{
    COverlappedCall call;
    if (!call.IsReady() || !::SetCommMask(m_hPort, EV_RXCHAR)) {
        Fail();
        return InputWait::Failed;
    }
    const HANDLE hInterrupt = interrupt != nullptr ? interrupt->Handle() : nullptr;
    for (;;) {
        DWORD queued = 0;
        if (!InputQueued(queued))
            return InputWait::HungUp;
        if (queued > 0)
            return InputWait::Input;
        if (deadline.HasPassed())
            return InputWait::Timeout;
        // A byte that came after the look above raises the event at once.
        DWORD events = 0;
        ::ResetEvent(call.Signal());
        if (!::WaitCommEvent(m_hPort, &events, call.Get()) && ::GetLastError() != ERROR_IO_PENDING) {
            Fail();
            return InputWait::Failed;
        }
        // The line event is looked at first when both are raised.
        const HANDLE handles[] = {call.Signal(), hInterrupt};
        const DWORD woken = ::WaitForMultipleObjects(hInterrupt != nullptr ? 2 : 1, handles, FALSE, ToWaitMs(deadline));
        if (woken == WAIT_OBJECT_0) {
            DWORD unused = 0;
            if (::GetOverlappedResult(m_hPort, call.Get(), &unused, FALSE))
                continue;  // look at the queue: the event may be from a byte already taken
            if (::GetLastError() != ERROR_OPERATION_ABORTED) {
                Fail();
                return InputWait::HungUp;
            }
            // A driver that cannot wait for line events (Wine's on a
            // pseudo-terminal) ends every wait at once: look again after a pause.
            if (hInterrupt != nullptr && ::WaitForSingleObject(hInterrupt, kLineEventPollMs) == WAIT_OBJECT_0)
                return InputWait::Interrupted;
            if (hInterrupt == nullptr)
                ::Sleep(kLineEventPollMs);
            continue;
        }
        AbandonLineWait(call);
        if (woken == WAIT_OBJECT_0 + 1)
            return InputWait::Interrupted;
        if (woken == WAIT_TIMEOUT)
            return InputWait::Timeout;
        Fail();
        return InputWait::Failed;
    }
}

bool CCommDevice::Purge(PurgeQueues queues)
{
    const DWORD flags = queues == PurgeQueues::Input
                            ? PURGE_RXABORT | PURGE_RXCLEAR
                            : PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
    return ::PurgeComm(m_hPort, flags) || Fail();
}

size_t CCommDevice::OutputQueueLength() const
{
    COMSTAT status{};
    DWORD errors = 0;
    if (!::ClearCommError(m_hPort, &errors, &status))
        return 0;
    return status.cbOutQue;
}

}  // namespace

DeviceOpening OpenLocalDevice(const std::string& path)
{
    // No sharing: the port is ours alone until it is closed.
    const HANDLE hPort = ::CreateFileW(WidenUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (hPort == INVALID_HANDLE_VALUE)
        return {nullptr, static_cast<int>(::GetLastError())};
    DCB probe{};
    probe.DCBlength = sizeof probe;
    COMMTIMEOUTS found{};
    COMMTIMEOUTS immediate = ToCommTimeouts(CommTimeouts::ImmediateReads());
    if (!::GetCommState(hPort, &probe) || !::SetupComm(hPort, kDriverQueueSize, kDriverQueueSize) ||
        !::SetCommMask(hPort, 0) || !::GetCommTimeouts(hPort, &found) || !::SetCommTimeouts(hPort, &immediate)) {
        const int error = static_cast<int>(::GetLastError());  // not a serial device
        ::CloseHandle(hPort);
        return {nullptr, error};
    }
    return {std::make_unique<CCommDevice>(hPort, found), 0};
}

}  // namespace quillon
