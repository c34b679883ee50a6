#pragma once
// Linux hands over its arguments already split; the parser works on one raw
// command line as the loader was designed to. These rebuild it.

#include <string>
#include <vector>

namespace quillon {

// Linux habit: an option's value as the next argument. "-f"/"-F" followed by
// an argument that does not begin with '-', and "-p"/"-a" followed by a whole
// number (optional sign, digits), become one glued argument ("-ffw.ktc",
// "-p5"). Every other argument stays as it is, so "-f" last or before an
// option is still an empty file name and "-p" before a file name is port 0.
std::vector<std::string> JoinOptionValues(const std::vector<std::string>& arguments);

// The arguments (program path first), their option values joined, with
// single spaces between them; an argument holding a space is put in double
// quotes.
std::string BuildCommandLineText(const std::vector<std::string>& arguments);

// The first argument after the program that does not begin with '-' (only
// '-' introduces an option here: an absolute path begins with '/'), once the
// option values are joined. Empty arguments are passed over. Empty when there
// is none.
std::string FindFirstPlainArgument(const std::vector<std::string>& arguments);

}  // namespace quillon
