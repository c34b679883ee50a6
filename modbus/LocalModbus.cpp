#include "modbus/LocalModbus.h"

#include "device/BaudRates.h"
#include "modbus/AsciiFraming.h"
#include "modbus/FrameDump.h"
#include "modbus/ModbusStatus.h"
#include "modbus/RtuFraming.h"
#include "platform/Clock.h"
#include "platform/Deadline.h"
#include "ports/PortDevice.h"
#include "ports/PortErrors.h"
#include "ports/PortNames.h"

#include <algorithm>

// A failed read or write leaves no error state behind in the device (the
// device layer clears it where the system keeps one), so nothing is cleared here.

namespace quillon {

namespace {

constexpr size_t kRxBufferSize = 512;

// Puts the port's time-outs back when the exchange that changed them ends.
class TimeoutsRestorer {
public:
    TimeoutsRestorer(CSerialDevice& port, bool active)
        : m_port(port), m_saved(port.GetTimeouts()), m_bActive(active)
    {
    }
    ~TimeoutsRestorer()
    {
        if (m_bActive) {
            m_port.SetTimeouts(m_saved);
        }
    }
    TimeoutsRestorer(const TimeoutsRestorer&) = delete;
    TimeoutsRestorer& operator=(const TimeoutsRestorer&) = delete;
    const CommTimeouts& Saved() const { return m_saved; }
    void Activate() { m_bActive = true; }

private:
    CSerialDevice& m_port;
    CommTimeouts m_saved;
    bool m_bActive;
};

}  // namespace

CLocalModbus::CLocalModbus(std::FILE* trace) : CModbus(trace), m_rxBuffer(kRxBufferSize, 0) {}

CLocalModbus::~CLocalModbus()
{
    Close();
}

void CLocalModbus::SetInterCharTimeout(uint32_t ms)
{
    if (ms != 0) {
        m_nInterCharTimeout = ms;
    }
}

bool CLocalModbus::Open(uint32_t baudRate, uint8_t parity)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!Close()) {
        return false;
    }
    const uint32_t baud = baudRate != 0 ? baudRate : m_nBaud;
    const uint8_t lineParity = parity != 0xFF ? parity : m_nParity;
    // Only rates of the table (the time-out arithmetic below divides by the rate).
    if (!IsKnownBaudRate(baud)) {
        m_strOpenError = std::to_string(baud) + " baud is not a line rate";
        return false;
    }
    if (!OpenDevice({baud, m_nDataBits, lineParity, m_nStopBits, m_nFlowControl})) {
        return false;
    }
    // The stop-bits code is counted as it stands (2 for two stop bits).
    const uint32_t bits = 1u + m_nDataBits + m_nStopBits;
    m_nBaud = baud;
    m_nParity = lineParity;
    const uint32_t minInterChar = bits * 20000 / baud;  // twenty character times
    if (minInterChar > m_nInterCharTimeout) {
        SetInterCharTimeout(minInterChar);
    }
    return m_port.SetTimeouts(ModeTimeouts(bits * 1000 / baud));
}

bool CLocalModbus::OpenDevice(const SerialLineSettings& line)
{
    const std::string plainName = ComPortName(m_nPortNumber);
    for (const std::string& name : {plainName, "\\\\.\\" + plainName}) {
        if (!m_port.Open(OpenPortDevice(name))) {
            m_strOpenError = DescribePortError(m_port.LastError());
            continue;
        }
        if (m_port.SaveSettings() && m_port.SetLine(line)) {
            m_strOpenError.clear();
            return true;
        }
        m_strOpenError = "cannot set the line: " + DescribeDeviceError(m_port.LastError());
        m_port.Close();
        return false;
    }
    return false;
}

// Any mode but ASCII frames as RTU.
const CModbusFraming& CLocalModbus::Framing() const
{
    return m_nMode == MODBUS_MODE_ASCII ? AsciiFraming() : RtuFraming();
}

// The inter-character time-out; on a network port no shorter than the
// silences between the server's bursts. The ASCII reader times a reply by
// this value itself, so a shorter one ends the reply at the first of them.
uint32_t CLocalModbus::ReplySilenceMs() const
{
    return std::max(m_nInterCharTimeout, m_port.MinFrameSilenceMs());
}

CommTimeouts CLocalModbus::ModeTimeouts(uint32_t charTimeMs) const
{
    return Framing().PortTimeouts(Timeouts(), charTimeMs);
}

bool CLocalModbus::Close()
{
    return m_port.Close();
}

bool CLocalModbus::Purge()
{
    return m_port.Purge(PurgeQueues::InputAndOutput);
}

int CLocalModbus::Transact(std::vector<uint8_t>& query, size_t queryLength,
                           std::vector<uint8_t>& response, size_t expectedLength,
                           size_t* receivedLength)
{
    if (response.size() < expectedLength) {
        response.resize(expectedLength);
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!IsOpen()) {
        return MODBUS_PORT_NOT_OPEN;
    }
    const CModbusFraming& framing = Framing();
    const FrameView frame = framing.BuildFrame(query, queryLength, m_rxBuffer);
    size_t count = 0;
    const int status = SendAndReceive(framing, frame, count);
    if (status != MODBUS_OK) {
        return status;
    }
    return framing.DecodeReply(m_rxBuffer, count, response, expectedLength, receivedLength);
}

