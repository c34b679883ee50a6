#include "serial/TxQueue.h"

#include <algorithm>

#include "device/SerialDevice.h"
#include "serial/PortSync.h"
#include "serial/PortTrace.h"

namespace quillon {

CTxQueue::CTxQueue(CSerialDevice& device, CPortTrace& trace) : m_device(device), m_trace(trace)
{
    m_writeAtOnce.Set();
}

void CTxQueue::CreateDataEvent()
{
    m_hTxDataEvent = std::make_shared<CEvent>(CEvent::Reset::Manual);
}

bool CTxQueue::Start(const std::shared_ptr<CEvent>& stop)
{
    return m_hTxThread.Start(
        [this, stop, txData = m_hTxDataEvent] { return ComPortTxThread(*this, *stop, *txData); });
}

bool CTxQueue::Stop(CEvent* stop)
{
    return StopPortThread(m_hTxThread, stop);
}

uint32_t CTxQueue::ComPortTxThread(CTxQueue& queue, CEvent& stop, CEvent& txData)
{
    queue.m_trace.Trace("ComPortTxThread starting.\n");
    for (;;) {
        const WaitResult wake = WaitForEither(stop, txData, CEvent::kInfinite);
        if (wake == WaitResult::Object0)
            break;
        if (wake == WaitResult::Object1)
            queue.DrainTxQueue(stop, txData);
    }
    queue.m_trace.Trace("ComPortTxThread ending.\n");
    return 0;
}

// The queue is locked only to take a chunk: callers keep queueing while the
// chunk is written, and a write blocked on a full line holds nobody up.
void CTxQueue::DrainTxQueue(CEvent& stop, CEvent& txData)
{
    uint8_t chunk[kPortChunkSize];
    while (const size_t size = TakeTxChunk(chunk, txData)) {
        const int written = WriteSpBytes(static_cast<int>(size), chunk, &stop);
        if (written < 0)
            m_trace.Trace("TX write error (%i)\n", written);
        EndTxWrite();
    }
}

// Up to kPortChunkSize queued bytes, and the device's writer role with them;
// with the queue empty (0), the transmitter is done. While a caller writes,
// the caller hands over what it queued when it is through.
size_t CTxQueue::TakeTxChunk(uint8_t* chunk, CEvent& txData)
{
    std::lock_guard<std::mutex> lock(m_txMutex);
    if (m_bTxWriting || m_txQueue.empty()) {
        txData.Reset();
        if (!m_bTxWriting)
            SignalTxDone(true);
        return 0;
    }
    const size_t size = std::min(m_txQueue.size(), static_cast<size_t>(kPortChunkSize));
    std::copy_n(m_txQueue.begin(), size, chunk);
    m_txQueue.erase(m_txQueue.begin(), m_txQueue.begin() + static_cast<std::ptrdiff_t>(size));
    m_bTxWriting = true;
    return size;
}

void CTxQueue::EndTxWrite()
{
    std::lock_guard<std::mutex> lock(m_txMutex);
    m_bTxWriting = false;
}

int CTxQueue::WriteSpBytes(int count, const uint8_t* bytes, CEvent* interrupt)
{
    if (count == 0)
        return 0;
    if (!m_device.IsOpen())
        return -1;
    if (m_trace.IsOn())
        m_trace.Trace("> TX:%s\n", CPortTrace::DumpBytes(m_txDump, bytes, count).c_str());
    // The transmit thread's write has no time-out, but Close must still be
    // able to end it; a caller's write takes only what fits at once.
    size_t written = 0;
    const bool bWritten = m_device.Write(bytes, static_cast<size_t>(count), written, interrupt);
    return !bWritten && written == 0 && !interrupt->IsSet() ? -3 : static_cast<int>(written);
}

// With the line idle (nothing queued, nobody writing) the caller writes its
// first chunk itself, as much as the driver takes at once, and spares the
// transmit thread's wake-up; the transmit thread drains only what is left.
// Called and returns with the queue locked; unlocks it while writing.
size_t CTxQueue::WriteWhileIdle(std::unique_lock<std::mutex>& lock, const uint8_t* bytes, size_t count)
{
    if (count == 0 || !m_txQueue.empty() || m_bTxWriting || !m_hTxDataEvent || !m_device.IsOpen())
        return 0;
    m_bTxWriting = true;
    lock.unlock();
    const size_t chunk = std::min(count, static_cast<size_t>(kPortChunkSize));
    const int written = WriteSpBytes(static_cast<int>(chunk), bytes, &m_writeAtOnce);
    if (m_trace.IsOn() && written >= 0 && static_cast<size_t>(written) < chunk)
        m_trace.Trace("  (%i bytes written at once, the rest queued)\n", written);
    lock.lock();
    m_bTxWriting = false;
    return static_cast<size_t>(std::max(written, 0));
}

// Queues what fits of the bytes (the queue is locked).
size_t CTxQueue::Enqueue(const uint8_t* bytes, size_t count)
{
    const size_t room = kLimit - std::min(m_txQueue.size(), kLimit);
    const size_t accepted = std::min(count, room);
    m_txQueue.insert(m_txQueue.end(), bytes, bytes + accepted);
    return accepted;
}

bool CTxQueue::PutByte(uint8_t byte)
{
    std::unique_lock<std::mutex> lock(m_txMutex);
    const bool bQueued = WriteWhileIdle(lock, &byte, 1) == 1 || Enqueue(&byte, 1) == 1;
    if (m_hTxDataEvent && !m_txQueue.empty())
        m_hTxDataEvent->Set();
    return bQueued;
}

int CTxQueue::PutBytes(const uint8_t* bytes, int count)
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
void CTxQueue::SignalTxDone(bool done)
{
    if (done == m_bTxDone)
        return;
    m_bTxDone = done;
    if (done)
        m_txDoneEvent.Set();
    else
        m_txDoneEvent.Reset();
}

bool CTxQueue::WaitForDone(uint32_t timeoutMs)
{
    return m_txDoneEvent.Wait(timeoutMs) == WaitResult::Object0;
}

}  // namespace quillon
