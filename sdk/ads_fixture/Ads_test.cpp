// The facade's manager loading, with the fixture manager as the only manager type present.
#include "sdk/ads/Ads.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "sdk/ads/AdManagerPlaceholder.h"
#include "sdk/ads/BannerLLPlaceholder.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/InterstitialLLPlaceholder.h"
#include "sdk/ads/InterstitialPlaceholder.h"
#include "sdk/ads/RewardedPlaceholder.h"
#include "sdk/ads_fixture/AdManagerFixtures.h"
#include "sdk/ads_fixture/AdsFacadeFixture.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/core/UserData.h"

namespace Zorv::Ostrel::Monetization {
namespace {

using Internal::Orvel::OrvelAdManager;
using Names = std::vector<std::string>;

// Compares the dynamic type exactly, where dynamic_cast would also accept a derived class. That
// matters because the tests tell the low-level placeholders from the plain ones. An empty pointer
// gives false and is not dereferenced.
template <class Exact, class Component>
bool IsExactly(const std::shared_ptr<Component>& component) {
    if (!component) return false;
    const Component& object = *component;
    return typeid(object) == typeid(Exact);
}

class AdsTest : public Testing::AdsFacadeFixture {
protected:
    // The base set-up runs first, for a fresh store and reset facade. The fixture counters are
    // static and outlive each test; the Stray counter is not part of ResetCounts, so it is cleared
    // separately.
    void SetUp() override {
        AdsFacadeFixture::SetUp();
        OrvelAdManager::ResetCounts();
        Internal::Stray::StrayAdManager::Instances = 0;
    }

