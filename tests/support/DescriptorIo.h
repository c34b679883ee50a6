#pragma once
// Byte transfers on a descriptor the test holds, bounded by deadlines.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillon::test {

// Reads until `count` bytes arrived, the deadline passed or the other end hung up.
std::vector<uint8_t> ReadBytes(int fd, size_t count, int timeoutMs);
// Everything that can be read without waiting.
std::vector<uint8_t> ReadAvailable(int fd);
// Writes all bytes; throws std::runtime_error when the descriptor fails.
void WriteBytes(int fd, const std::vector<uint8_t>& bytes);

}  // namespace quillon::test
