#pragma once
// Numbers of the messages a programming run posts, and the bytes of the
// bootloader protocol it speaks.

#include <cstdint>

namespace quillon {

// Relative to the first application message number (WM_APP, 0x8000).
constexpr uint32_t WM_PROG_LOG = 0x8001;            // text, its length
constexpr uint32_t WM_PROG_FAILED = 0x8002;         // status code, reason
constexpr uint32_t WM_PROG_PROGRESS = 0x8003;       // records accepted, total
constexpr uint32_t WM_PROG_SUCCEEDED = 0x8004;
constexpr uint32_t WM_PROG_PORT_REOPENED = 0x8005;
constexpr uint32_t WM_PROG_CONNECTED = 0x8006;
// Figures for machine-readable results; a page that does not know them
// passes them by.
constexpr uint32_t WM_PROG_TOTALS = 0x8007;        // errors, retries (on every retransmission)
constexpr uint32_t WM_PROG_FINAL_STATUS = 0x8008;  // the final status byte, before its verdict
// What keeps the run from its device, in the operator's words (the text, as
// WM_PROG_LOG's; empty once it is gone): a port that will not open, or one
// that hung up. The log line that names it comes just before.
constexpr uint32_t WM_PROG_PORT_PROBLEM = 0x8009;
constexpr uint32_t WM_PROG_WAITING = 0x800A;  // ms since the port hung up (about every second)

constexpr uint8_t BL_ATTENTION = 0xFE;
constexpr uint8_t BL_RECORD_ACCEPTED = 0x10;
constexpr uint8_t BL_RECORD_RETRY = 0x20;
constexpr uint8_t BL_RECORD_ERROR = 0x21;
constexpr uint8_t BL_INCOMPATIBLE_FIRMWARE = 0x80;
constexpr uint8_t BL_STATUS_SUCCESS = 0x90;
constexpr uint8_t BL_STATUS_ERROR_FIRST = 0x91;
constexpr uint8_t BL_STATUS_ERROR_LAST = 0x9F;

}  // namespace quillon
