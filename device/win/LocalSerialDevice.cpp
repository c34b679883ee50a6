#include "platform/SerialDevice.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "platform/Deadline.h"
#include "platform/Event.h"
#include "platform/NetworkSerialDevice.h"
#include "platform/PortNames.h"
#include "platform/win/CommState.h"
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

}  // namespace

struct CSerialDevice::Impl {
    HANDLE hPort = INVALID_HANDLE_VALUE;
    bool bSaved = false;
    DCB dcbSaved{};
    COMMTIMEOUTS timeoutsSaved{};
    CommTimeouts timeouts;
    CDeadline lastByte = CDeadline::In(0);  // when the last read delivered its last byte
    std::atomic<int> lastError{0};
    // A port on a device server, while one is open; everything then goes to it.
    std::unique_ptr<CNetworkSerialDevice> network;

    bool Fail()
    {
        lastError = static_cast<int>(::GetLastError());
        return false;
    }

    bool Fail(DWORD error)
    {
        lastError = static_cast<int>(error);
        return false;
    }

    // A call on a closed device fails as the system would.
    bool IsClosed()
    {
        if (hPort != INVALID_HANDLE_VALUE)
            return false;
        lastError = ERROR_INVALID_HANDLE;
        return true;
    }

    // What the driver has received and not yet handed over; false when the
    // device no longer answers (unplugged).
    bool InputQueued(DWORD& count)
    {
        COMSTAT status{};
        DWORD errors = 0;
        if (!::ClearCommError(hPort, &errors, &status))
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
        return ::GetOverlappedResult(hPort, call.Get(), &count, TRUE) || IsTimeout(::GetLastError()) || Fail();
    }

    // Gives up a pending read or write and waits until the system has let go
    // of it.
    void Abandon(COverlappedCall& call, DWORD& count)
    {
        ::CancelIoEx(hPort, call.Get());
        ::GetOverlappedResult(hPort, call.Get(), &count, TRUE);
    }

    // Ends a pending WaitCommEvent: setting the event mask completes it at once.
    void AbandonLineWait(COverlappedCall& call)
    {
        DWORD unused = 0;
        ::SetCommMask(hPort, EV_RXCHAR);
        ::GetOverlappedResult(hPort, call.Get(), &unused, TRUE);
    }
};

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
    if (path.empty())
        return d.Fail(ERROR_FILE_NOT_FOUND);  // a name that names no device
    if (IsNetworkPortName(path)) {
        d.lastError = OpenNetworkPort(d.network, path);
        return d.lastError == 0;
    }
    // No sharing: the port is ours alone until it is closed.
    const HANDLE hPort = ::CreateFileW(WidenUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (hPort == INVALID_HANDLE_VALUE)
        return d.Fail();
    DCB probe{};
    probe.DCBlength = sizeof probe;
    if (!::GetCommState(hPort, &probe) || !::SetupComm(hPort, kDriverQueueSize, kDriverQueueSize) ||
        !::SetCommMask(hPort, 0)) {
        d.Fail();  // not a serial device
        ::CloseHandle(hPort);
        return false;
    }
    d.hPort = hPort;
    d.timeouts = CommTimeouts{};
    d.lastError = 0;
    return true;
}

bool CSerialDevice::IsOpen() const
{
    return m_pImpl->hPort != INVALID_HANDLE_VALUE || m_pImpl->network;
}

bool CSerialDevice::Close()
{
    Impl& d = *m_pImpl;
    if (d.network)
        return CloseNetworkPort(d.network);
    if (d.hPort == INVALID_HANDLE_VALUE)
        return true;
    RestoreSettings();
    const bool bClosed = ::CloseHandle(d.hPort) || d.Fail();
    d.hPort = INVALID_HANDLE_VALUE;
    return bClosed;
}

bool CSerialDevice::SaveSettings()
{
    if (m_pImpl->network)
        return true;  // the server keeps its port's settings, and takes them back at the end
    Impl& d = *m_pImpl;
    if (d.IsClosed())
        return false;
    d.dcbSaved = DCB{};
    d.dcbSaved.DCBlength = sizeof d.dcbSaved;
    if (!::GetCommState(d.hPort, &d.dcbSaved) || !::GetCommTimeouts(d.hPort, &d.timeoutsSaved))
        return d.Fail();
    d.bSaved = true;
    return true;
}

bool CSerialDevice::RestoreSettings()
{
    if (m_pImpl->network)
        return true;
    Impl& d = *m_pImpl;
    if (!d.bSaved || d.hPort == INVALID_HANDLE_VALUE)
        return true;
    d.bSaved = false;
    // Every part is put back even when one fails.
    bool bRestored = ::SetCommState(d.hPort, &d.dcbSaved) || d.Fail();
    bRestored = (::SetCommMask(d.hPort, 0) || d.Fail()) && bRestored;
    return (::SetCommTimeouts(d.hPort, &d.timeoutsSaved) || d.Fail()) && bRestored;
}

bool CSerialDevice::SetLine(const SerialLineSettings& line)
{
    if (m_pImpl->network)
        return m_pImpl->network->SetLine(line);
    Impl& d = *m_pImpl;
    if (d.IsClosed())
        return false;
    DCB dcb = BuildDcb(line);
    return ::SetCommState(d.hPort, &dcb) || d.Fail();
}

