#include "sdk/device/NativeData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Console.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "sdk/core/ResourceData.h"

namespace Zorv::Ostrel::Tools {
namespace {

using Core::ResourceData;
using Core::Store;

class FixedSource : public Internal::BaseNativeData {
public:
    explicit FixedSource(Store store) : _store(store) {}

protected:
    Store GetPackageSource() override { return _store; }

private:
    Store _store;
};

class NativeDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() / ("native_data_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        Engine::ResourcePath::SetAssetsFolder(_folder);
    }
    void TearDown() override {
        NativeData::SetInstanceForTests(nullptr);
        ResourceData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        std::filesystem::remove_all(_folder);
    }
    void WriteResourceData(const std::string& text) { std::ofstream(_folder / "ResourceData.json") << text; }

    std::filesystem::path _folder;
    Engine::Console::Capture _console;
};

TEST_F(NativeDataTest, PlaceholderAnswersTheBuildStore) {
    WriteResourceData(R"({"BuildStore": "Samsung"})");
    EXPECT_EQ(NativeData::InstallSource(), Store::Samsung);
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(NativeDataTest, GetStoreFallsBackToTheInstallSourceOnlyForAnUnknownBuildStore) {
    struct Case {
        const char* asset;
        Store installSource;
        Store expected;
    };
    const Case cases[] = {
        {R"({"BuildStore": "Unknown"})", Store::Samsung, Store::Samsung},
        {R"({})", Store::Amazon, Store::Amazon},
        {R"({"BuildStore": "PlayStore"})", Store::Samsung, Store::PlayStore},
        {R"({"BuildStore": -2})", Store::Samsung, Store::Arcade},
    };
    for (const Case& c : cases) {
        WriteResourceData(c.asset);
        ResourceData::ResetForTests();
        NativeData::SetInstanceForTests(std::make_unique<FixedSource>(c.installSource));
        EXPECT_EQ(ResourceData::GetStore(), c.expected) << c.asset;
    }
}

TEST_F(NativeDataTest, UnknownBuildStoreWithThePlaceholderStaysUnknownWithoutRecursion) {
    WriteResourceData(R"({"BuildStore": "Unknown"})");
    EXPECT_EQ(ResourceData::GetStore(), Store::Unknown);
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
