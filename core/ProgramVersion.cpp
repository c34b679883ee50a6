/*
 * Recognises the version request and builds the version texts; the log line extends the text that
 * --version prints.
 */
#include "core/ProgramVersion.h"

#include <algorithm>

namespace quillon {

bool VersionRequested(const std::vector<std::string>& arguments)
{
    // The size test comes first because begin() + 1 is invalid on an empty vector.
    return arguments.size() > 1 && std::find(arguments.begin() + 1, arguments.end(), "--version") != arguments.end();
}

std::string ProgramVersionText(const std::string& program)
{
    return program + " " + QUILLON_VERSION;
}

std::string VersionLogLine(const std::string& program, const std::string& firmwareSha256)
{
    return ProgramVersionText(program) + ", firmware SHA-256 " +
           (firmwareSha256.empty() ? std::string("unknown (the file could not be read again)") : firmwareSha256);
}

}  // namespace quillon