int CLocalModbus::SendAndReceive(const CModbusFraming& framing, const FrameView& frame, size_t& count)
{
    Purge();
    if (!WriteQuery(frame.data, frame.length)) {
        return MODBUS_WRITE_ERROR;
    }
    m_rxBuffer.assign(framing.ReplyBufferSize(), 0);
    if (!framing.ReadReply(m_port, Timeouts(), m_pTrace, m_rxBuffer, count)) {
        return MODBUS_READ_ERROR;
    }
    return count == 0 ? MODBUS_TIMEOUT : MODBUS_OK;
}

int CLocalModbus::SendNoReply(std::vector<uint8_t>& query, size_t queryLength)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!IsOpen() || !Framing().CanSendWithoutReply()) {
        return MODBUS_PORT_NOT_OPEN;
    }
    const FrameView frame = Framing().BuildFrame(query, queryLength, m_rxBuffer);
    Purge();
    return WriteQuery(frame.data, frame.length) ? MODBUS_OK : MODBUS_WRITE_ERROR;
}

bool CLocalModbus::WriteQuery(const uint8_t* frame, size_t length)
{
    size_t written = 0;
    if (!m_port.Write(frame, length, written)) {
        return false;
    }
    DumpFrame(m_pTrace, " WriteQuery", frame, length);
    // A frame cut short by the write time-out did not go out.
    return written == length && WaitForOutputDrained(m_nResponseTimeout);
}

bool CLocalModbus::WaitForOutputDrained(uint32_t limitMs)
{
    // tcdrain() cannot be bounded; the queue count is polled instead, with a
    // short pause so the wait does not burn a core.
    const CDeadline limit = CDeadline::In(limitMs);
    for (;;) {
        if (m_port.OutputQueueLength() == 0) {
            return true;
        }
        if (limit.HasPassed()) {
            return false;
        }
        SleepMs(1);
    }
}

uint16_t CLocalModbus::RawExchange(const std::vector<uint8_t>& out, size_t outLength,
                                   std::vector<uint8_t>& in, size_t maxIn,
                                   uint16_t& receivedCount, uint32_t timeoutMs)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    receivedCount = 0;
    if (!IsOpen()) {
        return MODBUS_PORT_NOT_OPEN;
    }
    // The caller's time-out replaces the port's own for this exchange, which
    // gets them back however it ends.
    const TimeoutsRestorer restorer(m_port, timeoutMs != 0);
    if (timeoutMs != 0) {
        m_port.SetTimeouts(CommTimeouts::ImmediateReads());
    }
    const uint32_t timeout = timeoutMs != 0 ? timeoutMs : m_nResponseTimeout;
    return RawExchangeIo(out, outLength, in, maxIn, receivedCount, timeout);
}

uint16_t CLocalModbus::RawExchangeIo(const std::vector<uint8_t>& out, size_t outLength,
                                     std::vector<uint8_t>& in, size_t maxIn,
                                     uint16_t& receivedCount, uint32_t timeoutMs)
{
    Purge();
    size_t written = 0;
    if (!m_port.Write(out.data(), std::min(outLength, out.size()), written)) {
        return MODBUS_WRITE_ERROR;
    }
    WaitForOutputDrained(timeoutMs);
    maxIn = std::min<size_t>(maxIn, UINT16_MAX);
    if (in.size() < maxIn) {
        in.resize(maxIn);
    }
    const CDeadline deadline = CDeadline::In(timeoutMs);
    size_t count = 0;
    while (count < maxIn) {
        const InputWait ready = m_port.WaitForInput(deadline);
        if (ready == InputWait::Failed || ready == InputWait::HungUp) {
            return MODBUS_READ_ERROR;
        }
        if (ready != InputWait::Input) {
            break;
        }
        size_t received = 0;
        if (!m_port.Read(&in[count], 1, received)) {
            return MODBUS_READ_ERROR;
        }
        count += received;
    }
    receivedCount = static_cast<uint16_t>(count);
    return MODBUS_OK;
}

bool CLocalModbus::ReadResponseBytewise(std::vector<uint8_t>& buffer, size_t& count)
{
    count = 0;
    if (!IsOpen()) {
        return false;
    }
    // After the first byte a frame ends at the first silence of an
    // inter-character time-out.
    TimeoutsRestorer restorer(m_port, false);
    CommTimeouts rest = restorer.Saved();
    rest.readTotalConstant = ReplySilenceMs();
    while (count < buffer.size()) {
        size_t received = 0;
        if (!m_port.Read(&buffer[count], 1, received)) {
            return false;
        }
        if (received == 0) {
            break;
        }
        if (count == 0) {
            restorer.Activate();
            m_port.SetTimeouts(rest);
        }
        ++count;
    }
    DumpFrame(m_pTrace, " ReadResponse", buffer.data(), count);
    return true;
}

}  // namespace quillon
