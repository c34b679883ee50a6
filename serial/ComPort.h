#pragma once
// The asynchronous serial port of a programming run: a receive thread fills the
// receive buffer, a transmit thread drains the transmit queue, callers queue,
// wait on signals and take bytes. Optional timestamped trace with hex dumps.

#include <termios.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/Event.h"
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

    bool PutByteToTxBuffer(uint8_t byte, int timeoutMs);
    int PutBytesToTxBuffer(const uint8_t* bytes, int count, int timeoutMs);
    bool WaitForTxDone(uint32_t timeoutMs, int unused);
    bool IsRxBufferEmpty(uint32_t lockTimeoutMs);
    int GetByteFromRxBuffer(uint32_t lockTimeoutMs);

    // The receive-data signal: raised by the receive thread after every chunk,
    // lowered only by the reader, who waits on it.
    CEvent m_rxDataEvent{CEvent::Reset::Manual};

    // ... further members are the implementation's.
};

}  // namespace quillon
