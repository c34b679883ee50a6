#pragma once
// The time-outs the run passes to every call on its port: the receive buffer's
// lock, and the (unused) queueing time-out.

#include <cstdint>

namespace quillon {

constexpr uint32_t kPortLockTimeoutMs = 1000;
constexpr int kPortQueueTimeoutMs = 1000;

}  // namespace quillon
