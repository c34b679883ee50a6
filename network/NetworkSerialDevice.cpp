#include "platform/NetworkSerialDevice.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/Event.h"
#include "platform/NetworkPortTable.h"

namespace quillon {

namespace {

constexpr size_t kReceiveChunk = 4096;

void AppendByteCommand(uint8_t command, uint8_t value, std::vector<uint8_t>& out)
{
    CTelnetComPort::AppendCommand(command, &value, 1, out);
}

std::vector<uint8_t> BigEndian(uint32_t value)
{
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

// The line in COM-PORT-OPTION values; false for a value it has none for.
bool DataSizeValue(uint8_t dataBits, uint8_t& value)
{
    value = dataBits;
    return dataBits >= 5 && dataBits <= 8;
}

bool ParityValue(uint8_t parity, uint8_t& value)
{
    value = static_cast<uint8_t>(parity + 1);  // none, odd, even, mark, space follow the same order
    return parity <= PARITY_SPACE;
}

bool StopSizeValue(uint8_t stopBits, uint8_t& value)
{
    switch (stopBits) {
    case STOP_BITS_ONE:
        value = 1;
        return true;
    case STOP_BITS_TWO:
        value = 2;
        return true;
    case STOP_BITS_ONE_AND_HALF:
        value = 3;
        return true;
    default:
        return false;
    }
}

// Start bit, data, parity and stop bits, in half bits.
int64_t CharacterHalfBits(const SerialLineSettings& line)
{
    const int64_t stopHalfBits = line.stopBits == STOP_BITS_TWO ? 4 : line.stopBits == STOP_BITS_ONE_AND_HALF ? 3 : 2;
    return 2 * (1 + line.dataBits + (line.parity != PARITY_NONE ? 1 : 0)) + stopHalfBits;
}

// Flow control, DTR and RTS: answered by the server, but a server whose port
// has no such lines (or that does not answer) does not fail the line, as a
// local port without modem lines does not.
void AppendControls(const SerialLineSettings& line, std::vector<uint8_t>& out)
{
    const uint8_t flow = line.flowControl;
    AppendByteCommand(comport::kSetControl,
                      (flow & FLOW_CTS_RTS)    ? comport::kHardwareOutbound
                      : (flow & FLOW_XON_XOFF) ? comport::kXonXoffOutbound
                                               : comport::kNoFlowOutbound,
                      out);
    AppendByteCommand(comport::kSetControl,
                      (flow & FLOW_CTS_RTS)    ? comport::kHardwareInbound
                      : (flow & FLOW_XON_XOFF) ? comport::kXonXoffInbound
                                               : comport::kNoFlowInbound,
                      out);
    AppendByteCommand(comport::kSetControl, comport::kDtrOn, out);
    if (!(flow & FLOW_CTS_RTS))
        AppendByteCommand(comport::kSetControl, WantsRtsOn(line) ? comport::kRtsOn : comport::kRtsOff, out);
}

}  // namespace

CNetworkSerialDevice::CNetworkSerialDevice(NetworkPortAddress address) : m_address(std::move(address)) {}

bool CNetworkSerialDevice::Fail(int error)
{
    m_nLastError = error;
    return false;
}

bool CNetworkSerialDevice::Open()
{
    if (!m_connection.Connect(m_address.host, m_address.service, CDeadline::In(kConnectMs)))
        return Fail(m_connection.LastError());
    m_bHungUp = false;
    DropBuffered();
    if (IsTelnet() && !Negotiate()) {
        const int error = m_nLastError;
        m_connection.Close();
        return Fail(error);
    }
    m_nLastError = 0;
    return true;
}

// The server must take the COM-PORT-OPTION. Its notifications are declined
// (masks of 0), and both its buffers are purged; servers answer in order, so
// the purge's answer tells that everything before it has been answered too.
bool CNetworkSerialDevice::Negotiate()
{
    {
        std::lock_guard<std::mutex> lock(m_telnetLock);
        m_telnet = CTelnetComPort();
        if (!SendAll(m_telnet.Greeting()))
            return false;
    }
    const CDeadline deadline = CDeadline::In(kServerAnswerMs);
    if (!ExchangeUntil(deadline, [this] { return m_telnet.ComPortState() != ComPortControl::Pending; }))
        return false;
    if (m_telnet.ComPortState() != ComPortControl::Accepted)
        return Fail(kNetworkPortNoLineControl);
    std::vector<uint8_t> commands;
    AppendByteCommand(comport::kSetLineStateMask, 0, commands);
    AppendByteCommand(comport::kSetModemStateMask, 0, commands);
    AppendByteCommand(comport::kPurgeData, comport::kPurgeBoth, commands);
    m_telnet.ForgetAnswer(comport::kPurgeData);
    if (!SendAll(commands))
        return false;
    if (!ExchangeUntil(CDeadline::In(kServerAnswerMs), [this] { return m_telnet.HasAnswer(comport::kPurgeData); }))
        return false;
    m_bPurgeAnswered = m_telnet.HasAnswer(comport::kPurgeData);
    DropBuffered();
    return true;
}

template <typename Done>
bool CNetworkSerialDevice::ExchangeUntil(const CDeadline& deadline, Done done)
{
    for (;;) {
        if (!Pump())
            return Fail(m_connection.LastError());
        if (done() || deadline.HasPassed())
            return true;
        switch (m_connection.WaitReadable(deadline, nullptr)) {
        case CTcpConnection::Ready::Failed:
            return Fail(m_connection.LastError());
        case CTcpConnection::Ready::Timeout:
            return true;
        default:
            break;
        }
    }
}

bool CNetworkSerialDevice::Close()
{
    m_connection.Close();
    DropBuffered();
    m_bHungUp = false;
    return true;
}

bool CNetworkSerialDevice::SetLine(const SerialLineSettings& line)
{
    if (!m_connection.IsOpen())
        return Fail(kNetworkPortNotOpen);
    uint8_t dataSize = 0;
    uint8_t parity = 0;
    uint8_t stopSize = 0;
    if (line.baudRate == 0 || !DataSizeValue(line.dataBits, dataSize) || !ParityValue(line.parity, parity) ||
        !StopSizeValue(line.stopBits, stopSize))
        return Fail(kNetworkPortNoSuchLine);
    // A raw port's line is the server's; the rate asked for is the best guess at it.
    m_nCharTimeUs = CharacterHalfBits(line) * 500000 / line.baudRate;
    if (!IsTelnet())
        return true;
    const struct {
        uint8_t command;
        std::vector<uint8_t> value;
        int refused;  // the failure when the server sets another value
    } wanted[] = {
        {comport::kSetBaudRate, BigEndian(line.baudRate), kNetworkPortBaudRateRefused},
        {comport::kSetDataSize, {dataSize}, kNetworkPortDataSizeRefused},
        {comport::kSetParity, {parity}, kNetworkPortParityRefused},
        {comport::kSetStopSize, {stopSize}, kNetworkPortStopSizeRefused},
    };
    // The controls go first, the settings that must be confirmed last: their
    // answers then follow every other.
    std::vector<uint8_t> commands;
    AppendControls(line, commands);
    for (const auto& setting : wanted) {
        CTelnetComPort::AppendCommand(setting.command, setting.value.data(), setting.value.size(), commands);
        m_telnet.ForgetAnswer(setting.command);
    }
    if (!SendAll(commands))
        return false;
    const auto allAnswered = [this, &wanted] {
        return std::all_of(std::begin(wanted), std::end(wanted),
                           [this](const auto& setting) { return m_telnet.HasAnswer(setting.command); });
    };
    if (!ExchangeUntil(CDeadline::In(kServerAnswerMs), allAnswered))
        return false;
    if (!allAnswered())
        return Fail(m_bHungUp ? m_connection.LastError() : kNetworkPortNotConfirmed);
    for (const auto& setting : wanted) {
        if (m_telnet.Answer(setting.command) != setting.value)
            return Fail(setting.refused);
    }
    return true;
}

int64_t CNetworkSerialDevice::MinSilenceMs() const
{
    return kMinSilenceMs + kBurstChars * m_nCharTimeUs / 1000;
}

bool CNetworkSerialDevice::Pump()
{
    if (m_bHungUp)
        return false;
    uint8_t chunk[kReceiveChunk];
    for (;;) {
        const long count = m_connection.Receive(chunk, sizeof chunk);
        if (count < 0) {
            m_bHungUp = true;
            return false;
        }
        if (count == 0)
            return true;
        if (Buffered() == 0)
            DropBuffered();  // start again at the front rather than grow
        if (IsTelnet()) {
            std::vector<uint8_t> reply;
            {
                std::lock_guard<std::mutex> lock(m_telnetLock);
                m_telnet.Receive(chunk, static_cast<size_t>(count), m_data, reply);
            }
            if (!reply.empty() && !SendAll(reply))
                return false;
        } else {
            m_data.insert(m_data.end(), chunk, chunk + count);
        }
        if (static_cast<size_t>(count) < sizeof chunk)
            return true;  // a short read took all there was
    }
}

bool CNetworkSerialDevice::SendAll(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    bool failed = false;
    SendData(bytes, CDeadline::Never(), nullptr, failed);
    return !failed || Fail(m_connection.LastError());
}

// Sends until all is out, the deadline passes or `interrupt` is raised while
// nothing fits; the caller holds m_sendLock.
size_t CNetworkSerialDevice::SendData(const std::vector<uint8_t>& encoded, const CDeadline& deadline,
                                      CEvent* interrupt, bool& failed)
{
    failed = false;
    size_t sent = 0;
    while (sent < encoded.size()) {
        const long count = m_connection.Send(encoded.data() + sent, encoded.size() - sent);
        if (count < 0) {
            failed = true;
            break;
        }
        sent += static_cast<size_t>(count);
        if (count > 0 || sent == encoded.size())
            continue;
        if (deadline.HasPassed())
            break;
        const CTcpConnection::Ready ready = m_connection.WaitWritable(deadline, interrupt);
        if (ready == CTcpConnection::Ready::Failed) {
            failed = true;
            break;
        }
        if (ready == CTcpConnection::Ready::Interrupted)
            break;
    }
    return sent;
}

size_t CNetworkSerialDevice::TakeBuffered(uint8_t* buffer, size_t length)
{
    const size_t count = std::min(length, Buffered());
    if (count == 0)
        return 0;
    std::memcpy(buffer, m_data.data() + m_nDataStart, count);
    m_nDataStart += count;
    return count;
}

void CNetworkSerialDevice::DropBuffered()
{
    m_data.clear();
    m_nDataStart = 0;
}

bool CNetworkSerialDevice::Read(uint8_t* buffer, size_t length, size_t& received, bool continuesFrame)
{
    received = 0;
    if (!m_connection.IsOpen())
        return Fail(kNetworkPortNotOpen);
    const CommTimeouts& t = m_timeouts;
    const bool bIntervalLimit = t.HasReadInterval();
    const CDeadline total = t.ReadDeadline(length);
    bool bFrameStarted = continuesFrame;
    while (received < length) {
        if (Buffered() == 0)
            Pump();  // what has arrived counts as held by the driver
        const size_t count = TakeBuffered(buffer + received, length - received);
        if (count > 0) {
            received += count;
            m_lastByte = CDeadline::In(std::max<int64_t>(t.readInterval, MinSilenceMs()));
            bFrameStarted = true;
            if (t.ReadsReturnAtOnce())
                break;
            continue;
        }
        if (m_bHungUp)
            return Fail(m_connection.LastError());
        const CDeadline wait = bFrameStarted && bIntervalLimit ? CDeadline::Earlier(total, m_lastByte) : total;
        if (wait.HasPassed())
            break;
        const InputWait ready = WaitForInput(wait, nullptr);
        if (ready == InputWait::Failed)
            return false;
    }
    return true;
}

bool CNetworkSerialDevice::Write(const uint8_t* data, size_t length, size_t& written, CEvent* interrupt)
{
    written = 0;
    if (!m_connection.IsOpen())
        return Fail(kNetworkPortNotOpen);
    std::vector<uint8_t> encoded;
    std::vector<size_t> unitEnds;
    if (IsTelnet()) {
        std::lock_guard<std::mutex> lock(m_telnetLock);
        m_telnet.EncodeData(data, length, encoded, &unitEnds);
    } else {
        encoded.assign(data, data + length);
    }
    const CDeadline deadline = m_timeouts.WriteDeadline(length);
    std::lock_guard<std::mutex> lock(m_sendLock);
    bool failed = false;
    size_t sent = SendData(encoded, deadline, interrupt, failed);
    if (failed)
        return Fail(m_connection.LastError());
    if (!IsTelnet()) {
        written = sent;
        return true;
    }
    // A unit cut in two (IAC IAC, CR NUL) would change what the server reads
    // next: it is finished, and counts as written.
    written = static_cast<size_t>(std::upper_bound(unitEnds.begin(), unitEnds.end(), sent) - unitEnds.begin());
    const size_t whole = written > 0 ? unitEnds[written - 1] : 0;
    if (sent > whole) {
        const std::vector<uint8_t> rest(encoded.begin() + static_cast<ptrdiff_t>(sent),
                                        encoded.begin() + static_cast<ptrdiff_t>(unitEnds[written]));
        SendData(rest, CDeadline::Never(), nullptr, failed);
        if (failed)
            return Fail(m_connection.LastError());
        ++written;
    }
    return true;
}

InputWait CNetworkSerialDevice::WaitForInput(const CDeadline& deadline, CEvent* interrupt)
{
    if (!m_connection.IsOpen()) {
        Fail(kNetworkPortNotOpen);
        return InputWait::Failed;
    }
    for (;;) {
        if (Buffered() > 0)
            return InputWait::Input;
        if (m_bHungUp)
            return InputWait::HungUp;
        switch (m_connection.WaitReadable(deadline, interrupt)) {
        case CTcpConnection::Ready::Yes:
            if (!Pump())
                Fail(m_connection.LastError());
            break;
        case CTcpConnection::Ready::Interrupted:
            return InputWait::Interrupted;
        case CTcpConnection::Ready::Timeout:
            return InputWait::Timeout;
        case CTcpConnection::Ready::Failed:
            Fail(m_connection.LastError());
            return InputWait::Failed;
        }
    }
}

bool CNetworkSerialDevice::Purge(PurgeQueues queues)
{
    if (!m_connection.IsOpen())
        return Fail(kNetworkPortNotOpen);
    Pump();
    DropBuffered();
    if (!IsTelnet() || m_bHungUp)
        return true;
    std::vector<uint8_t> command;
    AppendByteCommand(comport::kPurgeData, queues == PurgeQueues::Input ? comport::kPurgeReceived : comport::kPurgeBoth,
                      command);
    m_telnet.ForgetAnswer(comport::kPurgeData);
    if (!SendAll(command))
        return false;
    // The server purges when it comes to the command, not where it stands in
    // the stream: what is sent before its answer could be purged with the
    // old bytes, and what arrives before it is old.
    if (m_bPurgeAnswered &&
        !ExchangeUntil(CDeadline::In(kServerAnswerMs), [this] { return m_telnet.HasAnswer(comport::kPurgeData); }))
        return false;
    DropBuffered();
    return true;
}

bool CNetworkSerialDevice::DrainOutput()
{
    const CDeadline deadline = CDeadline::In(kDrainMs);
    while (m_connection.UnsentBytes() > 0 && !deadline.HasPassed())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

int OpenNetworkPort(std::unique_ptr<CNetworkSerialDevice>& device, const std::string& url)
{
    device.reset();
    const std::optional<NetworkPortAddress> address = ParseNetworkPortAddress(url);
    if (!address)
        return IsNetworkPortSetting(url) ? kNetworkPortBadSetting : kNetworkPortBadAddress;
    auto opened = std::make_unique<CNetworkSerialDevice>(*address);
    if (!opened->Open())
        return opened->LastError() != 0 ? opened->LastError() : kNetworkPortClosedByServer;
    device = std::move(opened);
    return 0;
}

bool CloseNetworkPort(std::unique_ptr<CNetworkSerialDevice>& device)
{
    const bool closed = device->Close();
    device.reset();
    return closed;
}

}  // namespace quillon
