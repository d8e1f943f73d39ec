/*
 * Checks which field each getter picks for a platform and store, how the group and container ids
 * are built, how the remote skip flag is read and when the asset is loaded again. The fixture
 * writes JSON assets into a temporary folder and points the engine's asset path at it, so the
 * getters run through ordinary asset loading. Use sets platform, build store and install source
 * together and has to come before a getter whose answer depends on them. Platform, native data,
 * remote values and the cached assets are shared by the whole process, so TearDown resets them
 * after each test.
 */
#include "sdk/core/OstrelData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/core/ResourceData.h"
#include "sdk/device/NativeData.h"

namespace Zorv::Ostrel::Core {
namespace {

using Engine::Platform;

// Answers the install-source lookup with a fixed store, so a test decides where the package seems
// to come from. In the cases below it matters only when the build store is Unknown.
class FixedInstallSource : public Tools::Internal::BaseNativeData {
public:
    explicit FixedInstallSource(Store store) : _store(store) {}

protected:
    Store GetPackageSource() override { return _store; }

private:
    Store _store;
};

// Every getter's three fields hold their own name, so a pick shows which field it read.
constexpr const char* kOstrelData = R"({
    "PublisherName": "Acme Games Ltd",
    "ApplovinAndroidBannerAdUnitId": "android-banner", "ApplovinGalaxyBannerAdUnitId": "galaxy-banner",
    "ApplovinIOSBannerAdUnitId": "ios-banner",
    "ApplovinAndroidBannerAlternativeAdUnitIds": ["android-banner-2"],
    "ApplovinGalaxyBannerAlternativeAdUnitIds": ["galaxy-banner-2"],
    "ApplovinIOSBannerAlternativeAdUnitIds": ["ios-banner-2"],
    "ApplovinAndroidInterstitialAdUnitId": "android-interstitial",
    "ApplovinGalaxyInterstitialAdUnitId": "galaxy-interstitial", "ApplovinIOSInterstitialAdUnitId": "ios-interstitial",
    "ApplovinAndroidInterstitialAlternativeAdUnitIds": ["android-interstitial-2"],
    "ApplovinGalaxyInterstitialAlternativeAdUnitIds": ["galaxy-interstitial-2"],
    "ApplovinIOSInterstitialAlternativeAdUnitIds": ["ios-interstitial-2"],
    "ApplovinAndroidRewardedAdUnitId": "android-rewarded", "ApplovinGalaxyRewardedAdUnitId": "galaxy-rewarded",
    "ApplovinIOSRewardedAdUnitId": "ios-rewarded",
    "ApplovinAndroidRewardedAlternativeAdUnitIds": ["android-rewarded-2"],
    "ApplovinGalaxyRewardedAlternativeAdUnitIds": ["galaxy-rewarded-2"],
    "ApplovinIOSRewardedAlternativeAdUnitIds": ["ios-rewarded-2"],
    "AmazonAndroidAppId": "android-amazon", "AmazonIOSAppId": "ios-amazon",
    "AmazonAndroidBannerSlotUUID": "android-slot-banner", "AmazonIOSBannerSlotUUID": "ios-slot-banner",
    "AmazonAndroidLeaderSlotUUID": "android-slot-leader", "AmazonIOSLeaderSlotUUID": "ios-slot-leader",
    "AmazonAndroidVideoInterstitialSlotUUID": "android-slot-video", "AmazonIOSVideoInterstitialSlotUUID": "ios-slot-video",
    "AmazonAndroidRewardedSlotUUID": "android-slot-rewarded", "AmazonIOSRewardedSlotUUID": "ios-slot-rewarded",
    "AmazonAndroidLPBannerSlotUUID": "android-lp-banner", "AmazonIOSLPBannerSlotUUID": "ios-lp-banner",
    "AmazonAndroidLPVideoInterstitialSlotUUID": "android-lp-video", "AmazonIOSLPVideoInterstitialSlotUUID": "ios-lp-video",
    "AmazonAndroidLPRewardedSlotUUID": "android-lp-rewarded", "AmazonIOSLPRewardedSlotUUID": "ios-lp-rewarded",
    "OrvelLevelPlayAndroidAppId": "android-levelplay", "OrvelLevelPlayIOSAppId": "ios-levelplay",
    "IronsourceMediationKey": "ironsource-field",
    "FirebaseAndroidAppId": "android-firebase", "FirebaseIOSAppId": "ios-firebase", "FirebaseArcadeAppId": "arcade-firebase"
})";

class OstrelDataTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes that run at the same time from
    // overwriting each other's assets. The current platform is saved because Use changes it for
    // the whole process.
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() / ("ostrel_data_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        Engine::ResourcePath::SetAssetsFolder(_folder);
        Write("OstrelData", kOstrelData);
        _platform = Engine::Application::Platform();
    }
    // Cached assets are dropped along with the folder; without that the next test would read this
    // test's publisher and build store instead of loading its own files.
    void TearDown() override {
        Engine::Application::SetPlatform(_platform);
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Tools::NativeData::SetInstanceForTests(nullptr);
        OstrelData::ResetForTests();
        ResourceData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        std::filesystem::remove_all(_folder);
    }
    // Changes only the file. An instance that is already loaded keeps its old values until it is
    // reset or destroyed, so a caller that rewrites an asset in mid-test must arrange that too.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(_folder / (name + ".json")) << text;
    }
    // Puts one combination of platform and stores in force. OstrelData needs no reset here: its
    // asset holds the fields of every platform and the getters choose among them at each call.
    void Use(Platform platform, Store buildStore, Store installSource = Store::Unknown) {
        Engine::Application::SetPlatform(platform);
        // The store is written as the number of its enum value, and the reset below must follow
        // the write so that the next read picks up the new file.
        Write("ResourceData",
              std::string(R"({"BuildStore": )") + std::to_string(static_cast<int>(buildStore)) + "}");
        ResourceData::ResetForTests();
        Tools::NativeData::SetInstanceForTests(std::make_unique<FixedInstallSource>(installSource));
    }

    std::filesystem::path _folder;
    Platform _platform = Platform::DesktopPlayer;
    Engine::Console::Capture _console;
};

TEST_F(OstrelDataTest, MediationGettersPickByPlatformAndStore) {
    struct Case {
        Platform platform;
        Store buildStore;
        Store installSource;
        const char* prefix;       // the ad-unit fields read
        const char* otherPrefix;  // the Amazon, LevelPlay and Firebase fields read
    };
    // Rows two and three show which source wins: a PlayStore build keeps the Android units
    // although the install source says Samsung, while an Unknown build falls back to the install
    // source and gets the Galaxy units. Off Android, Samsung changes nothing from either source.
    // The Amazon and LevelPlay fields have no Galaxy form, so the last column follows the platform
    // alone.
    const Case cases[] = {
        {Platform::Android, Store::Samsung, Store::Unknown, "galaxy", "android"},
        {Platform::Android, Store::PlayStore, Store::Samsung, "android", "android"},
        {Platform::Android, Store::Unknown, Store::Samsung, "galaxy", "android"},
        {Platform::Android, Store::Unknown, Store::PlayStore, "android", "android"},
        {Platform::DesktopPlayer, Store::Samsung, Store::Unknown, "ios", "ios"},
        {Platform::IPhone, Store::AppStore, Store::Unknown, "ios", "ios"},
        {Platform::DesktopPlayer, Store::Unknown, Store::Samsung, "ios", "ios"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.platform)) + " build " +
                     std::to_string(static_cast<int>(c.buildStore)) + " install " +
                     std::to_string(static_cast<int>(c.installSource)));
        Use(c.platform, c.buildStore, c.installSource);
        // Expected values are put together from the prefix: galaxy and -banner give galaxy-banner,
        // the text stored in ApplovinGalaxyBannerAdUnitId. A getter that reads a neighbouring
        // field therefore fails with that field's name in the message.
        const std::string units = c.prefix;
        EXPECT_EQ(OstrelData::GetApplovinBannerAdUnit(), units + "-banner");
        EXPECT_EQ(OstrelData::GetApplovinBannerAlternativeAdUnits(),
                  std::vector<std::string>{units + "-banner-2"});
        EXPECT_EQ(OstrelData::GetApplovinInterstitialAdUnit(), units + "-interstitial");
        EXPECT_EQ(OstrelData::GetApplovinInterstitialAlternativeAdUnits(),
                  std::vector<std::string>{units + "-interstitial-2"});
        EXPECT_EQ(OstrelData::GetApplovinRewardedAdUnit(), units + "-rewarded");
        EXPECT_EQ(OstrelData::GetApplovinRewardedAlternativeAdUnits(),
                  std::vector<std::string>{units + "-rewarded-2"});
        const std::string side = c.otherPrefix;
        EXPECT_EQ(OstrelData::GetAmazonAppId(), side + "-amazon");
        EXPECT_EQ(OstrelData::GetAmazonMaxBannerSlotUUID(), side + "-slot-banner");
        EXPECT_EQ(OstrelData::GetAmazonMaxLeaderSlotUUID(), side + "-slot-leader");
        EXPECT_EQ(OstrelData::GetAmazonMaxVideoInterstitialSlotUUID(), side + "-slot-video");
        EXPECT_EQ(OstrelData::GetAmazonMaxRewardedSlotUUID(), side + "-slot-rewarded");
        EXPECT_EQ(OstrelData::GetAmazonLevelPlayBannerSlotUUID(), side + "-lp-banner");
        EXPECT_EQ(OstrelData::GetAmazonLevelPlayVideoInterstitialSlotUUID(), side + "-lp-video");
        EXPECT_EQ(OstrelData::GetAmazonLevelPlayRewardedSlotUUID(), side + "-lp-rewarded");
        // The asset also fills IronsourceMediationKey, with ironsource-field, so this fails if the
        // getter reads the field that shares its name.
        EXPECT_EQ(OstrelData::GetIronsourceMediationKey(), side + "-levelplay");
    }
}

