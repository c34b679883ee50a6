#pragma once
// The serial port's transmit side: callers queue bytes, the transmit thread
// drains the queue to the device in chunks and raises the transmit-done signal
// when it is empty. With the line idle a caller writes its first chunk itself.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/Event.h"
#include "platform/Thread.h"

namespace quillon {

class CPortTrace;
class CSerialDevice;

class CTxQueue {
public:
    CTxQueue(CSerialDevice& device, CPortTrace& trace);
    CTxQueue(const CTxQueue&) = delete;
    CTxQueue& operator=(const CTxQueue&) = delete;

    // Open, in this order: the transmit-data signal (throws std::system_error
    // when the system refuses it), then the thread, which keeps its own
    // references to it and the stop signal.
    void CreateDataEvent();
    bool Start(const std::shared_ptr<CEvent>& stop);
    // Close, in this order: ends the thread (false: it was given up), then
    // forgets the transmit-data signal.
    bool Stop(CEvent* stop);
    void Release() { m_hTxDataEvent.reset(); }
    // Without the lock: only while no port thread runs.
    void Clear() { m_txQueue.clear(); }

    // What CComPort offers as PutByteToTxBuffer, PutBytesToTxBuffer and
    // WaitForTxDone.
    bool PutByte(uint8_t byte);
    int PutBytes(const uint8_t* bytes, int count);
    bool WaitForDone(uint32_t timeoutMs);

    static constexpr size_t kLimit = 1024;

private:
    static uint32_t ComPortTxThread(CTxQueue& queue, CEvent& stop, CEvent& txData);
    void DrainTxQueue(CEvent& stop, CEvent& txData);
    size_t TakeTxChunk(uint8_t* chunk, CEvent& txData);
    void EndTxWrite();
    int WriteSpBytes(int count, const uint8_t* bytes, CEvent* interrupt);
    size_t WriteWhileIdle(std::unique_lock<std::mutex>& lock, const uint8_t* bytes, size_t count);
    size_t Enqueue(const uint8_t* bytes, size_t count);
    void SignalTxDone(bool done);

    CSerialDevice& m_device;
    CPortTrace& m_trace;
    CThread m_hTxThread;
    std::deque<uint8_t> m_txQueue;
    std::mutex m_txMutex;
    bool m_bTxWriting = false;  // a write to the device is under way (caller or transmit thread)
    CEvent m_writeAtOnce{CEvent::Reset::Manual};  // always raised: a write that takes what fits now
    std::shared_ptr<CEvent> m_hTxDataEvent;
    CEvent m_txDoneEvent{CEvent::Reset::Manual};
    // m_txDoneEvent's state, kept under m_txMutex so it is changed only when it changes.
    bool m_bTxDone = false;
    std::ostringstream m_txDump;
};

}  // namespace quillon
