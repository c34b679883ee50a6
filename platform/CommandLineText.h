#pragma once
// The parser works on one raw command line. Windows hands a program exactly
// that; Linux hands over its arguments already split, and these rebuild it.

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

// The arguments as the parser reads them: on Linux with their option values
// joined (JoinOptionValues); on Windows, where values are written glued, as
// they are.
std::vector<std::string> ArgumentsAsTheParserReads(const std::vector<std::string>& arguments);

// Whether an argument beginning with this character is an option: '-' on
// both systems, '/' too on Windows (on Linux an absolute path begins with '/').
bool StartsOption(char first);

// The first argument after the program that is not an option, as the parser
// reads the arguments. Empty arguments are passed over. Empty when there is
// none.
std::string FindFirstPlainArgument(const std::vector<std::string>& arguments);

// The process's arguments in UTF-8, program path first: argv on Linux, the
// system's split of the wide command line on Windows.
std::vector<std::string> ProcessArguments(int argc, char** argv);

// The process's raw command line in UTF-8: the system's own on Windows,
// rebuilt from the arguments on Linux.
std::string ProcessCommandLineText(const std::vector<std::string>& arguments);

}  // namespace quillon
