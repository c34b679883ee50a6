#pragma once
// The version every program reports. It comes from the project's version in
// the top-level CMakeLists.txt (QUILLON_VERSION), the same number the
// packages and the Windows version resource carry.

#include <string>
#include <vector>

namespace quillon {

// Whether the arguments (program path first) ask for the version: an
// argument that is exactly "--version".
bool VersionRequested(const std::vector<std::string>& arguments);

// "<program> <version>", as --version prints it.
std::string ProgramVersionText(const std::string& program);

// A verbose log's first line: "<program> <version>, firmware SHA-256 <digest>"
// (an empty digest: the file could not be read again).
std::string VersionLogLine(const std::string& program, const std::string& firmwareSha256);

}  // namespace quillon
