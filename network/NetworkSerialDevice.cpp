#include "network/NetworkSerialDevice.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

#include "network/TcpConnection.h"
#include "network/TlsConnection.h"
#include "platform/Event.h"

namespace quillon {

namespace {

constexpr size_t kReceiveChunk = 4096;

// Start bit, data, parity and stop bits, in half bits.
int64_t CharacterHalfBits(const SerialLineSettings& line)
{
    const int64_t stopHalfBits = line.stopBits == STOP_BITS_TWO ? 4 : line.stopBits == STOP_BITS_ONE_AND_HALF ? 3 : 2;
    return 2 * (1 + line.dataBits + (line.parity != PARITY_NONE ? 1 : 0)) + stopHalfBits;
}

// The failure when the server sets another value than asked.
int RefusalOf(uint8_t command)
{
    switch (command) {
    case comport::kSetBaudRate:
        return kNetworkPortBaudRateRefused;
    case comport::kSetDataSize:
        return kNetworkPortDataSizeRefused;
    case comport::kSetParity:
        return kNetworkPortParityRefused;
    default:
        return kNetworkPortStopSizeRefused;
    }
}

}  // namespace

CNetworkSerialDevice::CNetworkSerialDevice(NetworkPortAddress address) : m_address(std::move(address)) {}

bool CNetworkSerialDevice::Fail(int error)
{
    m_nLastError = error;
    return false;
}

bool CNetworkSerialDevice::Connect()
{
    const CDeadline deadline = CDeadline::In(kConnectMs);
    if (m_address.tls) {
        auto tls = std::make_unique<CTlsConnection>();
        const bool connected = tls->Connect(m_address.host, m_address.service, m_address.tlsOptions, deadline);
        m_connection = std::move(tls);
        return connected;
    }
    auto tcp = std::make_unique<CTcpConnection>();
    const bool connected = tcp->Connect(m_address.host, m_address.service, deadline);
    m_connection = std::move(tcp);
    return connected;
}

bool CNetworkSerialDevice::Open()
{
    if (!Connect())
        return Fail(m_connection->LastError());
    m_bHungUp = false;
    DropBuffered();
    if (IsTelnet() && !Negotiate()) {
        const int error = m_nLastError;
        m_connection->Close();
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
    CTelnetComPort::AppendCommand(comport::kSetLineStateMask, 0, commands);
    CTelnetComPort::AppendCommand(comport::kSetModemStateMask, 0, commands);
    CTelnetComPort::AppendCommand(comport::kPurgeData, comport::kPurgeBoth, commands);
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
            return Fail(m_connection->LastError());
        if (done() || deadline.HasPassed())
            return true;
        switch (m_connection->WaitReadable(deadline, nullptr)) {
        case CByteStream::Ready::Failed:
            return Fail(m_connection->LastError());
        case CByteStream::Ready::Timeout:
            return true;
        default:
            break;
        }
    }
}

bool CNetworkSerialDevice::Close()
{
    if (m_connection)
        m_connection->Close();
    DropBuffered();
    m_bHungUp = false;
    return true;
}

bool CNetworkSerialDevice::SetLine(const SerialLineSettings& line)
{
    if (!IsConnected())
        return Fail(kNetworkPortNotOpen);
    std::vector<ComPortSetting> settings;
    std::vector<uint8_t> controls;
    if (!EncodeLine(line, settings, controls))
        return Fail(kNetworkPortNoSuchLine);
    // A raw port's line is the server's; the rate asked for is the best guess at it.
    m_nCharTimeUs = CharacterHalfBits(line) * 500000 / line.baudRate;
    return !IsTelnet() || ConfirmLine(settings, controls);
}

// Flow control, DTR and RTS are answered by the server, but a server whose
// port has no such lines (or that does not answer) does not fail the line, as
// a local port without modem lines does not. The controls go first, the
// settings that must be confirmed last: their answers then follow every other.
bool CNetworkSerialDevice::ConfirmLine(const std::vector<ComPortSetting>& settings,
                                       const std::vector<uint8_t>& controls)
{
    std::vector<uint8_t> commands = controls;
    for (const ComPortSetting& setting : settings) {
        CTelnetComPort::AppendCommand(setting.command, setting.value.data(), setting.value.size(), commands);
        m_telnet.ForgetAnswer(setting.command);
    }
    if (!SendAll(commands))
        return false;
    const auto allAnswered = [this, &settings] {
        return std::all_of(settings.begin(), settings.end(),
                           [this](const ComPortSetting& setting) { return m_telnet.HasAnswer(setting.command); });
    };
    if (!ExchangeUntil(CDeadline::In(kServerAnswerMs), allAnswered))
        return false;
    if (!allAnswered())
        return Fail(m_bHungUp ? m_connection->LastError() : kNetworkPortNotConfirmed);
    for (const ComPortSetting& setting : settings) {
        if (m_telnet.Answer(setting.command) != setting.value)
            return Fail(RefusalOf(setting.command));
    }
    return true;
}

uint32_t CNetworkSerialDevice::MinFrameSilenceMs() const
{
    return static_cast<uint32_t>(kMinSilenceMs + kBurstChars * m_nCharTimeUs / 1000);
}

bool CNetworkSerialDevice::Pump()
{
    if (m_bHungUp)
        return false;
    uint8_t chunk[kReceiveChunk];
    for (;;) {
        const long count = m_connection->Receive(chunk, sizeof chunk);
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
    return !failed || Fail(m_connection->LastError());
}

// Sends until all is out, the deadline passes or `interrupt` is raised while
// nothing fits; the caller holds m_sendLock.
size_t CNetworkSerialDevice::SendData(const std::vector<uint8_t>& encoded, const CDeadline& deadline,
                                      CEvent* interrupt, bool& failed)
{
    failed = false;
    size_t sent = 0;
    while (sent < encoded.size()) {
        const long count = m_connection->Send(encoded.data() + sent, encoded.size() - sent);
        if (count < 0) {
            failed = true;
            break;
        }
        sent += static_cast<size_t>(count);
        if (count > 0 || sent == encoded.size())
            continue;
        if (deadline.HasPassed())
            break;
        const CByteStream::Ready ready = m_connection->WaitWritable(deadline, interrupt);
        if (ready == CByteStream::Ready::Failed) {
            failed = true;
            break;
        }
        if (ready == CByteStream::Ready::Interrupted)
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

bool CNetworkSerialDevice::ReadHeld(uint8_t* buffer, size_t length, size_t& count)
{
    count = 0;
    if (!IsConnected())
        return Fail(kNetworkPortNotOpen);
    if (Buffered() == 0)
        Pump();  // what has arrived counts as held by the driver
    count = TakeBuffered(buffer, length);
    return count > 0 || !m_bHungUp || Fail(m_connection->LastError());
}

bool CNetworkSerialDevice::Write(const uint8_t* data, size_t length, size_t& written, const CDeadline& deadline,
                                 CEvent* interrupt)
{
    written = 0;
    if (!IsConnected())
        return Fail(kNetworkPortNotOpen);
    std::vector<uint8_t> encoded;
    std::vector<size_t> unitEnds;
    if (IsTelnet()) {
        std::lock_guard<std::mutex> lock(m_telnetLock);
        m_telnet.EncodeData(data, length, encoded, &unitEnds);
    } else {
        encoded.assign(data, data + length);
    }
    std::lock_guard<std::mutex> lock(m_sendLock);
    bool failed = false;
    size_t sent = SendData(encoded, deadline, interrupt, failed);
    if (failed)
        return Fail(m_connection->LastError());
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
            return Fail(m_connection->LastError());
        ++written;
    }
    return true;
}

InputWait CNetworkSerialDevice::WaitForInput(const CDeadline& deadline, CEvent* interrupt)
{
    if (!IsConnected()) {
        Fail(kNetworkPortNotOpen);
        return InputWait::Failed;
    }
    for (;;) {
        if (Buffered() > 0)
            return InputWait::Input;
        if (m_bHungUp) {
            Fail(m_connection->LastError());
            return InputWait::HungUp;
        }
        switch (m_connection->WaitReadable(deadline, interrupt)) {
        case CByteStream::Ready::Yes:
            if (!Pump())
                Fail(m_connection->LastError());
            break;
        case CByteStream::Ready::Interrupted:
            return InputWait::Interrupted;
        case CByteStream::Ready::Timeout:
            return InputWait::Timeout;
        case CByteStream::Ready::Failed:
            Fail(m_connection->LastError());
            return InputWait::Failed;
        }
    }
}

bool CNetworkSerialDevice::Purge(PurgeQueues queues)
{
    if (!IsConnected())
        return Fail(kNetworkPortNotOpen);
    Pump();
    DropBuffered();
    if (!IsTelnet() || m_bHungUp)
        return true;
    std::vector<uint8_t> command;
    CTelnetComPort::AppendCommand(comport::kPurgeData, queues == PurgeQueues::Input ? comport::kPurgeReceived : comport::kPurgeBoth,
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
    while (m_connection->UnsentBytes() > 0 && !deadline.HasPassed())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

DeviceOpening OpenNetworkDevice(const NetworkPortAddress& address)
{
    auto device = std::make_unique<CNetworkSerialDevice>(address);
    if (!device->Open())
        return {nullptr, device->LastError() != 0 ? device->LastError() : kNetworkPortClosedByServer};
    return {std::move(device), 0};
}

}  // namespace quillon
