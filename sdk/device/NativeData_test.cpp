/*
 * Checks the device facade against a real resource file and a simulated screen, and the way the
 * store lookup and the install source lean on each other. Scripted implementations go into the
 * slot where a test needs other answers or a count of the calls. The fixture gives each test its
 * own assets folder and afterwards clears the shared static state.
 */
#include "sdk/device/NativeData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Console.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "sdk/core/ResourceData.h"

namespace Zorv::Ostrel::Tools {
namespace {

using Core::ResourceData;
using Core::Store;

class FixedSource : public Internal::BaseNativeData {
public:
    explicit FixedSource(Store store) : _store(store) {}

protected:
    // Overrides the protected hook, so the value still travels through the public InstallSource.
    Store GetPackageSource() override { return _store; }

private:
    Store _store;
};

// Answers a scripted tablet flag and safe area, counting how often each is asked.
class ScriptedDevice : public Internal::BaseNativeData {
public:
    bool tablet = false;
    Engine::Screen::Area safeArea;
    // The counters tell a stored answer from a fresh one, which the returned values alone could
    // not.
    int tabletAsks = 0;
    int safeAreaAsks = 0;

protected:
    bool GetIsTablet() override {
        ++tabletAsks;
        return tablet;
    }
    Engine::Screen::Area GetSafeArea() override {
        ++safeAreaAsks;
        return safeArea;
    }
};

class NativeDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        _folder = std::filesystem::temp_directory_path() / ("native_data_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        Engine::ResourcePath::SetAssetsFolder(_folder);
    }
    void TearDown() override {
        // Drops the scripted device so that the next test starts from the locator again.
        NativeData::SetInstanceForTests(nullptr);
        Engine::Screen::Reset();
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
    // Written before the first read, as the placeholder takes its answer from this asset.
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
    // A missing field behaves like "Unknown" and yields the install source. "PlayStore" and the
    // number -2, which reads as Arcade, are known stores, so Samsung is ignored there.
    const Case cases[] = {
        {R"({"BuildStore": "Unknown"})", Store::Samsung, Store::Samsung},
        {R"({})", Store::Amazon, Store::Amazon},
        {R"({"BuildStore": "PlayStore"})", Store::Samsung, Store::PlayStore},
        {R"({"BuildStore": -2})", Store::Samsung, Store::Arcade},
    };
    for (const Case& c : cases) {
        WriteResourceData(c.asset);
        // Drops the data of the previous case, so that this one reads the asset just written.
        ResourceData::ResetForTests();
        NativeData::SetInstanceForTests(std::make_unique<FixedSource>(c.installSource));
        EXPECT_EQ(ResourceData::GetStore(), c.expected) << c.asset;
    }
}

TEST_F(NativeDataTest, UnknownBuildStoreWithThePlaceholderStaysUnknownWithoutRecursion) {
    // The lookup falls back to the placeholder, which reads the BuildStore field itself; that ends
    // the chain with Unknown.
    WriteResourceData(R"({"BuildStore": "Unknown"})");
    EXPECT_EQ(ResourceData::GetStore(), Store::Unknown);
}

TEST_F(NativeDataTest, PlaceholderIsNoTabletAndFollowsTheEngineSafeAreaOnEveryRead) {
    EXPECT_FALSE(NativeData::IsTablet());
    Engine::Screen::SetResolution(1080, 2340);
    Engine::Screen::SetSafeAreaInsets({0, 80, 0, 63});
    // The insets take 80 and 63 from the height: 2340 - 80 - 63 = 2197. The area starts at y 63,
    // above the bottom inset.
    EXPECT_EQ(NativeData::SafeArea(), (Engine::Screen::Area{0, 63, 1080, 2197}));
    // A rotation changes the screen; the next read sees it.
    Engine::Screen::SetResolution(2340, 1080);
    // The insets stay as set while the height is now 1080: 1080 - 80 - 63 = 937.
    EXPECT_EQ(NativeData::SafeArea(), (Engine::Screen::Area{0, 63, 2340, 937}));
    Engine::Screen::ClearSafeArea();
    EXPECT_EQ(NativeData::SafeArea(), (Engine::Screen::Area{0, 0, 2340, 1080}));
}

TEST_F(NativeDataTest, TabletAnswerIsKeptAfterTheFirstReadWhileTheSafeAreaIsAskedEachTime) {
    // Both starting values are tried, because a cache that took false for "not asked" would pass
    // with true alone.
    for (const bool first : {false, true}) {
        // A new device per round, since the stored tablet answer lives in the instance.
        auto device = std::make_unique<ScriptedDevice>();
        ScriptedDevice& scripted = *device;
        NativeData::SetInstanceForTests(std::move(device));
        scripted.tablet = first;
        EXPECT_EQ(NativeData::IsTablet(), first);
        // A later change of the implementation's answer is not seen: a false answer is kept too.
        scripted.tablet = !first;
        EXPECT_EQ(NativeData::IsTablet(), first);
        EXPECT_EQ(scripted.tabletAsks, 1);

        scripted.safeArea = {0, 10, 100, 200};
        EXPECT_EQ(NativeData::SafeArea(), (Engine::Screen::Area{0, 10, 100, 200}));
        scripted.safeArea = {5, 0, 50, 60};
        EXPECT_EQ(NativeData::SafeArea(), (Engine::Screen::Area{5, 0, 50, 60}));
        EXPECT_EQ(scripted.safeAreaAsks, 2);
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
