#pragma once
// A run's log line as the operator reads it outside the log list: without
// the time prefix and without a line end of its own. The console prints
// these; the wizard's failure reason is one of them.

#include <string>

namespace quillon {

// The line without the line end some of the run's error texts carry.
std::string WithoutLineEnd(std::string line);

// The run's line without its "%10.3f: " time prefix, and without a line end.
std::string OperatorLine(const std::string& runLine);

}  // namespace quillon