    // The "(absent)" default tells a key that was never written from one holding the default
    // names.
    static std::string Latest() {
        return Engine::PlayerPrefs::GetString(Ads::LATEST_MEDIATION_KEY, "(absent)");
    }
    // Every format's manager, when all three are the same fixture manager.
    static std::shared_ptr<Internal::IAdManager> TheFixtureForAllThree() {
        // Returns null if a format is missing, the banner's manager is not the fixture, or another
        // format holds a different object. Callers therefore need just one null check.
        const auto& managers = Ads::ActiveAdManagers();
        if (managers.Count() != 3) return nullptr;
        const auto manager = managers.Get(AdType::Banner);
        if (dynamic_cast<OrvelAdManager*>(manager.get()) == nullptr) return nullptr;
        if (managers.Get(AdType::Inter) != manager || managers.Get(AdType::Rewarded) != manager)
            return nullptr;
        return manager;
    }
};

TEST_F(AdsTest, RemoteBannerMaxRecordsPlaceholdersAndEveryFormatFallsBackToTheFixture) {
    // Only the banner is named, in capitals. It is recorded in lower case as max, and the two
    // formats left out are recorded as placeholder.
    SetRemote("OST_active_mediations", R"({"banner":"MAX"})");
    Ads::EarlyInit();
    Ads::Init();

    EXPECT_TRUE(Ads::IsInitialized());
    EXPECT_EQ((Names{"max", "placeholder", "placeholder"}), Mediations());
    // The recorded names say what was asked for, not who serves it: no usable max manager exists
    // here, yet all three formats get the fixture.
    EXPECT_NE(nullptr, TheFixtureForAllThree());
    EXPECT_EQ("max,placeholder,placeholder", Latest());
    EXPECT_EQ((Names{R"(new="max,placeholder,placeholder";old="max,max,max")"}), Events("mediation_changed"));
    // The fixture supplies no controllers: the plain placeholders stand in (progress 0, banner minimum 10).
    EXPECT_TRUE(IsExactly<Internal::BannerLLPlaceholder>(Ads::Banner()));
    // Without a remote minimum level, progress 0 is enough for the interstitial, so it gets the
    // plain placeholder and not the low-level one.
    EXPECT_TRUE(IsExactly<Internal::InterstitialPlaceholder>(Ads::Interstitial()));
    EXPECT_TRUE(Ads::RewardedVideo()->IsReady());
}

// The event is sent only when the names differ from the stored ones, read with the default "max,max,max".
TEST_F(AdsTest, TheMediationChangeIsRecordedAndSentOnlyWhenTheNamesDiffer) {
    // In the first row the names equal the default, so nothing is written and the key stays
    // absent. In the last row the default names differ from the stored "orvel,orvel,max", so they
    // are written out and the event is sent.
    const struct {
        const char* label;
        std::optional<std::string> stored;
        std::optional<std::string> remote;
        std::string latestAfter;
        Names events;
    } rows[] = {
        {"first run on the default names", std::nullopt, std::nullopt, "(absent)", {}},
        {"first run on other names",
         std::nullopt,
         R"({"banner":"orvel","interstitial":"orvel","rewarded":"max"})",
         "orvel,orvel,max",
         {R"(new="orvel,orvel,max";old="max,max,max")"}},
        {"the same names again",
         "orvel,orvel,max",
         R"({"banner":"orvel","interstitial":"orvel","rewarded":"max"})",
         "orvel,orvel,max",
         {}},
        {"back to the default names",
         "orvel,orvel,max",
         std::nullopt,
         "max,max,max",
         {R"(new="max,max,max";old="orvel,orvel,max")"}},
    };
    for (const auto& row : rows) {
        ResetState();
        // ResetState does not touch analytics. The third row expects no event right after the
        // second sent one, so recording has to start over for each row.
        GameData::Analytics::StartRecordingForTests();
        Engine::PlayerPrefs::DeleteKey(Ads::LATEST_MEDIATION_KEY);
        if (row.stored.has_value()) Engine::PlayerPrefs::SetString(Ads::LATEST_MEDIATION_KEY, *row.stored);
        if (row.remote.has_value()) SetRemote("OST_active_mediations", *row.remote);
        Ads::EarlyInit();
        Ads::Init();
        EXPECT_EQ(row.latestAfter, Latest()) << row.label;
        EXPECT_EQ(row.events, Events("mediation_changed")) << row.label;
    }
}

TEST_F(AdsTest, ForcedLevelplayIsRecordedAsOrvelAndServedByOneFixtureObject) {
    SetRemote("OST_active_mediations", R"({"banner":"max","interstitial":"max","rewarded":"max"})");
    // The force switch wins over the three max names set above.
    SetRemote("OST_force_levelplay", "true");
    Ads::EarlyInit();
    Ads::Init();
    EXPECT_EQ((Names{"orvel", "orvel", "orvel"}), Mediations());
    EXPECT_EQ("orvel,orvel,orvel", Latest());
    EXPECT_NE(nullptr, TheFixtureForAllThree());
    // One object for three formats: created once, asked to start once per format, started once.
    EXPECT_EQ(1, OrvelAdManager::Instances);
    // Each format asks its manager to start, but InitInvoked lets only the first of the three
    // calls through to SdkStarts.
    EXPECT_EQ(3, OrvelAdManager::InitializeCalls);
    EXPECT_EQ(1, OrvelAdManager::SdkStarts);
    // Init ends by letting the manager pick each format's component.
    EXPECT_EQ(1, OrvelAdManager::BannerLoads);
    EXPECT_EQ(1, OrvelAdManager::InterstitialLoads);
    EXPECT_EQ(1, OrvelAdManager::RewardedLoads);
}

// Names that reach no usable manager: not a registered type, a registered type that is no ad manager, a
// manager whose creation throws, or a name that may not build a type name. Each falls back to the fixture
// and keeps its recorded name, except the hostile one, which is recorded as "placeholder".
TEST_F(AdsTest, UnusableManagerNamesFallBackAlongTheMediationOrder) {
    const struct {
        const char* label;
        std::string banner;
        std::string recorded;
        bool logsAnError;
    } rows[] = {
        {"no such type", "levelplay", "levelplay", false},
        {"no ad manager", "stray", "stray", false},
        {"creation throws", "broken", "broken", true},
        {"a type name in the name", "Orvel.OrvelAdManager, Ostrel.Mediation.Orvel.Core", "placeholder",
         false},
    };
    for (const auto& row : rows) {
        ResetState();
        _console.Clear();
        OrvelAdManager::ResetCounts();
        // ResetState also resets the log, so the Info level chosen in SetUp has to be set again
        // for each row.
        Core::Log::SetLogRate(Core::LogLevel::Info);
        // The pieces join into JSON, for the stray row {"banner":"stray","interstitial":"orvel"}.
        // The rewarded name is left out and is therefore expected as placeholder.
        SetRemote("OST_active_mediations", R"({"banner":")" + row.banner + R"(","interstitial":"orvel"})");
        Ads::EarlyInit();
        Ads::Init();
        EXPECT_EQ((Names{row.recorded, "orvel", "placeholder"}), Mediations()) << row.label;
        EXPECT_NE(nullptr, TheFixtureForAllThree()) << row.label;
        // The banner falls back to the same object that serves the interstitial; a second instance
        // would mean that the fallback had created its own.
        EXPECT_EQ(1, OrvelAdManager::Instances) << row.label;
        // The Stray constructor counts its calls, so zero proves that the type was turned down
        // before an object was made.
        EXPECT_EQ(0, Internal::Stray::StrayAdManager::Instances) << row.label;
        const auto errors = Lines("ADS");
        // The row that throws must leave exactly this one line under the ADS tag. Lines cuts at
        // the first newline, so whatever follows the colon on later lines is not compared.
        const bool logged =
            errors == std::vector<std::string>{
                          "Zorv.Ostrel.Monetization.Internal.Broken.BrokenAdManager could not be created:"};
        EXPECT_EQ(row.logsAnError, logged) << row.label;
    }
}

// A manager that has no component for a format (its loads failed) leaves callers the format's plain
// placeholder, made once, never null.
TEST_F(AdsTest, AManagerWithoutComponentsLeavesTheGettersThePlainPlaceholders) {
    SetRemote("OST_active_mediations", R"({"banner":"orvel","interstitial":"orvel","rewarded":"orvel"})");
    // Set before Init, whose final step loads the components. ResetCounts clears it again for the
    // next test.
    OrvelAdManager::LoadsNothing = true;
    Ads::Init();
    ASSERT_NE(nullptr, TheFixtureForAllThree());
    const auto banner = Ads::Banner();
    const auto interstitial = Ads::Interstitial();
    const auto rewarded = Ads::RewardedVideo();
    // At progress 0 the banner is below its default minimum of 10, yet the plain placeholder is
    // expected: the low-level one comes from the manager's load, which installed nothing.
    EXPECT_TRUE(IsExactly<Internal::BannerPlaceholder>(banner));
    EXPECT_TRUE(IsExactly<Internal::InterstitialPlaceholder>(interstitial));
    EXPECT_TRUE(IsExactly<Internal::RewardedPlaceholder>(rewarded));
    EXPECT_EQ(banner, Ads::Banner());
    EXPECT_EQ(interstitial, Ads::Interstitial());
    EXPECT_EQ(rewarded, Ads::RewardedVideo());
    // Once the manager has them, its components are handed out.
    OrvelAdManager::LoadsNothing = false;
    Ads::ReloadAdComponents();
    EXPECT_EQ(TheFixtureForAllThree()->Interstitial(), Ads::Interstitial());
    // The old pointer is still held here, so its address cannot have been reused and the
    // inequality proves a different object.
    EXPECT_NE(interstitial, Ads::Interstitial());
}

TEST_F(AdsTest, ABannerBelowItsMinimumLevelIsReloadedOnceTheLevelIsReached) {
    // The level has to be in the store before the facade starts, because Init decides from it
    // whether a listener is needed.
    StoreProgress(3);
    Ads::EarlyInit();
    Ads::Init();
    EXPECT_TRUE(IsExactly<Internal::BannerLLPlaceholder>(Ads::Banner()));
    // Init loads the banner itself, so later reloads are measured against this count.
    const int loadsAfterInit = OrvelAdManager::BannerLoads;

    // Nine is one short of the default minimum of 10. The banner waits for the level itself, while
    // the interstitial already reloads one level earlier.
    Core::UserData::SetProgress(9);
    EXPECT_EQ(loadsAfterInit, OrvelAdManager::BannerLoads);
    EXPECT_TRUE(IsExactly<Internal::BannerLLPlaceholder>(Ads::Banner()));

    Core::UserData::SetProgress(10);
    EXPECT_EQ(loadsAfterInit + 1, OrvelAdManager::BannerLoads);
    EXPECT_TRUE(IsExactly<Internal::BannerPlaceholder>(Ads::Banner()));

    // The listener took itself out.
    Core::UserData::SetProgress(11);
    EXPECT_EQ(loadsAfterInit + 1, OrvelAdManager::BannerLoads);
}

// At progress 8 with minimum 10 the interstitial listener is registered; progress 9 (one level short)
// reloads the components and removes it.
TEST_F(AdsTest, TheInterstitialIsReloadedOneLevelBeforeItsMinimumLevel) {
    SetRemote("OST_inter_min_level", "10");
    // A banner minimum of 0 is met from the start, so no banner listener can reload and disturb
    // the count.
    SetRemote("OST_banner_config", R"({"min_level":0})");
    StoreProgress(8);
    Ads::EarlyInit();
    Ads::Init();
    EXPECT_TRUE(IsExactly<Internal::InterstitialLLPlaceholder>(Ads::Interstitial()));
    const int loadsAfterInit = OrvelAdManager::InterstitialLoads;

    Core::UserData::SetProgress(9);
    EXPECT_EQ(loadsAfterInit + 1, OrvelAdManager::InterstitialLoads);
    EXPECT_TRUE(IsExactly<Internal::InterstitialPlaceholder>(Ads::Interstitial()));

    // The listener was removed by the reload at 9, so reaching the minimum itself loads nothing
    // more.
    Core::UserData::SetProgress(10);
    EXPECT_EQ(loadsAfterInit + 1, OrvelAdManager::InterstitialLoads);
}

TEST_F(AdsTest, NoProgressListenerWhenBothLevelsAreNearOrReached) {
    // Progress 12 is one level short of 13, which already counts as near enough, and it is past
    // the banner's default minimum of 10. Neither format needs a listener, so the two level
    // changes must not reload.
    SetRemote("OST_inter_min_level", "13");
    StoreProgress(12);
    Ads::EarlyInit();
    Ads::Init();
    const int loads = OrvelAdManager::InterstitialLoads;
    Core::UserData::SetProgress(13);
    Core::UserData::SetProgress(14);
    EXPECT_EQ(loads, OrvelAdManager::InterstitialLoads);
    EXPECT_TRUE(IsExactly<Internal::InterstitialPlaceholder>(Ads::Interstitial()));
}

TEST_F(AdsTest, PreparingTheLowLevelInterstitialLoadsItNowAndDropsTheListener) {
    SetRemote("OST_inter_min_level", "10");
    SetRemote("OST_banner_config", R"({"min_level":0})");
    // The progress is 0 here, well below 10, so Init installs the low-level placeholder and
    // registers the listener that the preparation has to drop.
    Ads::EarlyInit();
    Ads::Init();
    EXPECT_TRUE(IsExactly<Internal::InterstitialLLPlaceholder>(Ads::Interstitial()));

    Ads::PrepareForLowLevelInterstitial();
    EXPECT_TRUE(Ads::LowLevelInterstitialPreparation());
    EXPECT_TRUE(IsExactly<Internal::InterstitialPlaceholder>(Ads::Interstitial()));
    const int loads = OrvelAdManager::InterstitialLoads;

    // Prepared once: neither a second call nor the level listener reloads again.
    Ads::PrepareForLowLevelInterstitial();
    // Level 9 is exactly where the listener would have reloaded for a minimum of 10, so an
    // unchanged count shows that it is gone.
    Core::UserData::SetProgress(9);
    EXPECT_EQ(loads, OrvelAdManager::InterstitialLoads);
    // Prepared, the real component stays wanted below the minimum level.
    Ads::ReloadAdComponents();
    EXPECT_TRUE(IsExactly<Internal::InterstitialPlaceholder>(Ads::Interstitial()));
}

TEST_F(AdsTest, PreparingOneLevelShortChangesNothing) {
    SetRemote("OST_inter_min_level", "10");
    StoreProgress(9);
    Ads::EarlyInit();
    Ads::Init();
    const int loads = OrvelAdManager::InterstitialLoads;
    // At 9 of 10 the real component is already in use, so the call neither sets the flag nor
    // reloads.
    Ads::PrepareForLowLevelInterstitial();
    EXPECT_FALSE(Ads::LowLevelInterstitialPreparation());
    EXPECT_EQ(loads, OrvelAdManager::InterstitialLoads);
}

TEST_F(AdsTest, TheTestSuiteOpensOnTheFirstManagerWhoseClassNameMatches) {
    SetRemote("OST_active_mediations", R"({"banner":"orvel","interstitial":"orvel","rewarded":"orvel"})");
    Ads::EarlyInit();
    Ads::Init();
    // The counts are running totals. Case is ignored, part of the class name is enough, and
    // "AdManager" adds one opening although the fixture serves three formats. "max" and
    // "placeholder" match nothing, because the class name is searched and not the recorded
    // mediation.
    const struct {
        const char* mediation;
        int opensAfter;
    } rows[] = {{"ORVEL", 1}, {"orvel", 2}, {"max", 2}, {"AdManager", 3}, {"placeholder", 3}};
    for (const auto& row : rows) {
        Ads::ShowTestSuite(row.mediation);
        EXPECT_EQ(row.opensAfter, OrvelAdManager::TestPanelOpens) << row.mediation;
    }
}

TEST_F(AdsTest, TheTestSuiteFindsThePlaceholderManagerByItsClassName) {
    // Init is left out on purpose: without it the fixture serves no format, so even "ORVEL" must
    // not reach its test panel.
    Ads::EarlyInit();
    Ads::ShowTestSuite("ORVEL");
    Ads::ShowTestSuite("Placeholder");
    EXPECT_EQ(0, OrvelAdManager::TestPanelOpens);
}

TEST_F(AdsTest, InitRunsTheManagersOnceAndRefreshesTheBannerSettingsAtTheFirstFetch) {
    SetRemote("OST_banner_config", R"({"min_level":4})");
    Ads::EarlyInit();
    Ads::Init();
    EXPECT_EQ(4, Ads::BannerMinimumLevel());
    SetRemote("OST_banner_config", R"({"min_level":6})");
    // The settings are kept from Init, so a changed remote value has no effect until a refresh.
    EXPECT_EQ(4, Ads::BannerMinimumLevel());

    // Raises the fetch event by hand in place of a real fetch; the facade reacts by reading the
    // banner settings again, and the minimum goes from 4 to 6.
    GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded().Invoke();
    EXPECT_EQ(6, Ads::BannerMinimumLevel());

    // A second Init refreshes again but loads no manager again and sends no second event.
    SetRemote("OST_banner_config", R"({"min_level":7})");
    Ads::Init();
    EXPECT_EQ(7, Ads::BannerMinimumLevel());
    EXPECT_EQ(1, OrvelAdManager::Instances);
    // Still the three calls of the first Init, one for each format.
    EXPECT_EQ(3, OrvelAdManager::InitializeCalls);
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
