#pragma once
// --station-report=FILE: a station log read back for a quality engineer.
// Totals, then devices, successes, failures and cancellations per station
// and port and per firmware (file and SHA-256), then every failure reason
// with its count. Lines that are not station log lines are counted, not
// guessed at.

#include <string>

namespace quillon {

// Prints the report on standard output; the exit code (0, or 3 when the
// file cannot be read).
int RunStationReport(const std::string& path);

}  // namespace quillon
