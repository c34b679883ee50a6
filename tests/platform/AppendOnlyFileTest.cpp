/*
 * Opens one file through two CAppendOnlyFile objects, lets them write in turn and compares the
 * whole content. Opening below a folder that does not exist must then fail with an error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/AppendOnlyFile.h"

namespace quillon {
namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// What is in the file stays; a second writer's lines land after the first's.
TEST(AppendOnlyFile, AddsToTheEndAndNeverTruncates)
{
    // The random number keeps runs at the same time out of each other's file.
    const std::string name = "quillon-append-" + std::to_string(std::random_device{}()) + ".jsonl";
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << "earlier\n";
    std::string error;
    {
        CAppendOnlyFile first;
        CAppendOnlyFile second;
        ASSERT_TRUE(first.Open(path.string(), error)) << error;
        ASSERT_TRUE(second.Open(path.string(), error)) << error;
        EXPECT_TRUE(first.Append("one\n", error)) << error;
        EXPECT_TRUE(second.Append("two\n", error)) << error;
        // The line that proves appending: first stopped at byte 12, but second has moved the end
        // to 16. Writing at its own old position would overwrite "two".
        EXPECT_TRUE(first.Append("three\n", error)) << error;
    }
    EXPECT_EQ(ReadAll(path), "earlier\none\ntwo\nthree\n");
    std::filesystem::remove(path);

    CAppendOnlyFile nowhere;
    EXPECT_FALSE(nowhere.Open((path / "no-folder" / "x").string(), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quillon
