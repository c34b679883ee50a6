#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::test {

// Bytes 0, 1, 2, ... (mod 256).
std::vector<uint8_t> CountingBytes(size_t count, uint8_t first = 0);

// The whole content of a file.
std::string ReadFileText(const std::string& path);

}  // namespace quillon::test
