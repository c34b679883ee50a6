#include "serial/RxPump.h"

#include <algorithm>
#include <cerrno>

#include "device/SerialDevice.h"
#include "platform/Deadline.h"
#include "ports/PortErrors.h"
#include "serial/PortSync.h"
#include "serial/PortTrace.h"
#include "serial/RxBuffer.h"

namespace quillon {

namespace {

constexpr uint32_t kRxLockTimeoutMs = 1000;
constexpr uint32_t kMaxBackOffMs = 100;

}  // namespace

CRxPump::CRxPump(CSerialDevice& device, CPortTrace& trace, CRxBuffer& buffer, CEvent& rxData)
    : m_device(device), m_trace(trace), m_buffer(buffer), m_rxDataEvent(rxData)
{
}

void CRxPump::CreateHandover()
{
    m_hRxHandover = std::make_shared<RxHandover>();
}

bool CRxPump::Start(const std::shared_ptr<CEvent>& stop)
{
    m_bHungUp = false;
    return m_hRxThread.Start(
        [this, stop, handover = m_hRxHandover] { return ComPortRxThread(*this, *stop, *handover); });
}

bool CRxPump::Stop(CEvent* stop)
{
    if (m_hRxHandover)
        m_hRxHandover->standAside.Set();
    return StopPortThread(m_hRxThread, stop);
}

void CRxPump::Release()
{
    m_bDirectReceive = false;
    m_hRxHandover.reset();
}

uint32_t CRxPump::ComPortRxThread(CRxPump& pump, CEvent& stop, RxHandover& handover)
{
    return pump.RunReceiveLoop(stop, handover);
}

uint32_t CRxPump::RunReceiveLoop(CEvent& stop, RxHandover& handover)
{
    m_trace.Trace("ComPortRxThread starting.\n");
    uint32_t backOffMs = 0;
    while (!stop.IsSet()) {
        if (handover.standAside.IsSet()) {
            StandAside(stop, handover);
            continue;
        }
        const RxWake wake = WaitForRxOrLeave(handover.standAside);
        if (wake == RxWake::Leave)
            continue;
        bool bDelivered = false;
        if (wake == RxWake::Received) {
            bDelivered = ReceiveChunk();
            m_rxDataEvent.Set();
        }
        if (bDelivered)
            backOffMs = 0;
        else
            BackOff(backOffMs, stop, handover.standAside);
    }
    m_trace.Trace("ComPortRxThread ending.\n");
    return 0;
}

// Device readable (or hung up, or in error) wins over the request to leave it.
CRxPump::RxWake CRxPump::WaitForRxOrLeave(CEvent& leave)
{
    switch (m_device.WaitForInput(CDeadline::Never(), &leave)) {
    case InputWait::Input:
        return RxWake::Received;
    case InputWait::HungUp:  // the read that follows fails and backs off
        m_bHungUp = true;
        return RxWake::Received;
    case InputWait::Interrupted:
        return RxWake::Leave;
    case InputWait::Timeout:
    case InputWait::Failed:
        break;
    }
    const int error = m_device.LastError();
    m_trace.Trace("* Error: ComPortRxThread() 0x%#08lx: %s\n", static_cast<unsigned long>(error),
                  DescribeDeviceError(error).c_str());
    return RxWake::Failed;
}

// The owner reads the device itself until it hands it back or the port stops.
void CRxPump::StandAside(CEvent& stop, RxHandover& handover)
{
    handover.Pass();
    handover.stoodAside.Set();
    WaitForEither(stop, handover.resume, CEvent::kInfinite);
    handover.stoodAside.Reset();
    handover.Pass();
}

// One read of what the device holds into the receive buffer; true when it
// delivered bytes.
bool CRxPump::ReceiveChunk()
{
    uint8_t chunk[kPortChunkSize];
    const int count = std::max(ReadSpBytes(kPortChunkSize, chunk), 0);
    if (m_trace.IsOn())
        m_trace.Trace(" < RX:%s\n", CPortTrace::DumpBytes(m_rxDump, chunk, count).c_str());
    m_buffer.Put(chunk, count, kRxLockTimeoutMs);
    return count > 0;
}

int CRxPump::ReadSpBytes(int count, uint8_t* buffer)
{
    if (!m_device.IsOpen())
        return -1;
    size_t received = 0;
    if (m_device.Read(buffer, static_cast<size_t>(count), received))
        return static_cast<int>(received);
    // An open device whose reads fail has gone: unplugged, or its server hung up.
    m_bHungUp = true;
    // Win32's system texts end with a line break; these do not.
    if (m_trace.IsOn())
        m_trace.Trace("ReadFile error: %s\n", DescribeDeviceError(m_device.LastError()).c_str());
    return -3;
}

// A port that has gone away stays readable (hung up) and every read fails:
// without a pause between attempts the thread would spin. The delay grows to
// kMaxBackOffMs and ends early on the stop signal or a request to leave.
void CRxPump::BackOff(uint32_t& delayMs, CEvent& stop, CEvent& leave)
{
    if (delayMs == 0)
        m_trace.Trace(
            "* Error: ComPortRxThread: the port delivers no data; retrying with a delay of up to %u ms.\n",
            kMaxBackOffMs);
    delayMs = delayMs == 0 ? 1 : std::min(delayMs * 2, kMaxBackOffMs);
    WaitForEither(stop, leave, delayMs);
}

WaitResult CRxPump::WaitForRxData(CEvent& cancel, const CDeadline& deadline)
{
    if (m_bDirectReceive)
        return ReceiveDirectly(cancel, deadline);
    const WaitResult woken = WaitForEither(m_rxDataEvent, cancel, deadline.RemainingWaitMs());
    if (woken == WaitResult::Object0)
        m_rxDataEvent.Reset();
    return woken;
}

// The owner's wait on the device itself; what it reads goes into the receive
// buffer as the receive thread's chunks do, traced the same way.
WaitResult CRxPump::ReceiveDirectly(CEvent& cancel, const CDeadline& deadline)
{
    switch (m_device.WaitForInput(deadline, &cancel)) {
    case InputWait::HungUp:
        m_bHungUp = true;
        [[fallthrough]];
    case InputWait::Input:  // after a hang-up the read fails; the owner's pauses keep it from spinning
        ReceiveChunk();
        return WaitResult::Object0;
    case InputWait::Interrupted:
        return WaitResult::Object1;
    case InputWait::Timeout:
        return WaitResult::Timeout;
    case InputWait::Failed:
        break;
    }
    errno = m_device.LastError();
    return WaitResult::Failed;
}

bool CRxPump::BeginDirectReceive()
{
    if (m_bDirectReceive)
        return true;
    if (!m_hRxHandover || !m_hRxThread.IsStarted())
        return false;
    m_hRxHandover->resume.Reset();
    m_hRxHandover->standAside.Set();
    // The thread may be moving a chunk into the buffer: the owner's reads
    // start only once it is off the device.
    if (m_hRxHandover->stoodAside.Wait(kPortThreadTimeoutMs) != WaitResult::Object0) {
        EndDirectReceive();
        return false;
    }
    m_hRxHandover->Pass();
    m_bDirectReceive = true;
    return true;
}

void CRxPump::EndDirectReceive()
{
    if (!m_hRxHandover)
        return;
    m_bDirectReceive = false;
    m_hRxHandover->Pass();
    m_hRxHandover->standAside.Reset();
    m_hRxHandover->resume.Set();
    // Bytes taken in directly and left in the buffer are announced as the
    // receive thread would have announced them.
    if (!m_buffer.IsEmpty(kRxLockTimeoutMs))
        m_rxDataEvent.Set();
}

}  // namespace quillon
