/*
 * Checks the hasher against fixed digests, then the file helper on a present and a missing file.
 * Digest puts each text through a new CSha256 in pieces of a chosen size, so the same expected
 * value covers whole and split input.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/Sha256.h"
#include "tests/core/TestSupport.h"

namespace quillon {
namespace {

// The chunk must be above zero, or the loop would not advance. Empty text skips Update altogether,
// and the digest is that of no input.
std::string Digest(const std::string& text, size_t chunk)
{
    CSha256 sha;
    for (size_t at = 0; at < text.size(); at += chunk)
        sha.Update(reinterpret_cast<const uint8_t*>(text.data()) + at, std::min(chunk, text.size() - at));
    return sha.HexDigest();
}

// The FIPS 180-4 examples, and lengths either side of the padding's block
// boundary, fed whole and in uneven pieces.
TEST(Sha256, KnownVectors)
{
    // Padding adds one byte and an eight-byte length: 55 + 1 + 8 fills one 64-byte block, while 56
    // spills into a second.
    const struct {
        std::string m_text;
        const char* m_digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_text.size());
        // The extra 1 keeps the chunk nonzero for the empty text.
        EXPECT_EQ(Digest(c.m_text, c.m_text.size() + 1), c.m_digest);
        // Seven does not divide 64, so a piece straddles the block end: the tenth covers bytes 63
        // to 69.
        EXPECT_EQ(Digest(c.m_text, 7), c.m_digest);
    }
}

TEST(Sha256, WholeFileOrAnError)
{
    test::CTempDir dir;
    const std::string path = dir.Path() + "/fw.ktc";
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the hash reads them.
    std::ofstream(path, std::ios::binary) << "abc";
    std::string error;
    EXPECT_EQ(FileSha256(path, error), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // An empty string marks failure; an empty file would still have a 64-digit digest.
    EXPECT_EQ(FileSha256(dir.Path() + "/missing.ktc", error), "");
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quillon
