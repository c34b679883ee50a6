#pragma once
// The asynchronous serial port of a programming run: a receive thread fills the
// receive buffer, a transmit thread drains the transmit queue, callers queue,
// wait on signals and take bytes. Optional timestamped trace with hex dumps.
// This class opens and closes the device and hands the rest to its parts:
// CPortTrace, CRxBuffer, CRxPump (receive thread) and CTxQueue (transmit).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "device/SerialDevice.h"
#include "platform/Event.h"
#include "serial/PortTrace.h"
#include "serial/RxBuffer.h"
#include "serial/RxPump.h"
#include "serial/TxQueue.h"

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

    // The device went away while open (unplugged, or its server closed the
    // connection): its reads fail until the port is opened again.
    bool HasHungUp() const;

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

    static constexpr size_t kTxQueueLimit = CTxQueue::kLimit;

private:
    friend class CComPortTestAccess;  // fills the receive buffer and traces directly

    // Open and Close, step by step.
    bool OpenDevice(const std::string& deviceName);
    int CreateSyncObjects();
    int ConfigureDevice(int baudRate);
    int StartThreads();
    void StopThreads();
    int RestoreDevice();
    bool PurgeInput();
    void ClearBuffers();
    int Failure(int code, int systemError);

    CPortTrace m_trace;
    CSerialDevice m_hPort;  // keeps the device's line settings and time-outs while open
    CRxBuffer m_rxBuffer;
    CRxPump m_rxPump;
    CTxQueue m_txQueue;
    std::shared_ptr<CEvent> m_hStopEvent;  // both threads' own, raised by Close
    int m_nLastSystemError = 0;
};

}  // namespace quillon
