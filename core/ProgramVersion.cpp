#include "core/ProgramVersion.h"

#include <algorithm>

namespace quillon {

bool VersionRequested(const std::vector<std::string>& arguments)
{
    return arguments.size() > 1 && std::find(arguments.begin() + 1, arguments.end(), "--version") != arguments.end();
}

std::string ProgramVersionText(const std::string& program)
{
    return program + " " + QUILLON_VERSION;
}

}  // namespace quillon
