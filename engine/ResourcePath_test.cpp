#include "engine/ResourcePath.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Console.h"

namespace Engine {
namespace {

class ResourcePathTest : public ::testing::Test {
protected:
    void TearDown() override {
        ResourcePath::SetAssetsFolder({});
        ResourcePath::SetGeneratedAssetsFolder({});
        ResourcePath::SetAssetRoots({});
    }
    Console::Capture _console;
};

TEST_F(ResourcePathTest, NamesThatCouldLeaveTheAssetsFolderAreRefused) {
    using namespace std::string_literals;
    struct Case {
        std::string name;
        std::string expectedLine;
    };
    const Case cases[] = {
        {"../secret", "Resource name \"../secret\" refused: it holds \"..\""},
        {"levels/../../etc/passwd", "Resource name \"levels/../../etc/passwd\" refused: it holds \"..\""},
        {"a..b", "Resource name \"a..b\" refused: it holds \"..\""},
        {"/etc/passwd", "Resource name \"/etc/passwd\" refused: it starts with \"/\""},
        {"levels\\en", "Resource name \"levels\\en\" refused: it holds a backslash"},
        {"config\0.txt"s, "Resource name \"config\\0.txt\" refused: it holds a NUL character"},
        {"", "Resource name \"\" refused: it is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _console.Clear();
        EXPECT_FALSE(ResourcePath::CheckName(c.name));
        EXPECT_FALSE(ResourcePath::PathOf(c.name).has_value());
        // CheckName and PathOf each write one line.
        EXPECT_EQ(_console.ErrorLines(), (std::vector<std::string>{c.expectedLine, c.expectedLine}));
    }
}

TEST_F(ResourcePathTest, OrdinaryNamesMapToJsonFilesInTheAssetsFolder) {
    ResourcePath::SetAssetsFolder("/data/game/assets");
    EXPECT_TRUE(ResourcePath::CheckName("levels/en.1"));
    EXPECT_EQ(ResourcePath::PathOf("Config"), std::filesystem::path("/data/game/assets/Config.json"));
    EXPECT_EQ(ResourcePath::PathOf("levels/en"), std::filesystem::path("/data/game/assets/levels/en.json"));
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(ResourcePathTest, DefaultFolderIsAssetsBesideTheExecutable) {
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ResourcePath::AssetsFolder(), executable.parent_path() / "assets");
    ResourcePath::SetAssetsFolder("/elsewhere");
    EXPECT_EQ(ResourcePath::AssetsFolder(), std::filesystem::path("/elsewhere"));
    ResourcePath::SetAssetsFolder({});
    EXPECT_EQ(ResourcePath::AssetsFolder(), executable.parent_path() / "assets");
}

TEST_F(ResourcePathTest, AssetRootsAreTheAssetsFolderThenTheGeneratedOne) {
    const std::filesystem::path defaultGenerated = ResourcePath::GeneratedAssetsFolder();
    EXPECT_FALSE(defaultGenerated.empty());
    ResourcePath::SetAssetsFolder("/game/assets");
    ResourcePath::SetGeneratedAssetsFolder("/game/generated-assets");
    EXPECT_EQ(ResourcePath::AssetRoots(),
              (std::vector<std::filesystem::path>{"/game/assets", "/game/generated-assets"}));
    ResourcePath::SetAssetRoots({"/only"});
    EXPECT_EQ(ResourcePath::AssetRoots(), (std::vector<std::filesystem::path>{"/only"}));
    ResourcePath::SetAssetRoots({});
    ResourcePath::SetGeneratedAssetsFolder({});
    EXPECT_EQ(ResourcePath::AssetRoots(),
              (std::vector<std::filesystem::path>{"/game/assets", defaultGenerated}));
    // Invalid names and extensions find nothing, and say nothing (the caller reports them).
    for (const char* name : {"", "../x", "/x", "a\\b"})
        EXPECT_FALSE(ResourcePath::FindFile(name, "png")) << name;
    EXPECT_FALSE(ResourcePath::FindFile("x", "png/../../y"));
    EXPECT_TRUE(_console.Entries().empty());
}

TEST_F(ResourcePathTest, ControlCharactersAndBrokenTextAreNotEchoedRaw) {
    EXPECT_FALSE(ResourcePath::CheckName("\x01/..\xff"));
    ASSERT_EQ(_console.ErrorLines().size(), 1u);
    EXPECT_EQ(_console.ErrorLines()[0], "Resource name \"?/..\xEF\xBF\xBD\" refused: it holds \"..\"");
}

}  // namespace
}  // namespace Engine
