#pragma once
// How the loader cuts its raw command line into arguments.

#include <string>
#include <vector>

namespace quillon {

// Splits at every space outside double quotes; a quote toggles the state and
// stays in the argument. Two adjacent spaces give an empty argument between
// them; a trailing space gives none.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Strips leading then trailing white space, then leading then trailing double
// quotes. Quotes inside stay.
std::string TrimArgument(const std::string& argument);

}  // namespace quillon
