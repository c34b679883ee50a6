/*
 * Bytes from the server run through a state machine whose position, pending verb and half-read
 * subnegotiation live in members, so a sequence may be split anywhere between two calls of
 * Receive. Plain bytes go to the caller's data; verbs and finished subnegotiations update the
 * option table and the stored answers, and what the server is owed is appended to a reply the
 * caller has to send. The other direction turns settings and data into escaped bytes. Greeting
 * comes before the first Receive: it marks options as asked for, and without that mark the
 * server's agreement would be answered as a new request.
 */
#include "network/TelnetComPort.h"

namespace quillon {

using namespace telnet;

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr char kSignatureText[] = "Quillon";

void AppendVerb(std::vector<uint8_t>& out, uint8_t verb, uint8_t option)
{
    out.push_back(kIac);
    out.push_back(verb);
    out.push_back(option);
}

// Shifts give the network order on any host: 115200 is 0x0001C200 and goes out as 00 01 C2 00.
std::vector<uint8_t> BigEndian(uint32_t value)
{
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

bool DataSizeValue(uint8_t dataBits, uint8_t& value)
{
    // Written even for a size that is refused, so the result must be checked before `value` is
    // used.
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
    // The codes do not follow the length: one and a half stop bits is 3, after two stop bits.
    case STOP_BITS_ONE_AND_HALF:
        value = 3;
        return true;
    default:
        return false;
    }
}

// Flow control, DTR and RTS.
void AppendControls(const SerialLineSettings& line, std::vector<uint8_t>& out)
{
    const uint8_t flow = line.flowControl;
    // Each direction has its own command. When both flow flags are set, CTS/RTS wins in both
    // directions.
    CTelnetComPort::AppendCommand(comport::kSetControl,
                                  (flow & FLOW_CTS_RTS)    ? comport::kHardwareOutbound
                                  : (flow & FLOW_XON_XOFF) ? comport::kXonXoffOutbound
                                                           : comport::kNoFlowOutbound,
                                  out);
    CTelnetComPort::AppendCommand(comport::kSetControl,
                                  (flow & FLOW_CTS_RTS)    ? comport::kHardwareInbound
                                  : (flow & FLOW_XON_XOFF) ? comport::kXonXoffInbound
                                                           : comport::kNoFlowInbound,
                                  out);
    CTelnetComPort::AppendCommand(comport::kSetControl, comport::kDtrOn, out);
    // Under CTS/RTS flow control the handshake drives RTS, so a fixed level is sent only without
    // it.
    if (!(flow & FLOW_CTS_RTS))
        CTelnetComPort::AppendCommand(comport::kSetControl, WantsRtsOn(line) ? comport::kRtsOn : comport::kRtsOff, out);
}

}  // namespace

bool EncodeLine(const SerialLineSettings& line, std::vector<ComPortSetting>& settings, std::vector<uint8_t>& controls)
{
    uint8_t dataSize = 0;
    uint8_t parity = 0;
    uint8_t stopSize = 0;
    // Everything is checked before either output is touched, so a failure leaves both as they
    // were. A rate of 0 is refused because in RFC 2217 it asks for the current rate instead of
    // setting one.
    if (line.baudRate == 0 || !DataSizeValue(line.dataBits, dataSize) || !ParityValue(line.parity, parity) ||
        !StopSizeValue(line.stopBits, stopSize))
        return false;
    settings = {
        {comport::kSetBaudRate, BigEndian(line.baudRate)},
        {comport::kSetDataSize, {dataSize}},
        {comport::kSetParity, {parity}},
        {comport::kSetStopSize, {stopSize}},
    };
    AppendControls(line, controls);
    return true;
}

bool CTelnetComPort::WeOffer(uint8_t option)
{
    return option == kOptComPort || option == kOptBinary || option == kOptSuppressGoAhead;
}

// COM-PORT-OPTION is absent here: only our side performs it, so a server's WILL for it is answered
// with DONT.
bool CTelnetComPort::WeAccept(uint8_t option)
{
    return option == kOptBinary || option == kOptSuppressGoAhead;
}

