#pragma once
// Between two devices of a production session. A device left connected after
// its run must not be programmed twice by accident, and the protocol has no
// word for "this is a new device": a bootloader answers the attention byte
// whenever it listens. What it does give is silence: a device that is off or
// unplugged answers nothing. So before the next run the line must have gone
// quiet, the attention byte unanswered for a while; the next answer after
// that is a new power-on.

#include <cstdint>

#include "platform/Event.h"

namespace quillon {

enum class DepartureResult { Gone, Cancelled };

struct DepartureWatch {
    int32_t m_nComPort = 0;
    uint32_t m_nBaudRate = 9600;
    uint8_t m_attentionResponse = 0;
    uint32_t m_nQuietMs = 500;  // how long the line must stay unanswered
};

// Sends the attention byte every 50 ms (as the run's search does) until no
// attention response came for m_nQuietMs, or cancel is raised. A port that
// cannot be opened counts as quiet: nothing can answer there.
DepartureResult AwaitDeviceDeparture(const DepartureWatch& watch, CEvent& cancel);

}  // namespace quillon
