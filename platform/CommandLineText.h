#pragma once
// Linux hands over its arguments already split; the parser works on one raw
// command line as the loader was designed to. These rebuild it.

#include <string>
#include <vector>

namespace quillon {

// The arguments (program path first) joined with single spaces; an argument
// holding a space is put in double quotes.
std::string BuildCommandLineText(const std::vector<std::string>& arguments);

// The first argument after the program that does not begin with '-' (only
// '-' introduces an option here: an absolute path begins with '/'). Empty
// arguments are passed over. Empty when there is none.
std::string FindFirstPlainArgument(const std::vector<std::string>& arguments);

}  // namespace quillon
