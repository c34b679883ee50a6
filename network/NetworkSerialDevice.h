#pragma once
// A serial port on a device server, a backend of the serial device: the same
// line settings, the same interruptible wait, and a dropped connection read
// as a hang-up. rfc2217:// sets the line through the server and has each
// setting confirmed; socket:// passes bytes as they are and leaves the line to
// the server. Every open is a new connection and every Close ends it, so the
// server's port is free between. A +tls URL speaks the same inside TLS: the
// connection is chosen once, as the port opens, and everything above the
// byte stream is the same (RFC 2217 over Telnet over TLS over TCP).
//
// Threads: as the serial device: one reads and waits while another writes.
// Answers the reader owes the server go out between whole writes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "device/DeviceBackend.h"
#include "device/SerialLineSettings.h"
#include "network/NetworkPortAddress.h"
#include "network/ByteStream.h"
#include "network/TelnetComPort.h"
#include "platform/Deadline.h"

namespace quillon {

class CNetworkSerialDevice final : public CDeviceBackend {
public:
    explicit CNetworkSerialDevice(NetworkPortAddress address);

    // Connects, agrees on the options and purges the server's buffers.
    bool Open();
    bool Close() override;
    // The server keeps its port's settings, and takes them back at the end.
    bool SaveSettings() override { return true; }
    bool RestoreSettings() override { return true; }
    bool SetLine(const SerialLineSettings& line) override;
    bool ReadHeld(uint8_t* buffer, size_t length, size_t& count) override;
    bool Write(const uint8_t* data, size_t length, size_t& written, const CDeadline& deadline,
               CEvent* interrupt) override;
    InputWait WaitForInput(const CDeadline& deadline, CEvent* interrupt) override;
    bool Purge(PurgeQueues queues) override;
    bool DrainOutput() override;
    size_t OutputQueueLength() const override { return m_connection ? m_connection->UnsentBytes() : 0; }
    // The shortest silence that ends a frame on the line last set.
    uint32_t MinFrameSilenceMs() const override;
    int LastError() const override { return m_nLastError; }

    // Limits of the exchanges with the server.
    static constexpr int64_t kConnectMs = 5000;
    static constexpr int64_t kServerAnswerMs = 3000;
    static constexpr int64_t kDrainMs = 2000;
    // A server passes the line on in bursts, so the silence between two
    // bursts is no frame's end. It gathers up to kBurstChars characters
    // (ser2net's buffer holds 64; at 9600 baud its bursts come 20 to 75 ms
    // apart), and the server and the network may hold a burst back for a
    // while longer: the shortest silence that ends a frame is the time of
    // kBurstChars characters on the line plus kMinSilenceMs.
    static constexpr int64_t kMinSilenceMs = 100;
    static constexpr int64_t kBurstChars = 64;

private:
    bool IsTelnet() const { return m_address.kind == NetworkPortAddress::Kind::Rfc2217; }
    bool Fail(int error);
    // A new connection to the server: TCP, or TLS over TCP; false with its error.
    bool Connect();
    bool IsConnected() const { return m_connection && m_connection->IsOpen(); }
    size_t Buffered() const { return m_data.size() - m_nDataStart; }
    size_t TakeBuffered(uint8_t* buffer, size_t length);
    void DropBuffered();
    // Takes everything that has arrived; false once the connection is over.
    bool Pump();
    // Sends all of `bytes`, whatever the time-outs; false on a failure.
    bool SendAll(const std::vector<uint8_t>& bytes);
    // Takes what the server sends until `done` holds or the deadline passes.
    template <typename Done>
    bool ExchangeUntil(const CDeadline& deadline, Done done);
    bool Negotiate();
    // Sends the line's settings and has each confirmed.
    bool ConfirmLine(const std::vector<ComPortSetting>& settings, const std::vector<uint8_t>& controls);
    size_t SendData(const std::vector<uint8_t>& encoded, const CDeadline& deadline, CEvent* interrupt, bool& failed);

    NetworkPortAddress m_address;
    std::unique_ptr<CByteStream> m_connection;
    CTelnetComPort m_telnet;        // guarded by m_telnetLock
    std::mutex m_telnetLock;
    std::mutex m_sendLock;          // one sender at a time, whole units
    std::vector<uint8_t> m_data;    // received serial data; the reader's
    size_t m_nDataStart = 0;
    bool m_bHungUp = false;         // the reader's
    bool m_bPurgeAnswered = false;  // the server answers PURGE-DATA
    int64_t m_nCharTimeUs = 0;      // one character on the line last set
    std::atomic<int> m_nLastError{0};
};

// Opens the port at a device server's address.
DeviceOpening OpenNetworkDevice(const NetworkPortAddress& address);

}  // namespace quillon
