#pragma once
// A test hook: QUILLON_TEST_DEADLINES_MS="RESPONSE,FINAL" shortens the run's
// response and final-status deadlines, so that end-to-end and chaos runs of
// the real programs reach their time-out paths in moments. Values that do not
// read as two positive millisecond counts are ignored.

#include <optional>

#include "programmer/RunState.h"

namespace quillon {

inline constexpr const char* kDeadlineOverrideVariable = "QUILLON_TEST_DEADLINES_MS";

std::optional<RunDeadlines> DeadlinesFromEnvironment();

}  // namespace quillon
