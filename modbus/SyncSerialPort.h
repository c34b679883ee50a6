#pragma once
// The Linux stand-in for the synchronous Win32 COM handle the Modbus master
// uses: exclusive open, line settings, ReadFile/WriteFile with COMMTIMEOUTS
// semantics (poll() and the monotonic clock, no busy loops), purge and queue
// counts.

#include "modbus/CommTimeouts.h"
#include "modbus/SerialLineSettings.h"
#include "platform/UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <termios.h>

namespace quillon {

class CSyncSerialPort {
public:
    CSyncSerialPort() = default;
    ~CSyncSerialPort();
    CSyncSerialPort(const CSyncSerialPort&) = delete;
    CSyncSerialPort& operator=(const CSyncSerialPort&) = delete;

    // Opens the device exclusively and sets the line; all or nothing. On
    // failure LastError() tells why.
    bool Open(const std::string& devicePath, const SerialLineSettings& settings);
    // Restores the saved line settings and closes; false when close() failed
    // (the descriptor is gone all the same).
    bool Close();
    bool IsOpen() const { return m_fd.IsValid(); }

    void SetTimeouts(const CommTimeouts& timeouts) { m_timeouts = timeouts; }
    const CommTimeouts& GetTimeouts() const { return m_timeouts; }

    // ReadFile: up to `length` bytes under the time-outs in force. With
    // `frameGoesOn` the inter-character timer runs from the last byte of the
    // previous read, so a frame read in two calls ends at its first silence.
    bool Read(uint8_t* buffer, size_t length, size_t& received, bool frameGoesOn = false);
    // WriteFile: the bytes under the write time-outs; `written` may fall short.
    bool Write(const uint8_t* data, size_t length, size_t& written);
    // Waits up to timeoutMs (-1: without end) for input: 1 input there, 0
    // none, -1 failure or hang-up.
    int WaitForInput(int64_t timeoutMs);

    // PurgeComm: drops both queues.
    bool Purge();
    // ClearCommError's queue counts; 0 when they cannot be read.
    size_t OutputQueueLength() const;
    size_t InputQueueLength() const;

    const std::string& LastError() const { return m_strLastError; }

private:
    bool Fail(const std::string& what, int err);
    void SetModemLines(bool rtsOn);
    // How long the next wait for input may last: -1 without end, 0 when the
    // time in force is up.
    int64_t ReadWait(int64_t deadline, bool frameStarted) const;

    UniqueFd m_fd;
    termios m_savedTermios{};
    CommTimeouts m_timeouts;
    int64_t m_lastByteMs = 0;
    std::string m_strLastError;
};

}  // namespace quillon
