#pragma once
// What one kind of serial device does: the I/O of a local device on this
// system or of a port on a device server. The rules every kind shares (the
// read time-outs, a closed device, the last error) are the serial device's
// (SerialDevice.h); a backend only moves bytes and sets the line.
//
// Threads: as the serial device's: one reads and waits while another writes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "device/SerialLineSettings.h"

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

class CDeviceBackend {
public:
    CDeviceBackend() = default;
    virtual ~CDeviceBackend() = default;
    CDeviceBackend(const CDeviceBackend&) = delete;
    CDeviceBackend& operator=(const CDeviceBackend&) = delete;

    // Writes kept settings back and lets the device go; false when the system
    // reported a failure (the device is let go all the same).
    virtual bool Close() = 0;
    virtual bool SaveSettings() = 0;
    // Writes kept settings back once; true when none were kept.
    virtual bool RestoreSettings() = 0;
    virtual bool SetLine(const SerialLineSettings& line) = 0;

    // What has been received, without waiting: up to `length` bytes, `count`
    // 0 when nothing is held. false when the device failed or went away.
    virtual bool ReadHeld(uint8_t* buffer, size_t length, size_t& count) = 0;
    // Writes until all is out, the deadline passes or `interrupt` is raised;
    // `written` tells how far it came. false when the write failed.
    virtual bool Write(const uint8_t* data, size_t length, size_t& written, const CDeadline& deadline,
                       CEvent* interrupt) = 0;
    // Until bytes can be read, the device hangs up, `interrupt` is raised or
    // the deadline passes; when several hold, in that order.
    virtual InputWait WaitForInput(const CDeadline& deadline, CEvent* interrupt) = 0;

    virtual bool Purge(PurgeQueues queues) = 0;
    virtual bool DrainOutput() = 0;
    virtual size_t OutputQueueLength() const = 0;
    // The shortest silence that may end a frame, in ms (0: any).
    virtual uint32_t MinFrameSilenceMs() const = 0;

    // The system's (or the backend's own) error number of the last failure.
    virtual int LastError() const = 0;
};

// A backend just opened, or the error number of the failure to open one.
struct DeviceOpening {
    std::unique_ptr<CDeviceBackend> backend;
    int error = 0;
};

}  // namespace quillon
