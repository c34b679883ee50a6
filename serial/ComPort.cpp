#include "serial/ComPort.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <iomanip>
#include <system_error>

#include "platform/BaudRates.h"
#include "platform/Clock.h"
#include "platform/Deadline.h"
#include "platform/FormatText.h"
#include "platform/PortNames.h"
#include "platform/SystemError.h"

namespace quillon {

namespace {

constexpr uint32_t kThreadStopTimeoutMs = 2000;
constexpr uint32_t kTraceLockTimeoutMs = 2000;
constexpr uint32_t kRxLockTimeoutMs = 1000;
constexpr uint32_t kMaxBackOffMs = 100;
constexpr size_t kTraceMessageSize = 512;

// Raw bytes, 8 data bits, no parity, two stop bits, no flow control, DTR on
// and RTS off, at the baud-rate table's rate.
SerialLineSettings LoaderLine(int baudRate)
{
    SerialLineSettings line;
    line.baudRate = static_cast<uint32_t>(LoaderBaudRate(baudRate));
    line.dataBits = 8;
    line.parity = PARITY_NONE;
    line.stopBits = STOP_BITS_TWO;
    line.flowControl = FLOW_RTS_OFF;
    return line;
}

// The lock at once when it is free, the usual case, without reading the
// clock; otherwise within the time-out.
std::unique_lock<std::timed_mutex> LockWithin(std::timed_mutex& mutex, uint32_t timeoutMs)
{
    std::unique_lock<std::timed_mutex> lock(mutex, std::try_to_lock);
    if (!lock.owns_lock())
        lock.try_lock_for(std::chrono::milliseconds(timeoutMs));
    return lock;
}

}  // namespace

CComPort::CComPort(FILE* traceFile) : m_pTraceFile(traceFile)
{
    m_writeAtOnce.Set();
    if (m_pTraceFile)
        m_hTraceMutex = std::make_unique<std::timed_mutex>();
}

CComPort::~CComPort()
{
    Close();
}

bool CComPort::IsOpen() const
{
    return m_hPort.IsOpen();
}

const char* CComPort::GetErrorText(int code)
{
    switch (code) {
    case kNoError: return "No error";
    case kCloseFailed: return "Could not close port";
    case kCannotOpen: return "Cannot open port";
    case kNoSyncObject: return "Could not create sync object";
    case kCannotConfigure: return "Cannot configure COM port as requested";
    case kAccessError: return "Error accessing com port";
    case kCannotCreateThread: return "Cannot create thread";
    default: return "Unknown error";
    }
}

std::string CComPort::GetLastSystemError() const
{
    return m_nLastSystemError != 0 ? DescribePortError(m_nLastSystemError) : std::string();
}

// The reason is kept for GetLastSystemError, the port error code is returned.
int CComPort::Failure(int code, int systemError)
{
    m_nLastSystemError = systemError;
    return code;
}

int CComPort::Open(const std::string& deviceName, int baudRate)
{
    m_startTime = MonotonicNanoseconds();
    if (IsOpen()) {
        const int closed = Close();
        if (closed != kNoError)
            return closed;
    }
    m_nLastSystemError = 0;
    if (!OpenDevice(deviceName))
        return kCannotOpen;

    int result = CreateSyncObjects();
    if (result == kNoError)
        result = ConfigureDevice(baudRate);
    ClearBuffers();
    if (result == kNoError && !PurgeInput())
        result = Failure(kAccessError, m_hPort.LastError());
    ClearBuffers();  // bytes queued while closed are discarded
    if (result == kNoError)
        result = StartThreads();
    if (result != kNoError)
        Close();
    return result;
}

bool CComPort::OpenDevice(const std::string& deviceName)
{
    if (m_hPort.Open(deviceName))
        return true;
    Failure(kCannotOpen, m_hPort.LastError());
    const std::string path = ResolvePortName(deviceName);
    Trace("CComPort::Open failed for %s\n", deviceName.c_str());
    Trace("CComPort::Open: %s: %s\n", path.empty() ? deviceName.c_str() : path.c_str(),
          GetLastSystemError().c_str());
    return false;
}

int CComPort::CreateSyncObjects()
{
    try {
        m_hStopEvent = std::make_shared<CEvent>(CEvent::Reset::Manual);
        m_hTxDataEvent = std::make_shared<CEvent>(CEvent::Reset::Manual);
        m_hRxHandover = std::make_shared<RxHandover>();
    } catch (const std::system_error& error) {
        return Failure(kNoSyncObject, error.code().value());
    }
    return kNoError;
}

int CComPort::ConfigureDevice(int baudRate)
{
    if (!m_hPort.SaveSettings() || !m_hPort.SetLine(LoaderLine(baudRate)) ||
        !m_hPort.SetTimeouts(CommTimeouts::ImmediateReads()))
        return Failure(kCannotConfigure, m_hPort.LastError());
    return kNoError;
}

int CComPort::StartThreads()
{
    if (!m_hRxThread.Start([this, stop = m_hStopEvent, handover = m_hRxHandover] {
            return ComPortRxThread(*this, *stop, *handover);
        }))
        return Failure(kCannotCreateThread, LastSystemError());
    if (!m_hTxThread.Start(
            [this, stop = m_hStopEvent, txData = m_hTxDataEvent] { return ComPortTxThread(*this, *stop, *txData); }))
        return Failure(kCannotCreateThread, LastSystemError());
    return kNoError;
}

void CComPort::ClearBuffers()
{
    m_rxBuffer.clear();
    m_txQueue.clear();
}

int CComPort::Close()
{
    if (!IsOpen())
        return kNoError;
    m_hPort.DrainOutput();
    if (m_hRxHandover)
        m_hRxHandover->standAside.Set();  // takes the receive thread off the device, to see the stop
    StopThread(m_hRxThread, "** Warning: ComPortRxThread did not end in time: terminating thread.\n");
    StopThread(m_hTxThread, "** Warning: ComPortTxThread did not end in time: terminating thread.\n");
    m_bDirectReceive = false;
    m_hRxHandover.reset();
    m_hTxDataEvent.reset();
    m_hStopEvent.reset();

    int result = RestoreDevice();
    if (!PurgeInput())
        result = Failure(kAccessError, m_hPort.LastError());
    ClearBuffers();
    if (!m_hPort.Close())
        result = Failure(kCloseFailed, m_hPort.LastError());
    return result;
}

// Only the input side is emptied. Our own output has been drained by then on a
// UART, but on a pseudo-terminal a drain does not wait for the other end to
// read, and flushing the output there throws away bytes it has not read yet
// (the second reset frame, sent right before the port is closed).
bool CComPort::PurgeInput()
{
    return m_hPort.Purge(PurgeQueues::Input);
}

// A thread is never killed: one that misses its deadline is given up.
void CComPort::StopThread(CThread& thread, const char* warning)
{
    if (!thread.IsStarted())
        return;
    if (m_hStopEvent)
        m_hStopEvent->Set();
    if (!thread.Join(kThreadStopTimeoutMs))
        Trace("%s", warning);
}

int CComPort::RestoreDevice()
{
    return m_hPort.RestoreSettings() ? kNoError : Failure(kCannotConfigure, m_hPort.LastError());
}

// Receive side ---------------------------------------------------------------

uint32_t CComPort::ComPortRxThread(CComPort& port, CEvent& stop, RxHandover& handover)
{
    return port.RunReceiveLoop(stop, handover);
}

uint32_t CComPort::RunReceiveLoop(CEvent& stop, RxHandover& handover)
{
    Trace("ComPortRxThread starting.\n");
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
    Trace("ComPortRxThread ending.\n");
    return 0;
}

// Device readable (or hung up, or in error) wins over the request to leave it.
CComPort::RxWake CComPort::WaitForRxOrLeave(CEvent& leave)
{
    switch (m_hPort.WaitForInput(CDeadline::Never(), &leave)) {
    case InputWait::Input:
    case InputWait::HungUp:  // the read that follows fails and backs off
        return RxWake::Received;
    case InputWait::Interrupted:
        return RxWake::Leave;
    case InputWait::Timeout:
    case InputWait::Failed:
        break;
    }
    const int error = m_hPort.LastError();
    Trace("* Error: ComPortRxThread() 0x%#08lx: %s\n", static_cast<unsigned long>(error),
          DescribeSystemError(error).c_str());
    return RxWake::Failed;
}

// The owner reads the device itself until it hands it back or the port stops.
void CComPort::StandAside(CEvent& stop, RxHandover& handover)
{
    handover.Pass();
    handover.stoodAside.Set();
    WaitForEither(stop, handover.resume, CEvent::kInfinite);
    handover.stoodAside.Reset();
    handover.Pass();
}

// One read of what the device holds into the receive buffer; true when it
// delivered bytes.
bool CComPort::ReceiveChunk()
{
    uint8_t chunk[kChunkSize];
    const int count = std::max(ReadSpBytes(kChunkSize, chunk), 0);
    if (m_pTraceFile)
        Trace(" < RX:%s\n", DumpBytes(m_rxDump, chunk, count).c_str());
    PutBytesToRxBuffer(chunk, count, kRxLockTimeoutMs);
    return count > 0;
}

// A port that has gone away stays readable (hung up) and every read fails:
// without a pause between attempts the thread would spin. The delay grows to
// kMaxBackOffMs and ends early on the stop signal or a request to leave.
void CComPort::BackOff(uint32_t& delayMs, CEvent& stop, CEvent& leave)
{
    if (delayMs == 0)
        Trace("* Error: ComPortRxThread: the port delivers no data; retrying with a delay of up to %u ms.\n",
              kMaxBackOffMs);
    delayMs = delayMs == 0 ? 1 : std::min(delayMs * 2, kMaxBackOffMs);
    WaitForEither(stop, leave, delayMs);
}

WaitResult CComPort::WaitForRxData(CEvent& cancel, const CDeadline& deadline)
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
WaitResult CComPort::ReceiveDirectly(CEvent& cancel, const CDeadline& deadline)
{
    switch (m_hPort.WaitForInput(deadline, &cancel)) {
    case InputWait::Input:
    case InputWait::HungUp:  // the read fails; the owner's pauses keep it from spinning
        ReceiveChunk();
        return WaitResult::Object0;
    case InputWait::Interrupted:
        return WaitResult::Object1;
    case InputWait::Timeout:
        return WaitResult::Timeout;
    case InputWait::Failed:
        break;
    }
    errno = m_hPort.LastError();
    return WaitResult::Failed;
}

bool CComPort::BeginDirectReceive()
{
    if (m_bDirectReceive)
        return true;
    if (!m_hRxHandover || !m_hRxThread.IsStarted())
        return false;
    m_hRxHandover->resume.Reset();
    m_hRxHandover->standAside.Set();
    // The thread may be moving a chunk into the buffer: the owner's reads
    // start only once it is off the device.
    if (m_hRxHandover->stoodAside.Wait(kThreadStopTimeoutMs) != WaitResult::Object0) {
        EndDirectReceive();
        return false;
    }
    m_hRxHandover->Pass();
    m_bDirectReceive = true;
    return true;
}

void CComPort::EndDirectReceive()
{
    if (!m_hRxHandover)
        return;
    m_bDirectReceive = false;
    m_hRxHandover->Pass();
    m_hRxHandover->standAside.Reset();
    m_hRxHandover->resume.Set();
    // Bytes taken in directly and left in the buffer are announced as the
    // receive thread would have announced them.
    if (!IsRxBufferEmpty(kRxLockTimeoutMs))
        m_rxDataEvent.Set();
}

int CComPort::ReadSpBytes(int count, uint8_t* buffer)
{
    if (!IsOpen())
        return -1;
    size_t received = 0;
    if (m_hPort.Read(buffer, static_cast<size_t>(count), received))
        return static_cast<int>(received);
    // Win32's system texts end with a line break; these do not.
    if (m_pTraceFile)
        Trace("ReadFile error: %s\n", DescribeSystemError(m_hPort.LastError()).c_str());
    return -3;
}

bool CComPort::PutBytesToRxBuffer(const uint8_t* bytes, int count, uint32_t lockTimeoutMs)
{
    std::unique_lock<std::timed_mutex> lock = LockWithin(m_rxMutex, lockTimeoutMs);
    if (!lock.owns_lock())
        return false;
    if (count > 0 && m_rxBuffer.size() >= kRxBufferLimit)
        return false;
    m_rxBuffer.insert(m_rxBuffer.end(), bytes, bytes + count);
    return true;
}

bool CComPort::IsRxBufferEmpty(uint32_t lockTimeoutMs)
{
    std::unique_lock<std::timed_mutex> lock = LockWithin(m_rxMutex, lockTimeoutMs);
    return !lock.owns_lock() || m_rxBuffer.empty();
}

int CComPort::GetByteFromRxBuffer(uint32_t lockTimeoutMs)
{
    std::unique_lock<std::timed_mutex> lock = LockWithin(m_rxMutex, lockTimeoutMs);
    if (!lock.owns_lock()) {
        Trace("* GetByteFromRxBuffer - unable to claim mutex\n");
        return -1;
    }
    if (m_rxBuffer.empty()) {
        lock.unlock();
        Trace("* GetByteFromRxBuffer - buffer is empty\n");
        return -1;
    }
    const uint8_t byte = m_rxBuffer.front();
    m_rxBuffer.pop_front();
    return byte;
}

// Transmit side --------------------------------------------------------------

uint32_t CComPort::ComPortTxThread(CComPort& port, CEvent& stop, CEvent& txData)
{
    port.Trace("ComPortTxThread starting.\n");
    for (;;) {
        const WaitResult wake = WaitForEither(stop, txData, CEvent::kInfinite);
        if (wake == WaitResult::Object0)
            break;
        if (wake == WaitResult::Object1)
            port.DrainTxQueue(stop, txData);
    }
    port.Trace("ComPortTxThread ending.\n");
    return 0;
}

// The queue is locked only to take a chunk: callers keep queueing while the
// chunk is written, and a write blocked on a full line holds nobody up.
void CComPort::DrainTxQueue(CEvent& stop, CEvent& txData)
{
    uint8_t chunk[kChunkSize];
    while (const size_t size = TakeTxChunk(chunk, txData)) {
        const int written = WriteSpBytes(static_cast<int>(size), chunk, &stop);
        if (written < 0)
            Trace("TX write error (%i)\n", written);
        EndTxWrite();
    }
}

// Up to kChunkSize queued bytes, and the device's writer role with them; with
// the queue empty (0), the transmitter is done. While a caller writes, the
// caller hands over what it queued when it is through.
size_t CComPort::TakeTxChunk(uint8_t* chunk, CEvent& txData)
{
    std::lock_guard<std::mutex> lock(m_txMutex);
    if (m_bTxWriting || m_txQueue.empty()) {
        txData.Reset();
        if (!m_bTxWriting)
            SignalTxDone(true);
        return 0;
    }
    const size_t size = std::min(m_txQueue.size(), static_cast<size_t>(kChunkSize));
    std::copy_n(m_txQueue.begin(), size, chunk);
    m_txQueue.erase(m_txQueue.begin(), m_txQueue.begin() + static_cast<std::ptrdiff_t>(size));
    m_bTxWriting = true;
    return size;
}

void CComPort::EndTxWrite()
{
    std::lock_guard<std::mutex> lock(m_txMutex);
    m_bTxWriting = false;
}

int CComPort::WriteSpBytes(int count, const uint8_t* bytes, CEvent* interrupt)
{
    if (count == 0)
        return 0;
    if (!IsOpen())
        return -1;
    if (m_pTraceFile)
        Trace("> TX:%s\n", DumpBytes(m_txDump, bytes, count).c_str());
    // The transmit thread's write has no time-out, but Close must still be
    // able to end it; a caller's write takes only what fits at once.
    size_t written = 0;
    const bool bWritten = m_hPort.Write(bytes, static_cast<size_t>(count), written, interrupt);
    return !bWritten && written == 0 && !interrupt->IsSet() ? -3 : static_cast<int>(written);
}

// With the line idle (nothing queued, nobody writing) the caller writes its
// first chunk itself, as much as the driver takes at once, and spares the
// transmit thread's wake-up; the transmit thread drains only what is left.
// Called and returns with the queue locked; unlocks it while writing.
size_t CComPort::WriteWhileIdle(std::unique_lock<std::mutex>& lock, const uint8_t* bytes, size_t count)
{
    if (count == 0 || !m_txQueue.empty() || m_bTxWriting || !m_hTxDataEvent || !IsOpen())
        return 0;
    m_bTxWriting = true;
    lock.unlock();
    const int written = WriteSpBytes(static_cast<int>(std::min(count, static_cast<size_t>(kChunkSize))), bytes,
                                     &m_writeAtOnce);
    if (m_pTraceFile && written >= 0 && static_cast<size_t>(written) < std::min(count, size_t{kChunkSize}))
        Trace("  (%i bytes written at once, the rest queued)\n", written);
    lock.lock();
    m_bTxWriting = false;
    return static_cast<size_t>(std::max(written, 0));
}

// Queues what fits of the bytes (the queue is locked).
size_t CComPort::Enqueue(const uint8_t* bytes, size_t count)
{
    const size_t room = kTxQueueLimit - std::min(m_txQueue.size(), kTxQueueLimit);
    const size_t accepted = std::min(count, room);
    m_txQueue.insert(m_txQueue.end(), bytes, bytes + accepted);
    return accepted;
}

bool CComPort::PutByteToTxBuffer(uint8_t byte)
{
    std::unique_lock<std::mutex> lock(m_txMutex);
    const bool bQueued = WriteWhileIdle(lock, &byte, 1) == 1 || Enqueue(&byte, 1) == 1;
    if (m_hTxDataEvent && !m_txQueue.empty())
        m_hTxDataEvent->Set();
    return bQueued;
}

int CComPort::PutBytesToTxBuffer(const uint8_t* bytes, int count)
{
    if (count < 0 || bytes == nullptr)
        return -1;
    std::unique_lock<std::mutex> lock(m_txMutex);
    const size_t written = WriteWhileIdle(lock, bytes, static_cast<size_t>(count));
    const size_t accepted = written + Enqueue(bytes + written, static_cast<size_t>(count) - written);
    // All written: done at once, without waking the transmit thread for it.
    // Only the owner waits for the signal, and it is in this call: lowering it
    // after the write is as good as before it.
    const bool bDone = m_hTxDataEvent && m_txQueue.empty() && !m_bTxWriting;
    SignalTxDone(bDone);
    if (!bDone && m_hTxDataEvent)
        m_hTxDataEvent->Set();
    return static_cast<int>(accepted);
}

// Called with the queue locked.
void CComPort::SignalTxDone(bool done)
{
    if (done == m_bTxDone)
        return;
    m_bTxDone = done;
    if (done)
        m_txDoneEvent.Set();
    else
        m_txDoneEvent.Reset();
}

bool CComPort::WaitForTxDone(uint32_t timeoutMs)
{
    return m_txDoneEvent.Wait(timeoutMs) == WaitResult::Object0;
}

// Trace ----------------------------------------------------------------------

std::string CComPort::DumpBytes(std::ostringstream& dump, const uint8_t* bytes, int count)
{
    dump.str(std::string());
    dump << std::hex << std::setfill(' ');
    for (int i = 0; i < count; ++i)
        dump << ' ' << std::setw(2) << static_cast<unsigned>(bytes[i]);
    return dump.str();
}

int CComPort::Trace(const char* format, ...)
{
    if (m_pTraceFile == nullptr)
        return 0;
    const int64_t elapsedUs = (MonotonicNanoseconds() - m_startTime) / 1000;
    std::unique_lock<std::timed_mutex> lock = LockWithin(*m_hTraceMutex, kTraceLockTimeoutMs);

    va_list args;
    va_start(args, format);
    const std::string message = FormatTruncated(kTraceMessageSize, format, args);
    va_end(args);

    std::fprintf(m_pTraceFile, "%6lld.%06lld ", static_cast<long long>(elapsedUs / 1000000),
                 static_cast<long long>(elapsedUs % 1000000));
    std::fputs(message.c_str(), m_pTraceFile);
    return static_cast<int>(message.size());
}

}  // namespace quillon
