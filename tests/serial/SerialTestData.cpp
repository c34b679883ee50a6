#include "tests/serial/SerialTestData.h"

#include <fstream>
#include <sstream>

namespace quillon::test {

std::vector<uint8_t> CountingBytes(size_t count, uint8_t first)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace quillon::test
