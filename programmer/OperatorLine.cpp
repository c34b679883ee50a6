/*
 * Cuts a run line after its first ": ", so "1.250: * Error: x\n" reads "* Error: x" and later
 * colons stay.
 */
#include "programmer/OperatorLine.h"

namespace quillon {

std::string WithoutLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::string OperatorLine(const std::string& runLine)
{
    const size_t colon = runLine.find(": ");
    return WithoutLineEnd(colon == std::string::npos ? runLine : runLine.substr(colon + 2));
}

}  // namespace quillon
