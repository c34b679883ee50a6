/*
 * Applies the rules shared by all serial devices on top of a backend that moves the bytes. Open
 * takes over a backend, Close gives it up, and a null backend means closed. Calls that need a
 * device first ask IsClosed, then forward, and route a backend failure through Fail, so LastError
 * still answers after the backend is gone.
 */
#include "device/SerialDevice.h"

#include <algorithm>

#include "platform/SystemError.h"

namespace quillon {

CSerialDevice::~CSerialDevice()
{
    Close();
}

// Returns false so that callers can write "call || Fail()". It dereferences the backend, so one
// must be held.
bool CSerialDevice::Fail()
{
    m_nLastError = m_backend->LastError();
    return false;
}

bool CSerialDevice::IsClosed()
{
    if (m_backend)
        return false;
    m_nLastError = BadHandleError();
    return true;
}

bool CSerialDevice::Open(DeviceOpening opening)
{
    // The old device is let go first, and time-outs fall back to the defaults, so SetTimeouts must
    // follow Open.
    Close();
    m_timeouts = CommTimeouts{};
    m_backend = std::move(opening.backend);
    m_nLastError = m_backend ? 0 : opening.error;
    return m_backend != nullptr;
}

bool CSerialDevice::IsOpen() const
{
    return m_backend != nullptr;
}

bool CSerialDevice::Close()
{
    if (!m_backend)
        return true;
    // Fail must fetch the error number before reset destroys the backend.
    const bool bClosed = m_backend->Close() || Fail();
    m_backend.reset();
    return bClosed;
}

bool CSerialDevice::SaveSettings()
{
    return !IsClosed() && (m_backend->SaveSettings() || Fail());
}

bool CSerialDevice::RestoreSettings()
{
    // A closed device has nothing to restore and counts as success, unlike SaveSettings.
    return !m_backend || m_backend->RestoreSettings() || Fail();
}

bool CSerialDevice::SetLine(const SerialLineSettings& line)
{
    return !IsClosed() && (m_backend->SetLine(line) || Fail());
}

bool CSerialDevice::SetTimeouts(const CommTimeouts& timeouts)
{
    m_timeouts = timeouts;
    return true;
}

// The Win32 read: what is held, then waits, until `length` bytes came, the
// total time is up or, once a byte came, the interval passed in silence.
bool CSerialDevice::Read(uint8_t* buffer, size_t length, size_t& received, bool continuesFrame)
{
    received = 0;
    if (IsClosed())
        return false;
    const CommTimeouts& t = m_timeouts;
    const CDeadline total = t.ReadDeadline(length);
    // A device server's bursts are no frame's end, whatever the interval.
    const int64_t silenceMs = std::max<int64_t>(t.readInterval, m_backend->MinFrameSilenceMs());
    // With continuesFrame the silence is measured from the last byte of an earlier call, so
    // m_lastByte outlives the call.
    bool bFrameStarted = continuesFrame;
    while (received < length) {
        size_t count = 0;
        if (!m_backend->ReadHeld(buffer + received, length - received, count))
            return Fail();
        if (count > 0) {
            received += count;
            m_lastByte = CDeadline::In(silenceMs);
            bFrameStarted = true;
            if (t.ReadsReturnAtOnce())
                break;  // one look takes all the driver holds
            // Looks again at once, so held bytes are taken before any deadline is tested.
            continue;
        }
        // With an interval of 50 ms and a total of 1000 ms, a first byte at 200 ms ends the read
        // at 250 ms unless more comes. Before the first byte only the total counts.
        const CDeadline wait = bFrameStarted && t.HasReadInterval() ? CDeadline::Earlier(total, m_lastByte) : total;
        if (wait.HasPassed())
            break;  // the time in force is up
        const InputWait ready = m_backend->WaitForInput(wait, nullptr);
        // A time-out is no failure: the loop takes one more look, then ends with true and a short
        // count.
        if (ready == InputWait::Failed || ready == InputWait::HungUp)
            return Fail();
    }
    return true;
}

bool CSerialDevice::Write(const uint8_t* data, size_t length, size_t& written, CEvent* interrupt)
{
    written = 0;
    if (IsClosed())
        return false;
    return m_backend->Write(data, length, written, m_timeouts.WriteDeadline(length), interrupt) || Fail();
}

InputWait CSerialDevice::WaitForInput(const CDeadline& deadline, CEvent* interrupt)
{
    if (IsClosed())
        return InputWait::Failed;
    const InputWait ready = m_backend->WaitForInput(deadline, interrupt);
    // HungUp is passed on without recording an error; only Failed updates LastError.
    if (ready == InputWait::Failed)
        Fail();
    return ready;
}

bool CSerialDevice::Purge(PurgeQueues queues)
{
    return !IsClosed() && (m_backend->Purge(queues) || Fail());
}

bool CSerialDevice::DrainOutput()
{
    return !IsClosed() && (m_backend->DrainOutput() || Fail());
}

size_t CSerialDevice::OutputQueueLength() const
{
    return m_backend ? m_backend->OutputQueueLength() : 0;
}

uint32_t CSerialDevice::MinFrameSilenceMs() const
{
    return m_backend ? m_backend->MinFrameSilenceMs() : 0;
}

int CSerialDevice::LastError() const
{
    return m_nLastError;
}

}  // namespace quillon