bool CSerialDevice::SetTimeouts(const CommTimeouts& timeouts)
{
    Impl& d = *m_pImpl;
    d.timeouts = timeouts;
    if (d.network) {
        d.network->SetTimeouts(timeouts);
        return true;
    }
    if (d.IsClosed())
        return false;
    COMMTIMEOUTS native = ToCommTimeouts(timeouts);
    return ::SetCommTimeouts(d.hPort, &native) || d.Fail();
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
    // The driver's interval timer starts at the first byte of this read; a
    // frame read in two calls ends at the silence after the previous one.
    const CommTimeouts& t = d.timeouts;
    const bool bIntervalLimit = t.readInterval != 0 && t.readInterval != CommTimeouts::kMaxDword;
    if (continuesFrame && bIntervalLimit) {
        const InputWait ready = WaitForInput(d.lastByte);
        if (ready == InputWait::Timeout)
            return true;
        if (ready != InputWait::Input)
            return false;
    }
    DWORD wanted = static_cast<DWORD>(length);
    // A read that returns at once asks only for what the driver holds: some
    // drivers (Wine's) keep an overlapped read pending even then.
    if (t.ReadsReturnAtOnce()) {
        DWORD queued = 0;
        if (!d.InputQueued(queued))
            return false;
        wanted = std::min(wanted, queued);
        if (wanted == 0)
            return true;
    }
    COverlappedCall call;
    if (!call.IsReady())
        return d.Fail();
    DWORD count = 0;
    const BOOL bStarted = ::ReadFile(d.hPort, buffer, wanted, &count, call.Get());
    if (!d.Finish(call, bStarted, count))
        return false;
    received = count;
    if (count > 0)
        d.lastByte = CDeadline::In(t.readInterval);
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
    COverlappedCall call;
    if (!call.IsReady())
        return d.Fail();
    DWORD count = 0;
    if (::WriteFile(d.hPort, data, static_cast<DWORD>(length), &count, call.Get())) {
        written = count;
        return true;
    }
    if (::GetLastError() != ERROR_IO_PENDING)
        return d.Fail();
    const HANDLE handles[] = {call.Signal(), interrupt != nullptr ? interrupt->Handle() : nullptr};
    const DWORD woken = ::WaitForMultipleObjects(interrupt != nullptr ? 2 : 1, handles, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0 + 1) {
        d.Abandon(call, count);  // interrupted: what went out so far
        written = count;
        return true;
    }
    const bool bDone = ::GetOverlappedResult(d.hPort, call.Get(), &count, TRUE) != 0;
    written = count;
    return bDone || IsTimeout(::GetLastError()) || d.Fail();
}

InputWait CSerialDevice::WaitForInput(const CDeadline& deadline, CEvent* interrupt)
{
    if (m_pImpl->network)
        return m_pImpl->network->WaitForInput(deadline, interrupt);
    Impl& d = *m_pImpl;
    if (d.IsClosed())
        return InputWait::Failed;
    COverlappedCall call;
    if (!call.IsReady() || !::SetCommMask(d.hPort, EV_RXCHAR)) {
        d.Fail();
        return InputWait::Failed;
    }
    const HANDLE hInterrupt = interrupt != nullptr ? interrupt->Handle() : nullptr;
    for (;;) {
        DWORD queued = 0;
        if (!d.InputQueued(queued))
            return InputWait::HungUp;
        if (queued > 0)
            return InputWait::Input;
        if (deadline.HasPassed())
            return InputWait::Timeout;
        // A byte that came after the look above raises the event at once.
        DWORD events = 0;
        ::ResetEvent(call.Signal());
        if (!::WaitCommEvent(d.hPort, &events, call.Get()) && ::GetLastError() != ERROR_IO_PENDING) {
            d.Fail();
            return InputWait::Failed;
        }
        // The line event is looked at first when both are raised.
        const HANDLE handles[] = {call.Signal(), hInterrupt};
        const DWORD woken = ::WaitForMultipleObjects(hInterrupt != nullptr ? 2 : 1, handles, FALSE, ToWaitMs(deadline));
        if (woken == WAIT_OBJECT_0) {
            DWORD unused = 0;
            if (::GetOverlappedResult(d.hPort, call.Get(), &unused, FALSE))
                continue;  // look at the queue: the event may be from a byte already taken
            if (::GetLastError() != ERROR_OPERATION_ABORTED) {
                d.Fail();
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
        d.AbandonLineWait(call);
        if (woken == WAIT_OBJECT_0 + 1)
            return InputWait::Interrupted;
        if (woken == WAIT_TIMEOUT)
            return InputWait::Timeout;
        d.Fail();
        return InputWait::Failed;
    }
}

bool CSerialDevice::Purge(PurgeQueues queues)
{
    if (m_pImpl->network)
        return m_pImpl->network->Purge(queues);
    Impl& d = *m_pImpl;
    if (d.IsClosed())
        return false;
    const DWORD flags = queues == PurgeQueues::Input
                            ? PURGE_RXABORT | PURGE_RXCLEAR
                            : PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
    return ::PurgeComm(d.hPort, flags) || d.Fail();
}

bool CSerialDevice::DrainOutput()
{
    if (m_pImpl->network)
        return m_pImpl->network->DrainOutput();
    Impl& d = *m_pImpl;
    if (d.IsClosed())
        return false;
    return ::FlushFileBuffers(d.hPort) || d.Fail();
}

size_t CSerialDevice::OutputQueueLength() const
{
    if (m_pImpl->network)
        return m_pImpl->network->OutputQueueLength();
    COMSTAT status{};
    DWORD errors = 0;
    if (!IsOpen() || !::ClearCommError(m_pImpl->hPort, &errors, &status))
        return 0;
    return status.cbOutQue;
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
