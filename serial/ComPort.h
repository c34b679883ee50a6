#pragma once
// The asynchronous serial port of a programming run: a receive thread fills the
// receive buffer, a transmit thread drains the transmit queue, callers queue,
// wait on signals and take bytes. Optional timestamped trace with hex dumps.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/Event.h"
#include "platform/SerialDevice.h"
#include "platform/Thread.h"

namespace quillon {

class CComPort {
public:
    explicit CComPort(FILE* traceFile);
    ~CComPort();
    CComPort(const CComPort&) = delete;
    CComPort& operator=(const CComPort&) = delete;

    int Open(const std::string& deviceName, int baudRate);
    int Close();
    bool IsOpen() const;
    static const char* GetErrorText(int code);

    // The system's reason for the last failure of Open or Close ("Permission
    // denied (...dialout...)"), empty when there was none; for the run's log.
    std::string GetLastSystemError() const;

    bool PutByteToTxBuffer(uint8_t byte);
    int PutBytesToTxBuffer(const uint8_t* bytes, int count);
    bool WaitForTxDone(uint32_t timeoutMs);
    bool IsRxBufferEmpty(uint32_t lockTimeoutMs);
    int GetByteFromRxBuffer(uint32_t lockTimeoutMs);

    // The owner's wait for received data together with its cancel signal:
    // Object0 when woken for received data (bytes may be in the buffer now;
    // the receive-data signal is lowered), Object1 when cancelled (an
    // auto-reset cancel is taken), Timeout, or Failed with errno set.
    WaitResult WaitForRxData(CEvent& cancel, const CDeadline& deadline);

    // Direct receive, for tight exchanges: while it is on, WaitForRxData reads
    // the device in the owner's thread and the receive thread stands aside, so
    // a received byte reaches the owner with one wake-up instead of two. Bytes
    // then reach the receive buffer only through WaitForRxData. false, and the
    // port goes on as before, when the receive thread did not stand aside in
    // time. EndDirectReceive and Close hand the device back.
    bool BeginDirectReceive();
    void EndDirectReceive();

    // The receive-data signal: raised by the receive thread after every chunk,
    // lowered only by the reader, who waits on it.
    CEvent m_rxDataEvent{CEvent::Reset::Manual};

    static constexpr int kNoError = 0;
    static constexpr int kCloseFailed = -1;
    static constexpr int kCannotOpen = -2;
    static constexpr int kNoSyncObject = -3;
    static constexpr int kCannotConfigure = -4;
    static constexpr int kAccessError = -5;
    static constexpr int kCannotCreateThread = -6;

    static constexpr size_t kRxBufferLimit = 2048;
    static constexpr size_t kTxQueueLimit = 1024;
    static constexpr int kChunkSize = 64;

private:
    friend class CComPortTestAccess;  // fills the receive buffer directly

    enum class RxWake { Received, Leave, Failed };

    // How the owner and the receive thread hand the device over.
    struct RxHandover {
        CEvent standAside{CEvent::Reset::Manual};  // raised while the owner receives, and by Close
        CEvent resume{CEvent::Reset::Manual};      // raised when the owner hands the device back
        CEvent stoodAside{CEvent::Reset::Manual};  // raised by the thread while it keeps off the device
        // Taken by each side as it hands the device over and as it takes it,
        // so what one side did with the device, its settings and the trace
        // dump happens before what the other does next.
        std::mutex handing;
        void Pass() { std::lock_guard<std::mutex> lock(handing); }
    };

    // Open and Close, step by step.
    bool OpenDevice(const std::string& deviceName);
    int CreateSyncObjects();
    int ConfigureDevice(int baudRate);
    int StartThreads();
    void StopThread(CThread& thread, const char* warning);
    int RestoreDevice();
    bool PurgeInput();
    void ClearBuffers();
    int Failure(int code, int systemError);

    int ReadSpBytes(int count, uint8_t* buffer);
    int WriteSpBytes(int count, const uint8_t* bytes, CEvent* interrupt);
    size_t WriteWhileIdle(std::unique_lock<std::mutex>& lock, const uint8_t* bytes, size_t count);
    size_t Enqueue(const uint8_t* bytes, size_t count);
    bool PutBytesToRxBuffer(const uint8_t* bytes, int count, uint32_t lockTimeoutMs);
    int Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    static std::string DumpBytes(std::ostringstream& dump, const uint8_t* bytes, int count);

    // The threads hold their own references to the events: one given up at
    // Close may run on after the port has dropped its own.
    static uint32_t ComPortRxThread(CComPort& port, CEvent& stop, RxHandover& handover);
    static uint32_t ComPortTxThread(CComPort& port, CEvent& stop, CEvent& txData);
    uint32_t RunReceiveLoop(CEvent& stop, RxHandover& handover);
    RxWake WaitForRxOrLeave(CEvent& leave);
    static void StandAside(CEvent& stop, RxHandover& handover);
    bool ReceiveChunk();
    WaitResult ReceiveDirectly(CEvent& cancel, const CDeadline& deadline);
    void BackOff(uint32_t& delayMs, CEvent& stop, CEvent& leave);
    void DrainTxQueue(CEvent& stop, CEvent& txData);
    size_t TakeTxChunk(uint8_t* chunk, CEvent& txData);
    void EndTxWrite();
    void SignalTxDone(bool done);

    FILE* m_pTraceFile;
    std::unique_ptr<std::timed_mutex> m_hTraceMutex;
    CSerialDevice m_hPort;  // keeps the device's line settings and time-outs while open
    CThread m_hRxThread;
    CThread m_hTxThread;
    std::shared_ptr<CEvent> m_hStopEvent;
    std::shared_ptr<RxHandover> m_hRxHandover;
    bool m_bDirectReceive = false;  // the owner's
    std::deque<uint8_t> m_rxBuffer;
    std::timed_mutex m_rxMutex;
    std::deque<uint8_t> m_txQueue;
    std::mutex m_txMutex;
    bool m_bTxWriting = false;  // a write to the device is under way (caller or transmit thread)
    CEvent m_writeAtOnce{CEvent::Reset::Manual};  // always raised: a write that takes what fits now
    std::shared_ptr<CEvent> m_hTxDataEvent;
    CEvent m_txDoneEvent{CEvent::Reset::Manual};
    bool m_bTxDone = false;  // m_txDoneEvent's state, kept under m_txMutex so it is changed only when it changes
    std::atomic<int64_t> m_startTime{0};  // written by Open while the threads of the last run may still trace
    std::ostringstream m_rxDump;
    std::ostringstream m_txDump;
    int m_nLastSystemError = 0;
};

}  // namespace quillon
