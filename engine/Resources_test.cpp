#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Console.h"
#include "engine/ResourcePath.h"
#include "runtime/TypeBuilder.h"

namespace Engine {
namespace {

class ResourceRecord {
    RT_CLASS(ResourceRecord);

public:
    int count = 0;
    std::string label;
};

RT_DEFINE_TYPE(ResourceRecord, "Engine.Tests.ResourceRecord", "Engine.Tests") {
    RT_FIELD(count);
    RT_FIELD(label);
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() / ("resources_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        ResourcePath::SetAssetsFolder(_folder);
    }
    void TearDown() override {
        Resources::UnloadAll();
        ResourcePath::SetAssetsFolder({});
        std::filesystem::remove_all(_folder);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(_folder / (name + ".json")) << text;
    }

    std::filesystem::path _folder;
    Console::Capture _console;
};

TEST_F(ResourcesTest, RecordsAreReadOnceAndKeptUntilUnloaded) {
    Write("Settings", R"({"count": 3, "label": "first", "unknown": true})");
    auto first = Resources::Load<ResourceRecord>("Settings");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->count, 3);
    EXPECT_EQ(first->label, "first");
    Write("Settings", R"({"count": 4})");
    EXPECT_EQ(Resources::Load<ResourceRecord>("Settings"), first);
    Resources::Unload("Settings");
    EXPECT_EQ(Resources::Load<ResourceRecord>("Settings")->count, 4);
}

TEST_F(ResourcesTest, RefusedMissingAndBrokenNamesGiveNullAndAnError) {
    Write("Broken", R"({"count": "three"})");
    for (const char* name : {"../Settings", "/etc/passwd", "Missing", "Broken"}) {
        _console.Clear();
        EXPECT_FALSE(Resources::Load<ResourceRecord>(name)) << name;
        EXPECT_EQ(_console.ErrorLines().size(), 1u) << name;
    }
}

}  // namespace
}  // namespace Engine
