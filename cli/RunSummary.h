#pragma once
// The table printed after several ports were programmed at once.

#include <cstdio>
#include <vector>

#include "cli/RunResult.h"

namespace quillon {

// Port, outcome, records, retries, errors, seconds and, for a failure, why.
void PrintSummary(std::FILE* out, const std::vector<RunResult>& results);

}  // namespace quillon
