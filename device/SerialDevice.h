#pragma once
// A serial device held exclusively: the one place where a port is opened, its
// settings saved and restored, its line set, and where it is read, written and
// closed. The loader's serial port and the Modbus master are both built on it.
// Each system has its own implementation (platform/posix/, platform/win/).
//
// Threads: one thread at a time may read and wait for input (the caller orders
// a hand-over to another) while another writes; Open, Close and the settings
// calls run while neither does.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/CommTimeouts.h"
#include "platform/SerialLineSettings.h"

namespace quillon {

class CDeadline;
class CEvent;

enum class PurgeQueues { Input, InputAndOutput };

enum class InputWait {
    Input,        // bytes can be read
    HungUp,       // the device went away or reports an error; reading will fail
    Interrupted,  // the event given to the wait was raised (an auto-reset one is lowered by it)
    Timeout,
    Failed,       // LastError() tells why
};

class CSerialDevice {
public:
    CSerialDevice();
    ~CSerialDevice();  // Close()
    CSerialDevice(const CSerialDevice&) = delete;
    CSerialDevice& operator=(const CSerialDevice&) = delete;

    // Opens the device a port name names ("COM3", "\\.\COM12"; where devices
    // have paths, a path too) for reading and writing, held against every other
    // opener. All or nothing: on failure nothing is held and LastError() tells
    // why. An open device is closed first.
    bool Open(const std::string& portName);
    bool IsOpen() const;
    // Writes kept settings back (RestoreSettings), gives up the hold and closes.
    // false when the system reported a failure to close; the device is let go
    // all the same.
    bool Close();

    // Keeps the device's present settings (line, time-outs, driver flags) for
    // RestoreSettings.
    bool SaveSettings();
    // Writes kept settings back once; true when none were kept.
    bool RestoreSettings();

    // Raw bytes at the line's rate (any rate the driver takes), data bits,
    // parity, stop bits and flow control; DTR up, RTS as the flow bits say.
    // Asks the driver to pass received bytes on without batching them. false
    // for a value the system has no setting for, or when the driver refuses.
    bool SetLine(const SerialLineSettings& line);

    // The Win32 time-outs of the reads and writes that follow.
    bool SetTimeouts(const CommTimeouts& timeouts);
    const CommTimeouts& GetTimeouts() const;

    // ReadFile: up to `length` bytes under the time-outs in force (with reads
    // that return at once: what the driver holds, possibly nothing). With
    // `continuesFrame` the interval time-out runs from the last byte the
    // previous read delivered, so a frame read in two calls ends at its first
    // silence. false when the read failed (received tells what came before).
    bool Read(uint8_t* buffer, size_t length, size_t& received, bool continuesFrame = false);

    // WriteFile: the bytes under the write time-outs in force. `written` falls
    // short when the time-out passes or `interrupt` is raised first. false when
    // the write failed.
    bool Write(const uint8_t* data, size_t length, size_t& written, CEvent* interrupt = nullptr);

    // Waits until bytes can be read, the device hangs up, `interrupt` is raised
    // or the deadline passes; when several hold, in that order.
    InputWait WaitForInput(const CDeadline& deadline, CEvent* interrupt = nullptr);

    // PurgeComm: drops what the driver holds, received only or both ways.
    bool Purge(PurgeQueues queues);
    // Waits until the driver has sent everything written.
    bool DrainOutput();
    // Bytes written but not yet sent (ClearCommError's cbOutQue); 0 when unknown.
    size_t OutputQueueLength() const;

    // The shortest silence that may end a frame, in ms; 0 on a local port. A
    // device server passes the line on in bursts, and the silence between two
    // of them is no frame's end.
    uint32_t MinFrameSilenceMs() const;

    // The system's error number of the last failure (DescribePortError gives
    // its text); 0 after a successful Open.
    int LastError() const;

private:
    struct Impl;  // the system's handle and kept settings
    std::unique_ptr<Impl> m_pImpl;
};

}  // namespace quillon
