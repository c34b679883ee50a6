#pragma once
// The time-out the run passes to every call on its port that takes the
// receive buffer's lock.

#include <cstdint>

namespace quillon {

constexpr uint32_t kPortLockTimeoutMs = 1000;

}  // namespace quillon
