/*
 * Opens a file by its UTF-8 path through the wide call, so names outside the ANSI code page work.
 */
#include "platform/TextFile.h"

#include "platform/win/WinText.h"

namespace quillon {

std::FILE* OpenTextFile(const std::string& path, const char* mode)
{
    return ::_wfopen(WidenUtf8(path).c_str(), WidenUtf8(mode).c_str());
}

}  // namespace quillon
