#pragma once
// The client side of Telnet with the COM-PORT-OPTION (RFC 854, 855, 856, 858,
// 2217) as a plain byte transformer: no socket, no clock, no thread. Bytes from
// the server go in; the serial data in them comes out, and so do the answers
// the negotiation owes the server. Bytes for the serial line go in and come out
// escaped. The network serial device drives it; tests and the fuzzer feed it
// directly.
//
// What it offers and takes: COM-PORT-OPTION (we WILL), BINARY both ways,
// SUPPRESS-GO-AHEAD from the server. Everything else is declined (ECHO among
// them: an echoing server would corrupt the line). A refusal of ours is never
// an error: a server that will not do BINARY gets NVT carriage returns.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/SerialLineSettings.h"

namespace quillon {

namespace telnet {
constexpr uint8_t kIac = 255;
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kWont = 252;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;

constexpr uint8_t kOptBinary = 0;
constexpr uint8_t kOptEcho = 1;
constexpr uint8_t kOptSuppressGoAhead = 3;
constexpr uint8_t kOptComPort = 44;
}  // namespace telnet

// COM-PORT-OPTION commands as the client sends them; the server answers with
// the same number plus kServerReply.
namespace comport {
constexpr uint8_t kSignature = 0;
constexpr uint8_t kSetBaudRate = 1;
constexpr uint8_t kSetDataSize = 2;
constexpr uint8_t kSetParity = 3;
constexpr uint8_t kSetStopSize = 4;
constexpr uint8_t kSetControl = 5;
constexpr uint8_t kNotifyLineState = 6;
constexpr uint8_t kNotifyModemState = 7;
constexpr uint8_t kFlowControlSuspend = 8;
constexpr uint8_t kFlowControlResume = 9;
constexpr uint8_t kSetLineStateMask = 10;
constexpr uint8_t kSetModemStateMask = 11;
constexpr uint8_t kPurgeData = 12;
constexpr uint8_t kCommandCount = 13;
constexpr uint8_t kServerReply = 100;

// SET-CONTROL values.
constexpr uint8_t kNoFlowOutbound = 1;
constexpr uint8_t kXonXoffOutbound = 2;
constexpr uint8_t kHardwareOutbound = 3;
constexpr uint8_t kDtrOn = 8;
constexpr uint8_t kDtrOff = 9;
constexpr uint8_t kRtsOn = 11;
constexpr uint8_t kRtsOff = 12;
constexpr uint8_t kNoFlowInbound = 14;
constexpr uint8_t kXonXoffInbound = 15;
constexpr uint8_t kHardwareInbound = 16;

// PURGE-DATA values.
constexpr uint8_t kPurgeReceived = 1;
constexpr uint8_t kPurgeBoth = 3;
}  // namespace comport

// One line setting the server must confirm with the value asked for.
struct ComPortSetting {
    uint8_t command = 0;
    std::vector<uint8_t> value;
};

// A line in COM-PORT-OPTION values: the rate, data size, parity and stop size
// as settings to confirm, and the controls (flow control, DTR, RTS) appended
// to `controls` as commands. false for a value the option has none for.
bool EncodeLine(const SerialLineSettings& line, std::vector<ComPortSetting>& settings, std::vector<uint8_t>& controls);

// Where the server stands on the COM-PORT-OPTION.
enum class ComPortControl { Pending, Accepted, Refused };

class CTelnetComPort {
public:
    // The offers to send as the connection starts.
    std::vector<uint8_t> Greeting();

    // Takes bytes from the server: serial data is appended to `data`, bytes the
    // server is owed (answers, our signature) to `reply`.
    void Receive(const uint8_t* bytes, size_t count, std::vector<uint8_t>& data, std::vector<uint8_t>& reply);

    // Appends serial data escaped for the server (0xFF doubled; a carriage
    // return followed by NUL while the server has not agreed to BINARY from
    // us). Returns how many output bytes each input byte took, through
    // `unitEnds` when given: the output offset after each input byte.
    void EncodeData(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out,
                    std::vector<size_t>* unitEnds = nullptr) const;

    // Appends one COM-PORT-OPTION command (IAC SB 44 command value IAC SE).
    static void AppendCommand(uint8_t command, const uint8_t* value, size_t count, std::vector<uint8_t>& out);
    static void AppendCommand(uint8_t command, uint8_t value, std::vector<uint8_t>& out)
    {
        AppendCommand(command, &value, 1, out);
    }

    ComPortControl ComPortState() const { return m_comPort; }

    // The server's last answer to a command (without the command byte), and
    // whether one came since ForgetAnswer.
    bool HasAnswer(uint8_t command) const { return m_answers[command].bReceived; }
    const std::vector<uint8_t>& Answer(uint8_t command) const { return m_answers[command].value; }
    void ForgetAnswer(uint8_t command) { m_answers[command] = {}; }

    // FLOWCONTROL-SUSPEND from the server until its RESUME.
    bool IsOutputSuspended() const { return m_bSuspended; }
    // The last NOTIFY-LINESTATE and NOTIFY-MODEMSTATE values (0 before any).
    uint8_t LineState() const { return m_nLineState; }
    uint8_t ModemState() const { return m_nModemState; }
    const std::string& ServerSignature() const { return m_strSignature; }

    static constexpr size_t kMaxSubnegotiation = 256;

private:
    enum class State { Data, Cr, Iac, Verb, Sub, SubIac };
    // One option, one side: off, asked for by us and not yet answered, or on.
    enum class Side : uint8_t { Off, Asked, On };
    struct OptionSides {
        Side ours = Side::Off;    // WILL / WONT
        Side theirs = Side::Off;  // DO / DONT from us
    };
    struct ServerAnswer {
        bool bReceived = false;
        std::vector<uint8_t> value;
    };

    // One byte of a subnegotiation's value; past kMaxSubnegotiation the
    // whole subnegotiation is dropped at its end.
    void KeepSubByte(uint8_t byte);
    void Negotiate(uint8_t verb, uint8_t option, std::vector<uint8_t>& reply);
    // One side of an option, ours (DO, DONT from the server; we answer WILL,
    // WONT) or theirs (WILL, WONT; we answer DO, DONT).
    static void TurnOn(Side& side, bool bWanted, uint8_t yes, uint8_t no, uint8_t option,
                       std::vector<uint8_t>& reply);
    static void TurnOff(Side& side, uint8_t no, uint8_t option, std::vector<uint8_t>& reply);
    void EndSubnegotiation(std::vector<uint8_t>& reply);
    void TakeServerCommand(uint8_t command, const uint8_t* value, size_t count, std::vector<uint8_t>& reply);

    static bool WeOffer(uint8_t option);
    static bool WeAccept(uint8_t option);

    State m_state = State::Data;
    uint8_t m_nVerb = 0;
    std::vector<uint8_t> m_sub;
    bool m_bSubTooLong = false;
    std::array<OptionSides, 256> m_options{};
    ComPortControl m_comPort = ComPortControl::Pending;
    std::array<ServerAnswer, comport::kCommandCount> m_answers{};
    bool m_bSuspended = false;
    uint8_t m_nLineState = 0;
    uint8_t m_nModemState = 0;
    std::string m_strSignature;
};

}  // namespace quillon
