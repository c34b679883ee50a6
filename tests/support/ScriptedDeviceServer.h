#pragma once
// A device server played by a test: a Telnet peer with the COM-PORT-OPTION
// on a loopback port, run by a thread of its own. It takes one client at a
// time, records what the client sends (serial data unescaped, each command
// whole, anything that is not well-formed Telnet as a fault: a lone IAC, a
// carriage return without its NUL where BINARY was refused) and answers the
// client's commands as the test's rules say; whatever else the client should
// see, the test sends itself.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/UniqueFd.h"

namespace quillon::test {

class CScriptedDeviceServer {
public:
    using Bytes = std::vector<uint8_t>;

    enum class Family { Ipv4, Ipv6 };

    // How the server takes the client's offer of the COM-PORT-OPTION.
    enum class ComPortAnswer { Do, Dont, WontAndDont, Silent };

    // The value a COM-PORT-OPTION command is answered with, or none for no
    // answer at all.
    using Answerer = std::function<std::optional<Bytes>(uint8_t command, const Bytes& value)>;

    struct Rules {
        ComPortAnswer comPort = ComPortAnswer::Do;
        Answerer answer = EchoValue;
        // The command the server ends the connection at instead of answering.
        std::optional<uint8_t> hangUpAt;
        // Off: BINARY is refused both ways, and carriage returns go as CR NUL.
        bool bBinary = true;
    };

    // One command from the client: a verb (WILL, WONT, DO, DONT) with its
    // option, or a subnegotiation (verb SB) with its option and value.
    struct Command {
        uint8_t verb = 0;
        uint8_t option = 0;
        Bytes value;
        bool operator==(const Command& other) const
        {
            return verb == other.verb && option == other.option && value == other.value;
        }
    };

    // What the client sent on its latest connection.
    struct Seen {
        int connections = 0;
        Bytes data;
        std::vector<Command> commands;
        std::string fault;     // the first thing that was not well-formed
        bool bClosed = false;  // the client ended the connection
    };

    // What a well-behaved server answers: the value asked for, and nothing
    // to a signature (the client's answer to our question).
    static std::optional<Bytes> EchoValue(uint8_t command, const Bytes& value);

    // Listens at once (throws when it cannot) and answers from then on.
    CScriptedDeviceServer();
    explicit CScriptedDeviceServer(Rules rules, Family family = Family::Ipv4);
    ~CScriptedDeviceServer();
    CScriptedDeviceServer(const CScriptedDeviceServer&) = delete;
    CScriptedDeviceServer& operator=(const CScriptedDeviceServer&) = delete;

    // "rfc2217://127.0.0.1:<port>", or with "[::1]".
    std::string Url() const;

    // Sends raw bytes to the connected client, `piece` bytes at a time with a
    // pause between, so that the client's reads cut the stream anywhere.
    // false when no client is connected.
    bool Send(const Bytes& bytes, size_t piece = SIZE_MAX);

    // Until `done` holds for what the client has sent, or the time is up;
    // whether it held.
    bool WaitUntil(const std::function<bool(const Seen&)>& done, int timeoutMs = 5000);
    Seen Snapshot() const;

    // Serial data as it goes on the wire: 0xFF doubled, and without BINARY
    // a NUL after each carriage return.
    static Bytes Escaped(const Bytes& data, bool bBinary = true);
    // IAC SB COM-PORT-OPTION command value IAC SE, the value escaped.
    static Bytes ComPortCommand(uint8_t command, const Bytes& value = {});

    // A socket listening on the loopback address of `family`, on a port the
    // system picks; invalid when the machine has no such loopback.
    static UniqueFd Listen(Family family, int backlog, int& port);

private:
    void Run();
    void Accept();
    void TakeFromClient();
    void Take(uint8_t byte);
    void Answer(const Command& command);
    void SendLocked(const Bytes& bytes);
    void Fault(const std::string& what);

    enum class State { Data, Cr, Iac, Verb, Sub, SubIac };

    Rules m_rules;
    Family m_family;
    int m_port = 0;
    UniqueFd m_listener;
    CEvent m_stop{CEvent::Reset::Manual};
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    UniqueFd m_client;  // guarded by m_lock
    Seen m_seen;        // guarded by m_lock
    State m_state = State::Data;
    Command m_pending;
    std::thread m_thread;
};

}  // namespace quillon::test