std::vector<uint8_t> CTelnetComPort::Greeting()
{
    std::vector<uint8_t> out;
    AppendVerb(out, kWill, kOptComPort);
    AppendVerb(out, kWill, kOptBinary);
    AppendVerb(out, kDo, kOptBinary);
    AppendVerb(out, kDo, kOptSuppressGoAhead);
    // Asked lets TurnOn tell the server's answer to these offers from a request of its own, which
    // would need a reply.
    m_options[kOptComPort].ours = Side::Asked;
    m_options[kOptBinary].ours = Side::Asked;
    m_options[kOptBinary].theirs = Side::Asked;
    m_options[kOptSuppressGoAhead].theirs = Side::Asked;
    return out;
}

void CTelnetComPort::Receive(const uint8_t* bytes, size_t count, std::vector<uint8_t>& data,
                             std::vector<uint8_t>& reply)
{
    for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = bytes[i];
        switch (m_state) {
        // Reached only after a carriage return outside BINARY. 0D 00 yields 0D alone; in 0D 0A the
        // second byte falls through and is handled like any other, so an IAC or another carriage
        // return there still works.
        case State::Cr:
            m_state = State::Data;
            if (byte == 0)
                break;  // the NUL of an NVT carriage return
            [[fallthrough]];
        case State::Data:
            if (byte == kIac) {
                m_state = State::Iac;
            } else {
                data.push_back(byte);
                // Once the server sends BINARY, a zero after 0D is serial data and must be kept.
                if (byte == kCr && m_options[kOptBinary].theirs != Side::On)
                    m_state = State::Cr;
            }
            break;
        case State::Iac:
            m_state = State::Data;
            if (byte == kIac) {
                // A doubled IAC is one data byte: 41 FF FF 42 yields 41 FF 42.
                data.push_back(byte);
            } else if (byte >= kWill && byte <= kDont) {
                m_nVerb = byte;
                m_state = State::Verb;
            } else if (byte == kSb) {
                m_sub.clear();
                m_bSubTooLong = false;
                m_state = State::Sub;
            }
            // Any other command (NOP, GA, AYT, a stray SE, ...) carries nothing for the line.
            break;
        case State::Verb:
            Negotiate(m_nVerb, byte, reply);
            m_state = State::Data;
            break;
        case State::Sub:
            if (byte == kIac)
                m_state = State::SubIac;
            else
                KeepSubByte(byte);
            break;
        case State::SubIac:
            if (byte == kIac) {
                KeepSubByte(byte);
                m_state = State::Sub;
            } else if (byte == kSe) {
                // An overlong subnegotiation is skipped whole, since its cut-off value could pass
                // for a real answer.
                if (!m_bSubTooLong)
                    EndSubnegotiation(reply);
                m_state = State::Data;
            } else {
                // An unterminated subnegotiation: dropped, and the byte read as
                // the command it is.
                m_state = State::Iac;
                // The loop's increment brings the same byte round again, now in state Iac. If the
                // IAC ended the previous call, i is 0 here: it wraps to the largest size_t and the
                // increment returns it to 0.
                --i;
            }
            break;
        }
    }
}

void CTelnetComPort::KeepSubByte(uint8_t byte)
{
    // The limit counts the option and command bytes too, which leaves 254 bytes for a value.
    if (m_sub.size() < kMaxSubnegotiation)
        m_sub.push_back(byte);
    else
        m_bSubTooLong = true;
}

// Answers only what changes an option's state, so two sides never loop.
void CTelnetComPort::Negotiate(uint8_t verb, uint8_t option, std::vector<uint8_t>& reply)
{
    // The table has 256 entries, so any option byte is a valid index.
    OptionSides& sides = m_options[option];
    switch (verb) {
    case kWill:
        TurnOn(sides.theirs, WeAccept(option), kDo, kDont, option, reply);
        break;
    case kWont:
        TurnOff(sides.theirs, kDont, option, reply);
        break;
    case kDo:
        TurnOn(sides.ours, WeOffer(option), kWill, kWont, option, reply);
        if (option == kOptComPort)
            m_comPort = ComPortControl::Accepted;
        break;
    case kDont:
        TurnOff(sides.ours, kWont, option, reply);
        // A DONT also withdraws an earlier acceptance, so the state can go from Accepted to
        // Refused.
        if (option == kOptComPort)
            m_comPort = ComPortControl::Refused;
        break;
    default:
        break;
    }
}

