#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {
class CComPort;
}

namespace quillon::test {

// Bytes 0, 1, 2, ... (mod 256).
std::vector<uint8_t> CountingBytes(size_t count, uint8_t first = 0);

// Up to `count` bytes from an open port, waiting for them as a run does
// (through the receive thread, or directly while the owner reads itself).
std::vector<uint8_t> ReceiveFrom(CComPort& port, size_t count);

// The whole content of a file.
std::string ReadFileText(const std::string& path);

}  // namespace quillon::test