TEST_F(OstrelDataTest, FirebaseAppIdIsAndroidsOnAndroidElseArcadeOnlyForTheArcadeStore) {
    struct Case {
        Platform platform;
        Store buildStore;
        const char* expected;
    };
    // The platform is decided before the store: an Arcade build on Android still gets the Android
    // id, while the same build on the desktop player or an iPhone gets the Arcade one.
    const Case cases[] = {
        {Platform::Android, Store::Arcade, "android-firebase"},
        {Platform::Android, Store::Samsung, "android-firebase"},
        {Platform::DesktopPlayer, Store::Arcade, "arcade-firebase"},
        {Platform::IPhone, Store::Arcade, "arcade-firebase"},
        {Platform::IPhone, Store::AppStore, "ios-firebase"},
        {Platform::DesktopPlayer, Store::Unknown, "ios-firebase"},
    };
    for (const Case& c : cases) {
        Use(c.platform, c.buildStore);
        EXPECT_EQ(OstrelData::GetFirebaseAppId(), c.expected) << static_cast<int>(c.buildStore);
    }
}

TEST_F(OstrelDataTest, GroupAndContainerIdsUseThePublishersFirstWordInLowerCase) {
    struct Case {
        const char* publisher;
        const char* group;
        const char* container;
    };
    // The word ends at the first space, so Acme Games Ltd gives acme, and a name without a space
    // is taken whole. An empty publisher is no error; it leaves the middle part empty, hence the
    // two dots in a row.
    const Case cases[] = {
        {"Acme Games Ltd", "group.com.acme.ostrel", "iCloud.com.acme.ostrel"},
        {"Zorv", "group.com.zorv.ostrel", "iCloud.com.zorv.ostrel"},
        {"", "group.com..ostrel", "iCloud.com..ostrel"},
    };
    for (const Case& c : cases) {
        Write("OstrelData", std::string(R"({"PublisherName": ")") + c.publisher + "\"}");
        // The getters read the cached asset, so the publisher just written shows only after this
        // reset.
        OstrelData::ResetForTests();
        EXPECT_EQ(OstrelData::GetAppGroupId(), c.group);
        EXPECT_EQ(OstrelData::GetCloudContainerId(), c.container);
    }
}

TEST_F(OstrelDataTest, FirstSessionSkipComesFromTheRemoteIntervalValue) {
    struct Case {
        const char* remote;  // null: absent
        bool expected;
    };
    // Only a complete JSON object with the flag set gives true. Plain text, an array and an object
    // cut off before its closing brace all end as false, the same as an absent value.
    const Case cases[] = {
        {nullptr, false},
        {"junk", false},
        {"", false},
        {R"({"first_session_skip":true})", true},
        {R"({"default_value": 90, "first_session_skip": false})", false},
        // The codec reads leniently: the text "true" is true.
        {R"({"first_session_skip":"true"})", true},
        {R"([true])", false},
        {R"({"first_session_skip":true)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote ? c.remote : "absent");
        auto& remote = Admin::RemoteConfigPanel::ModifiedParametersDict();
        // Cleared for each row so that no earlier value remains. No cache is reset between rows,
        // so a getter that kept its first parsed result would fail at the fourth row, the first to
        // expect true.
        remote.Clear();
        if (c.remote != nullptr) remote.Set(OstrelData::INTERSTITIAL_INTERVAL_KEY, c.remote);
        EXPECT_EQ(OstrelData::GetFirstSessionSkip(), c.expected);
    }
}

TEST_F(OstrelDataTest, InstanceIsKeptThenLoadedAgainOnceTheEngineDestroyedIt) {
    const OstrelData& first = OstrelData::Instance();
    EXPECT_EQ(first.PublisherName, "Acme Games Ltd");
    // The file changes while the instance is alive. The same address and the old group id below
    // show that a changed file alone causes no reload.
    Write("OstrelData", R"({"PublisherName": "Zorv Games"})");
    EXPECT_EQ(&OstrelData::Instance(), &first);
    EXPECT_EQ(OstrelData::GetAppGroupId(), "group.com.acme.ostrel");
    // The cast is needed because Instance hands out a const reference. After this call first must
    // not be used; the next Instance call finds the object gone and loads the file again, which
    // now names Zorv Games.
    Engine::Object::DestroyImmediate(const_cast<OstrelData*>(&first));
    EXPECT_EQ(OstrelData::Instance().PublisherName, "Zorv Games");
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(OstrelDataTest, AMissingAssetGivesTheDefaultsWithOneErrorForTheRun) {
    // SetUp has written the asset, so it must go before the first access; an instance already
    // loaded would hide the missing file.
    std::filesystem::remove(_folder / "OstrelData.json");
    EXPECT_EQ(OstrelData::Instance().PublisherName, "");
    EXPECT_EQ(OstrelData::GetApplovinBannerAdUnit(), "");
    EXPECT_EQ(OstrelData::GetAppGroupId(), "group.com..ostrel");
    // Several reads share one error: the fallback is reported once, not at each access.
    EXPECT_EQ(_console.ErrorLines().size(), 1u);
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
