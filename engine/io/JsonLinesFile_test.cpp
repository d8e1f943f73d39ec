/*
 * Writes real files under a fresh data folder and reads them back, usually while the writer still
 * has them open. Failures are provoked by putting a plain file where a folder is needed, and the
 * captured console shows how many warnings came of it.
 */
#include "engine/io/JsonLinesFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/testing/TestFolder.h"

namespace Engine {
namespace {

class JsonLinesFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = Testing::FreshTestFolder("json_lines_file");
        Application::Reset();
        Application::SetDataFolder(_folder.string());
    }
    void TearDown() override {
        Application::Reset();
        std::error_code ignored;
        // The error_code form keeps a failed cleanup from throwing out of the teardown.
        std::filesystem::remove_all(_folder, ignored);
    }
    static std::string Read(const std::filesystem::path& path) {
        // Binary mode keeps line breaks as stored, so the comparisons are exact on Windows too. A
        // missing file reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path _folder;
    Console::Capture _console;
};

TEST_F(JsonLinesFileTest, AppendsLinesInItsFolderCreatedAtFirstWrite) {
    JsonLinesFile file("journal/sub", "lines.jsonl", "Tester");
    EXPECT_EQ(file.Path(), (_folder / "journal/sub/lines.jsonl").string());
    // Neither the constructor nor Path touches the disk.
    EXPECT_FALSE(std::filesystem::exists(_folder / "journal"));
    file.Append(R"({"a":1})");
    file.Append(R"({"b":2})");
    EXPECT_EQ(Read(file.Path()), "{\"a\":1}\n{\"b\":2}\n") << "each line is flushed as written";
    EXPECT_TRUE(_console.WarningLines().empty());
}

TEST_F(JsonLinesFileTest, FollowsTheDataFolderWhenItChanges) {
    JsonLinesFile file("journal", "lines.jsonl", "Tester");
    file.Append("first");
    const std::filesystem::path other = _folder / "other";
    Application::SetDataFolder(other.string());
    // The same object closes its file in the old folder and creates the new folder by itself.
    file.Append("second");
    EXPECT_EQ(Read(_folder / "journal/lines.jsonl"), "first\n");
    EXPECT_EQ(Read(other / "journal/lines.jsonl"), "second\n");
}

TEST_F(JsonLinesFileTest, MovesTheFileAsideAtTheLimitKeepingOneOldFile) {
    JsonLinesFile file("journal", "lines.jsonl", "Tester");
    const std::string path = file.Path();
    const std::string line(1024 - 1, 'x');  // 1 KiB with its line break: the limit is a whole number of them
    const int perFile = static_cast<int>(JsonLinesFile::kRotationBytes / 1024);
    // 4096 lines of 1024 bytes make exactly 4194304, which is allowed: only a line going past the
    // limit moves the file.
    for (int i = 0; i < perFile; ++i) file.Append(line);
    EXPECT_FALSE(std::filesystem::exists(path + ".1")) << "a file exactly at the limit stays";
    file.Append("marker");
    ASSERT_TRUE(std::filesystem::exists(path + ".1"));
    EXPECT_EQ(std::filesystem::file_size(path + ".1"), JsonLinesFile::kRotationBytes);
    EXPECT_EQ(Read(path), "marker\n");
    // A file reopened later measures its size again, and a second move replaces the old file.
    file.Close();
    JsonLinesFile again("journal", "lines.jsonl", "Tester");
    // The file already holds the 7 bytes of "marker" and its line break. After 4095 more lines it
    // has 4193287 bytes, and the last line would make 4194311, past the limit, so it moves. If the
    // size were counted from zero on reopening, the total would only reach the limit and nothing
    // would move.
    for (int i = 0; i < perFile; ++i) again.Append(line);
    EXPECT_EQ(Read(path + ".1").rfind("marker\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    EXPECT_LE(std::filesystem::file_size(path), JsonLinesFile::kRotationBytes);
}

TEST_F(JsonLinesFileTest, FailuresWarnOnceUntilAWriteSucceedsAndNeverThrow) {
    JsonLinesFile file("journal", "lines.jsonl", "Tester");
    // The temporary stream closes at the end of the statement, so the blocking file exists before
    // the first Append.
    std::ofstream(_folder / "journal") << "a file where the folder should be";
    EXPECT_NO_THROW(file.Append("lost"));
    EXPECT_NO_THROW(file.Append("lost too"));
    ASSERT_EQ(_console.WarningLines().size(), 1u);
    EXPECT_EQ(_console.WarningLines()[0].rfind("Tester dropped a record: ", 0), 0u)
        << _console.WarningLines()[0];
    std::filesystem::remove(_folder / "journal");
    file.Append("kept");
    EXPECT_EQ(Read(file.Path()), "kept\n");
    std::filesystem::remove_all(_folder / "journal");
    std::ofstream(_folder / "journal") << "in the way again";
    // Without this the writer would keep its open handle, and on POSIX systems writing to a
    // deleted file still succeeds.
    file.Close();
    file.Append("lost again");
    // One warning for the first two losses together and one for the loss after "kept".
    EXPECT_EQ(_console.WarningLines().size(), 2u) << "a success re-arms the warning";
}

TEST_F(JsonLinesFileTest, AnUncreatableDataFolderWarnsInsteadOfThrowing) {
    std::ofstream(_folder / "blocker") << "not a folder";
    // A path below a plain file can never become a folder.
    Application::SetDataFolder((_folder / "blocker" / "data").string());
    JsonLinesFile file("journal", "lines.jsonl", "Tester");
    EXPECT_NO_THROW(file.Append("lost"));
    EXPECT_EQ(_console.WarningLines().size(), 1u);
}

}  // namespace
}  // namespace Engine
