/*
 * Opens a file with fopen; failure gives null.
 */
#include "platform/TextFile.h"

namespace quillon {

std::FILE* OpenTextFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

}  // namespace quillon
