/*
 * Drives the SDK-backed adapter through the RemoteConfigManager facade, from type lookup to the
 * values a caller reads. The fixture gives each test a fresh backend, its own preferences folder
 * and the project's assets, and records what the fetch listener receives. The tests then cover a
 * fetch from a JSON file, a fetch with no source, and a pause during which the last fetch time
 * cannot be read. Completions arrive asynchronously, so tests pump with RunUntil before checking
 * results.
 */
#include "sdk/analytics/FirebaseRemoteConfigManager.h"

#if defined(OSTREL_WITH_SDKS_ANALYTICS)

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdks/analytics/RemoteConfig.h"
#include "sdks/analytics/StandInTest.h"
#include "sdks/analytics/TestControl.h"

namespace Zorv::Ostrel::Data {
namespace {

using GameData::RemoteConfigManager;
using GameData::Internal::BaseRemoteConfigManager;

// Much of the state under test is static, so it is reset both before and after each test;
// otherwise a backend or fetch status from one test would leak into the next.
class FirebaseRemoteConfigManagerTest : public Sdks::Analytics::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        std::filesystem::create_directories(_folder);
        Engine::PlayerPrefs::Open(_folder.string());
        // Three parent_path steps climb from this file through sdk/analytics and sdk to the
        // project root, where assets lies. Moving the file to another depth breaks this path.
        Engine::ResourcePath::SetAssetRoots(
            {std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets"});
        // Drops any backend chosen earlier, so the next facade call looks the adapter up again.
        RemoteConfigManager::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
    }
    void TearDown() override {
        // The managers are reset while the preferences are still open; the SDK fixture, set up
        // first, is torn down last.
        Core::Internal::CoroutineManager::ResetForTests();
        Core::BaseMonoManager::ResetForTests();
        RemoteConfigManager::ResetForTests();
        Core::Log::ResetForTests();
        Engine::ResourcePath::SetAssetRoots({});
        Engine::PlayerPrefs::Close();
        StandInTest::TearDown();
    }
    void Listen() {
        RemoteConfigManager::AddFetchListener(
            System::Action<bool>([this](bool ok) { _completed.push_back(ok); }));
    }

    // One entry per listener call, so comparing with a one-element vector also proves that the
    // listener ran exactly once.
    std::vector<bool> _completed;
};

TEST_F(FirebaseRemoteConfigManagerTest, TheRegistryPicksTheAdapterWhenTheSdkIsLinked) {
    // The cast gives null if the facade fell back to the placeholder.
    EXPECT_NE(dynamic_cast<FirebaseRemoteConfigManager*>(&RemoteConfigManager::Instance()), nullptr);
}

TEST_F(FirebaseRemoteConfigManagerTest, AFetchFromAFileServesTheListenerAndStoresTheSource) {
    WriteFile(_folder / "source.json", R"({"game_server_endpoint": "http://example.test/{0}", "n": 5})");
    Sdks::Analytics::RemoteConfig::SetSource((_folder / "source.json").string());
    RemoteConfigManager::EarlyInit();
    // Must come before Init: while the status is unknown the listener is queued, which is the path
    // tested here. Afterwards it would be called on the spot.
    Listen();
    RemoteConfigManager::Init();
    RunUntil([this] { return !_completed.empty(); }, 5.0);
    EXPECT_EQ(_completed, std::vector<bool>{true});
    EXPECT_EQ(RemoteConfigManager::FetchStatus(), std::optional<bool>(true));
    EXPECT_EQ(RemoteConfigManager::GetStringValue(GameData::RC::game_server_endpoint),
              std::optional<std::string>("http://example.test/{0}"));
    EXPECT_EQ(RemoteConfigManager::GetIntValue("n", 0), 5);
    // A key the source lacks reads as the SDK's "" after a success.
    EXPECT_EQ(RemoteConfigManager::GetStringValue(GameData::RC::active_languages),
              std::optional<std::string>(""));
    // Entries are stored as key, separator, value, with a newline between entries. The literal is
    // split before the 5 because a hex escape would otherwise take that digit in as part of
    // itself.
    EXPECT_EQ(Engine::PlayerPrefs::GetString(BaseRemoteConfigManager::LAST_FETCHED_KEY),
              "game_server_endpoint\xE2\x88\xABhttp://example.test/{0}\nn\xE2\x88\xAB"
              "5");
}

TEST_F(FirebaseRemoteConfigManagerTest, WithoutASourceTheFetchFailsAndTheDefaultsAnswer) {
    RemoteConfigManager::EarlyInit();
    Listen();
    RemoteConfigManager::Init();
    RunUntil([this] { return !_completed.empty(); }, 5.0);
    // The bool listener is told of failures too, with false.
    EXPECT_EQ(_completed, std::vector<bool>{false});
    EXPECT_EQ(RemoteConfigManager::GetStringValue(GameData::RC::game_server_endpoint),
              std::optional<std::string>("http://127.0.0.1:8470/{0}"));
}

TEST_F(FirebaseRemoteConfigManagerTest, AFailingFetchTimeReadRefetchesOnPause) {
    RemoteConfigManager::Init();
    // Waits out the first fetch, so that the completion counted at the end can only come from the
    // pause.
    RunUntil([] { return RemoteConfigManager::FetchStatus().has_value(); }, 5.0);
    Sdks::Analytics::TestControl::SetFetchTimeReadFails(true);
    // Removes earlier output, so a matching error line must stem from the call below.
    _console.Clear();
    RemoteConfigManager::Instance().PeriodicFetch(true);
    bool handled = false;
    for (const auto& line : _console.ErrorLines())
        handled = handled || line.find("Handled:") != std::string::npos;
    EXPECT_TRUE(handled);
    // The failed time read did not stop the refetch: one fetch was started and its completion has
    // not been delivered yet.
    EXPECT_EQ(Sdks::Analytics::TestControl::PendingCompletions(), 1);
}

}  // namespace
}  // namespace Zorv::Ostrel::Data

#endif
