#pragma once
// The (status code, reason) pairs a run posts with WM_PROG_FAILED. The run's
// result is the status code. Two endings carry a number of their own instead:
// the reset port that will not open (its serial port error code, reason 0)
// and a wait for received bytes that fails (status 0, the system's error).

#include <cstdint>

namespace quillon {

struct RunFailure {
    int32_t m_nStatus;
    int64_t m_nReason;
};

constexpr RunFailure kFailHandshakeTimeLimit{0, 1};
constexpr RunFailure kFailIllegalAfterAttention{1, 2};
constexpr RunFailure kFailTxQueueOverrun{1, 3};
constexpr RunFailure kFailClockUnreadable{1, 4};
constexpr RunFailure kFailNoResponse{2, 5};
constexpr RunFailure kFailTooManyRetries{3, 6};
constexpr RunFailure kFailIncompatibleFirmware{4, 7};
constexpr RunFailure kFailNoFinalStatus{10, 8};
constexpr RunFailure kFailDeviceReportedError{20, 9};
constexpr RunFailure kFailIllegalFinalStatus{15, 10};
constexpr RunFailure kFailModbusPortNotOpened{0, 11};
// The system refused the run an event or a thread.
constexpr RunFailure kFailNoResources{1, 0};

constexpr int64_t kReasonResetPortNotOpened = 0;  // status: the serial port error code
constexpr int32_t kStatusWaitFailed = 0;          // reason: the system's error number

}  // namespace quillon