// The server asks for one side on: refused when we do not want it, agreed to
// unless it answers our own request.
void CTelnetComPort::TurnOn(Side& side, bool bWanted, uint8_t yes, uint8_t no, uint8_t option,
                            std::vector<uint8_t>& reply)
{
    if (!bWanted) {
        AppendVerb(reply, no, option);
    } else if (side != Side::On) {
        // From Asked the side turns on silently, as our offer was already half of the agreement.
        // Only from Off is a yes owed.
        if (side == Side::Off)
            AppendVerb(reply, yes, option);
        side = Side::On;
    }
}

// The server turns one side off: confirmed when it was on.
void CTelnetComPort::TurnOff(Side& side, uint8_t no, uint8_t option, std::vector<uint8_t>& reply)
{
    // From Asked, this is the server declining our offer, which needs no confirmation.
    if (side == Side::On)
        AppendVerb(reply, no, option);
    side = Side::Off;
}

void CTelnetComPort::EndSubnegotiation(std::vector<uint8_t>& reply)
{
    // Option and command are the least a subnegotiation needs; the value may be empty. For
    // example, 2C 65 00 00 25 80 is option 44, command 101 and the value 9600.
    if (m_sub.size() < 2 || m_sub[0] != kOptComPort)
        return;  // options we never agreed to have nothing to say
    TakeServerCommand(m_sub[1], m_sub.data() + 2, m_sub.size() - 2, reply);
}

void CTelnetComPort::TakeServerCommand(uint8_t command, const uint8_t* value, size_t count,
                                       std::vector<uint8_t>& reply)
{
    // Lets through 100 to 112, so `which` is 0 to 12 and stays inside m_answers.
    if (command < comport::kServerReply || command >= comport::kServerReply + comport::kCommandCount)
        return;  // client commands from a server mean nothing here
    const uint8_t which = static_cast<uint8_t>(command - comport::kServerReply);
    switch (which) {
    case comport::kSignature:
        if (count == 0) {  // the server asks for ours
            AppendCommand(comport::kSignature, reinterpret_cast<const uint8_t*>(kSignatureText),
                          sizeof kSignatureText - 1, reply);
            return;
        }
        // A signature is kept twice: as text here and, after the switch, as an ordinary answer.
        m_strSignature.assign(value, value + count);
        break;
    case comport::kNotifyLineState:
        // Notifications return early, so they never count as an answer in HasAnswer. An empty one
        // reads as 0.
        m_nLineState = count > 0 ? value[0] : 0;
        return;
    case comport::kNotifyModemState:
        m_nModemState = count > 0 ? value[0] : 0;
        return;
    case comport::kFlowControlSuspend:
        m_bSuspended = true;
        return;
    case comport::kFlowControlResume:
        m_bSuspended = false;
        return;
    default:
        break;
    }
    // A later answer replaces the earlier one, so ForgetAnswer has to come before a command whose
    // fresh answer is awaited.
    m_answers[which].bReceived = true;
    m_answers[which].value.assign(value, value + count);
}

void CTelnetComPort::EncodeData(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out,
                                std::vector<size_t>* unitEnds) const
{
    const size_t start = out.size();
    // Until the server has agreed, an offer still in state Asked counts as NVT, and 0D goes out as
    // 0D 00.
    const bool bNvt = m_options[kOptBinary].ours != Side::On;
    for (size_t i = 0; i < count; ++i) {
        out.push_back(bytes[i]);
        if (bytes[i] == kIac)
            out.push_back(kIac);
        else if (bytes[i] == kCr && bNvt)
            out.push_back(0);
        // Offsets count from where this call began to append, not from the start of `out`: 41 FF
        // 42 gives 1, 3, 4. A sender can thus see whether it stopped inside an escaped pair.
        if (unitEnds)
            unitEnds->push_back(out.size() - start);
    }
}

void CTelnetComPort::AppendCommand(uint8_t command, const uint8_t* value, size_t count, std::vector<uint8_t>& out)
{
    for (const uint8_t byte : {kIac, kSb, kOptComPort, command})
        out.push_back(byte);
    for (size_t i = 0; i < count; ++i) {
        out.push_back(value[i]);
        // An undoubled 0xFF in the value would be read as the start of a command and break the
        // subnegotiation.
        if (value[i] == kIac)
            out.push_back(kIac);
    }
    out.push_back(kIac);
    out.push_back(kSe);
}

}  // namespace quillon
