#pragma once
// A serial device held exclusively: the one place where a port is opened, its
// settings saved and restored, its line set, and where it is read, written and
// closed. The loader's serial port and the Modbus master are both built on it.
// What kind of device it is (a local one, a port on a device server) is its
// backend's matter, chosen once when it opens (ports/PortDevice.h); the
// time-outs of the reads and writes are kept and honoured here, for every kind.
//
// Threads: one thread at a time may read and wait for input (the caller orders
// a hand-over to another) while another writes; Open, Close and the settings
// calls run while neither does.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "device/CommTimeouts.h"
#include "device/DeviceBackend.h"
#include "device/SerialLineSettings.h"
#include "platform/Deadline.h"

namespace quillon {

class CEvent;

class CSerialDevice {
public:
    CSerialDevice() = default;
    ~CSerialDevice();  // Close()
    CSerialDevice(const CSerialDevice&) = delete;
    CSerialDevice& operator=(const CSerialDevice&) = delete;

    // Takes a backend just opened; an open device is closed first. false, with
    // LastError() the opening's error, when there is none. Time-outs start as
    // none at all.
    bool Open(DeviceOpening opening);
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
    const CommTimeouts& GetTimeouts() const { return m_timeouts; }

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
    // Takes the backend's error; always false.
    bool Fail();
    // A call on a closed device fails as the system would.
    bool IsClosed();

    std::unique_ptr<CDeviceBackend> m_backend;
    CommTimeouts m_timeouts;
    CDeadline m_lastByte = CDeadline::In(0);  // the reader's: when the last read's last byte came
    std::atomic<int> m_nLastError{0};
};

}  // namespace quillon
