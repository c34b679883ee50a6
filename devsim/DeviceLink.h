#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "devsim/LineSettings.h"
#include "devsim/Pacer.h"

namespace quillon {

class CPtyPair;
class CSignalWatch;

// Thrown out of any wait when the device must stop before its protocol ends.
struct SimStopped {
    enum class Reason { Timeout, Signal };
    Reason m_reason;
    int m_nSignal;
};

struct ReceivedByte {
    uint8_t m_byte;
    int64_t m_nArrivalNs;  // when it reached the pseudo-terminal (monotonic)
};

// The device's end of the line: bytes in and out of the pseudo-terminal
// master, with deadlines, pacing, and the line settings the loader set.
class CDeviceLink {
public:
    CDeviceLink(CPtyPair& pty, CSignalWatch& signals, int64_t endNs, bool bPace);

    // The next byte, or nothing when untilNs passes first.
    // Throws SimStopped on the overall deadline or a signal.
    std::optional<ReceivedByte> Receive(int64_t untilNs);
    ReceivedByte Receive();
    // The next count bytes if they have come in by untilNs, without taking them.
    std::optional<std::vector<uint8_t>> Peek(size_t count, int64_t untilNs);
    void Send(uint8_t byte);
    // A half-duplex line hands a byte back as it passes, without the device's
    // transmitter: when it has come in whole, no pacing of its own.
    void Echo(uint8_t byte);
    // The device's present on the monotonic clock: with pacing, not before
    // the bytes it has taken in would have come in whole.
    int64_t Now() const { return m_pacer.Now(); }
    // Waits until untilNs, keeping what arrives meanwhile.
    void Pause(int64_t untilNs);

    // Settings read when the last bytes came in (or now, if none came yet).
    LineSettings Line();
    void Hangup();

private:
    bool Fill(size_t count, int64_t untilNs);
    void Write(uint8_t byte);
    bool WaitReady(short events, int64_t untilNs);
    void ReadAvailable();

    CPtyPair& m_pty;
    CSignalWatch& m_signals;
    int64_t m_nEndNs;
    CPacer m_pacer;
    std::deque<ReceivedByte> m_pending;
    std::optional<LineSettings> m_line;
};

}  // namespace quillon
