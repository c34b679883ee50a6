#pragma once
// The Modbus master on a local serial port: RTU (or ASCII) framing over a port
// it opens itself, with synchronous I/O and the time-outs of the serial line.
// It keeps the port, the lock, the settings and the transaction steps; what
// differs between the two framings is asked of the one the mode chooses.

#include "device/SerialDevice.h"
#include "modbus/Modbus.h"
#include "modbus/ModbusFraming.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

constexpr int MODBUS_MODE_RTU = 0;
constexpr int MODBUS_MODE_ASCII = 1;

class CLocalModbus : public CModbus {
public:
    explicit CLocalModbus(std::FILE* trace = nullptr);
    ~CLocalModbus() override;

    // Settings take effect at the next Open.
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    int SetPort(int portNumber) { return m_nPortNumber = portNumber; }
    int GetPort() const { return m_nPortNumber; }
    void SetBaudRate(uint32_t baud) { m_nBaud = baud; }
    uint32_t GetBaudRate() const { return m_nBaud; }
    void SetDataBits(uint8_t dataBits) { m_nDataBits = dataBits; }
    uint8_t GetDataBits() const { return m_nDataBits; }
    void SetParity(uint8_t parity) { m_nParity = parity; }
    uint8_t GetParity() const { return m_nParity; }
    void SetStopBits(uint8_t stopBits) { m_nStopBits = stopBits; }
    uint8_t GetStopBits() const { return m_nStopBits; }
    void SetFlowControl(uint8_t flow) { m_nFlowControl = flow; }
    uint8_t GetFlowControl() const { return m_nFlowControl; }
    void SetResponseTimeout(uint32_t ms) { m_nResponseTimeout = ms; }
    uint32_t GetResponseTimeout() const { return m_nResponseTimeout; }
    // 0 leaves the value unchanged.
    void SetInterCharTimeout(uint32_t ms);
    uint32_t GetInterCharTimeout() const { return m_nInterCharTimeout; }

    // Opens "COM<n>" (or "\\.\COM<n>") of SetPort exclusively. A baud rate of
    // 0 stands for the stored one, a parity of 0xFF for the stored one.
    bool Open(uint32_t baudRate = 0, uint8_t parity = 0xFF);
    bool Close();
    bool IsOpen() const override { return m_port.IsOpen(); }
    bool Purge();
    // Why the last Open failed, in the system's words (empty after success).
    const std::string& GetOpenErrorText() const { return m_strOpenError; }

    int Transact(std::vector<uint8_t>& query, size_t queryLength, std::vector<uint8_t>& response,
                 size_t expectedLength, size_t* receivedLength = nullptr) override;
    int SendNoReply(std::vector<uint8_t>& query, size_t queryLength) override;

    // Raw bytes out, up to maxIn raw bytes back within timeoutMs (0: the
    // response time-out and the port's own time-outs).
    uint16_t RawExchange(const std::vector<uint8_t>& out, size_t outLength,
                         std::vector<uint8_t>& in, size_t maxIn, uint16_t& receivedCount,
                         uint32_t timeoutMs);
    // An RTU reply read one byte per read, up to the buffer's size.
    bool ReadResponseBytewise(std::vector<uint8_t>& buffer, size_t& count);

private:
    bool OpenDevice(const SerialLineSettings& line);
    const CModbusFraming& Framing() const;
    FrameTimeouts Timeouts() const { return {m_nResponseTimeout, ReplySilenceMs()}; }
    // The longest silence inside a reply on the open port.
    uint32_t ReplySilenceMs() const;
    CommTimeouts ModeTimeouts(uint32_t charTimeMs) const;
    // Purges, writes the frame and reads the reply into m_rxBuffer: 0 with its
    // byte count, or the transport status.
    int SendAndReceive(const CModbusFraming& framing, const FrameView& frame, size_t& count);
    bool WriteQuery(const uint8_t* frame, size_t length);
    bool WaitForOutputDrained(uint32_t limitMs);
    uint16_t RawExchangeIo(const std::vector<uint8_t>& out, size_t outLength,
                           std::vector<uint8_t>& in, size_t maxIn, uint16_t& receivedCount,
                           uint32_t timeoutMs);

    uint8_t m_nDataBits = 8;
    CSerialDevice m_port;
    uint32_t m_nResponseTimeout = 1000;
    uint32_t m_nInterCharTimeout = 0;
    int m_nPortNumber = 2;
    uint32_t m_nBaud = 9600;
    uint8_t m_nParity = 0;
    uint8_t m_nFlowControl = 0;
    uint8_t m_nStopBits = 0;
    int m_nMode = MODBUS_MODE_RTU;
    std::vector<uint8_t> m_rxBuffer;  // the reply read, and the ASCII frame sent
    std::string m_strOpenError;
};

}  // namespace quillon
