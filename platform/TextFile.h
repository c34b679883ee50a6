#pragma once
// Opening a file by its UTF-8 name (the wide call on Windows).

#include <cstdio>
#include <string>

namespace quillon {

// fopen with a UTF-8 path; null on failure.
std::FILE* OpenTextFile(const std::string& path, const char* mode);

}  // namespace quillon
