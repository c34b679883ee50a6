#pragma once
// SHA-256 (FIPS 180-4), for the firmware file's checksum in the station log:
// the build has no crypto library, and this is all it needs of one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quillon {

class CSha256 {
public:
    CSha256();
    void Update(const uint8_t* data, size_t length);
    // The digest as 64 lower-case hex digits; the object is spent afterwards.
    std::string HexDigest();

private:
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> m_state;
    std::array<uint8_t, 64> m_block {};
    size_t m_nBlockUsed = 0;
    uint64_t m_nTotalBytes = 0;
};

// The SHA-256 of a whole file, or an empty string (with error set) when it
// cannot be read.
std::string FileSha256(const std::string& path, std::string& error);

}  // namespace quillon
