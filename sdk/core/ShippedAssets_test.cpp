// The configuration assets under assets/ as the build ships them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/TemplateRef.h"
#include "sdk/core/DeveloperData.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/ScreenShotData.h"

namespace Zorv::Ostrel::Core {
namespace {

using GameData::Language;

// Three parent_path calls climb from <root>/sdk/core/ShippedAssets_test.cpp to sdk/core, then sdk,
// then the root beside which no other folder is tried. The assets are thus found relative to this
// source file, so moving the file to another depth means changing the number of calls.
const std::filesystem::path kShippedAssets =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

class ShippedAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops whatever an earlier test loaded before the folder changes, so that the assets
        // checked here come from the shipped folder.
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder(kShippedAssets);
    }
    void TearDown() override {
        // The data instances outlive a single test, so each one is reset here; otherwise a later
        // test would go on seeing the shipped values.
        OstrelData::ResetForTests();
        DeveloperData::ResetForTests();
        ResourceData::ResetForTests();
        ScreenShotData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
    }

    // As a member it is built before SetUp runs, so it also captures lines written while the
    // fixture prepares the folder.
    Engine::Console::Capture _console;
};

TEST_F(ShippedAssetsTest, EveryAssetLoadsWithoutErrorOrWarning) {
    // All four instances are requested before the console is read, because the lines checked below
    // are the ones their loading produces.
    const OstrelData& ostrel = OstrelData::Instance();
    const DeveloperData& developer = DeveloperData::Instance();
    const ResourceData& resources = ResourceData::Instance();
    const ScreenShotData& screenShots = ScreenShotData::Instance();
    // ADD_FAILURE does not stop the test, so one run lists every captured line.
    for (const std::string& line : _console.ErrorLines()) ADD_FAILURE() << line;
    for (const std::string& line : _console.WarningLines()) ADD_FAILURE() << line;

    EXPECT_EQ(ostrel.PublisherName, "Zorv Games");
    // A search backwards from position 0 can only match at the very start, so a result of 0 means
    // the address begins with this prefix.
    EXPECT_EQ(ostrel.PrivacyPolicy.rfind("https://www.example.com/", 0), 0u) << ostrel.PrivacyPolicy;
    // Has to be an ASSERT, since the next line dereferences it.
    ASSERT_TRUE(ostrel.AppsflyerEqualizedRevenueEventLevels);
    EXPECT_GT(ostrel.AppsflyerEqualizedRevenueEventLevels->Count(), 0);
    EXPECT_EQ(resources.BuildStore, Store::Unknown);
    EXPECT_TRUE(resources.AdsAvailable);
    EXPECT_EQ(screenShots.MenuSceneName, "Menu");

    // Every template the assets name exists. The game's admin page is the game's template, which this
    // program does not link; the game's tests resolve it.
    EXPECT_EQ(developer.CustomAdminPanel.name, "CustomAdminPanel");
    for (const auto* templateField :
         {&resources.AdminPanel, &resources.AdminPanelButton, &resources.ScreenShotButton,
          &resources.HeaderArea, &resources.Canvas, &resources.LoadingBlocker, &resources.SafeArea,
          &resources.BannerArea, &resources.ForceUpdateImmediate, &resources.PrivacyPanel,
          &resources.PrivacyPopup, &resources.FaqPanel, &developer.CustomPrivacyTemplate,
          &developer.CustomPrivacyPopup, &developer.CustomUpdateTemplate}) {
        // A field may be left unset, but a name that is set must resolve. Canvas alone is also
        // required to be set, by the check after the loop.
        if (templateField->IsSet()) {
            EXPECT_NE(templateField->Resolve(), nullptr) << templateField->name;
        }
    }
    EXPECT_TRUE(resources.Canvas.IsSet());

    ASSERT_TRUE(developer.LocalizationData);
    ASSERT_GT(developer.LocalizationData->Count(), 0);
    // English has to come first here, not merely be present; for the internal table below,
    // containing it is enough.
    EXPECT_EQ(developer.LocalizationData->begin()->Key, Language::English);
    for (const auto& entry : *developer.LocalizationData) EXPECT_NE(entry.Value, nullptr);
    ASSERT_TRUE(resources.InternalLocalizationData);
    EXPECT_TRUE(resources.InternalLocalizationData->ContainsKey(Language::English));
}

// Built-in keys and ids ship as neutral values that say what they are; a maker's build replaces the
// files at packaging.
TEST_F(ShippedAssetsTest, KeysAndIdsAreNeutralTestValues) {
    const OstrelData& ostrel = OstrelData::Instance();
    for (const std::string* value :
         {&ostrel.AppsflyerDevKey, &ostrel.ApplovinSDKKey, &ostrel.DidomiApiKey, &ostrel.FacebookClientToken,
          &ostrel.ZendeskAppID, &ostrel.ZendeskClientID, &ostrel.FirebaseAndroidAppId,
          &ostrel.ApplovinAndroidBannerAdUnitId, &ostrel.AmazonAndroidAppId,
          &ostrel.OrvelLevelPlayAndroidAppId}) {
        // The same prefix test as for the privacy address: 0 means the value starts with "test-",
        // and an empty value fails.
        EXPECT_EQ(value->rfind("test-", 0), 0u) << *value;
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
