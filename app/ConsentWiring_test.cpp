/*
 * Starts the whole program headless with different consent switches and locations, and checks
 * whether the notice shows and when the first consent flow ends. Run passes a frame hook to
 * RunApp, gathers what the hook sees in a Seen record and returns it once the program has ended.
 * Because the consent, location and preference state is static and can outlive a run, the fixture
 * resets it around tests and the table test does so between cases.
 */
#include "app/ConsentWiring.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/demo/ScriptRunTesting.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "game/popups/PopupController.h"
#include "sdk/device/GeoLocation.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/PrivacyManager.h"
#include "sdks/consent/TestControl.h"
#include "sdks/consent/TrackingAuthorization.h"

namespace App {
namespace {

namespace fs = std::filesystem;
using Zorv::Ostrel::Tools::GeoLocation;
using Zorv::Ostrel::Tools::LocationData;

class ConsentWiringTest : public ::testing::Test {
protected:
    void SetUp() override { Demo::Testing::ResetConsent(); }
    void TearDown() override {
        // AskNotToTrackStoresNoConsent opens the preferences itself after its run, so they are
        // closed before their folder goes.
        Engine::PlayerPrefs::Close();
        Demo::Testing::ResetAfterRun();
        fs::remove_all(_dataFolder);
    }

    // What a whole run showed: whether the consent notice was ever open, and when (real seconds after
    // its Init) the first consent flow ended.
    struct Seen {
        bool noticeShown = false;
        std::optional<double> flowEndedAfterInit;
        // The loader's first screen (the language selection or the menu) opened.
        bool firstScreenOpened = false;
    };
    Seen Run(std::vector<std::string> extra, int frames = 192, const std::function<void()>& eachFrame = {}) {
        fs::remove_all(_dataFolder);
        // The fixed step of 0.015625 s is 1/64 s, so the default 192 frames cover 3 seconds.
        std::vector<std::string> arguments{"--headless",    "--frames", std::to_string(frames),
                                           "--fixed-delta", "0.015625", "--data-dir",
                                           _dataFolder};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        Seen seen;
        const int code = RunApp(arguments, [&](Engine::HeadlessHost& host) {
            host.AddFrameHook([&] {
                if (Sdks::Consent::TestControl::NoticeOpen()) seen.noticeShown = true;
                const Engine::Ref<PopupController> popups = PopupController::Instance();
                // The flag is latched, so a popup that closes again before the run ends still
                // counts.
                if (popups && !popups->PopupStack().empty()) seen.firstScreenOpened = true;
                using Zorv::Ostrel::Privacy::PrivacyManager;
                // Before the first request no flow is running either, so the second test alone
                // would take that time for the end. The first frame that passes sets the value and
                // later frames leave it.
                if (!seen.flowEndedAfterInit && !PrivacyManager::IsFirstRequest() &&
                    !PrivacyManager::ConsentFlowRunning()) {
                    seen.flowEndedAfterInit =
                        Engine::Time::RealtimeSinceStartup() - PrivacyManager::InitTime();
                }
                if (eachFrame) eachFrame();
            });
        });
        EXPECT_EQ(code, 0);
        return seen;
    }

    Engine::Console::Capture _console;
    // The process id keeps test processes that run side by side out of each other's folder.
    std::string _dataFolder =
        (fs::temp_directory_path() / ("consent_wiring_test_" + std::to_string(::getpid()))).string();
};

TEST_F(ConsentWiringTest, TheRegionIsTheLookupsCountryOnlyWhenItCameFromAnIpLookup) {
    GeoLocation::SetIsRequestingForTests(true);
    EXPECT_EQ(ConsentRegionCountry(), std::nullopt) << "still looking";
    GeoLocation::SetIsRequestingForTests(false);
    EXPECT_EQ(ConsentRegionCountry(), "") << "the built-in fallback is no answer";
    GeoLocation::SetLocationDataForTests(LocationData{"DE", "", true});
    EXPECT_EQ(ConsentRegionCountry(), "DE");
    GeoLocation::SetLocationDataForTests(LocationData{"DE", "", false});
    EXPECT_EQ(ConsentRegionCountry(), "");
}

// The platform's notice over a whole start, by the switch and the location the lookup found.
TEST_F(ConsentWiringTest, TheNoticeShowsWhereConsentApplies) {
    // Two rows set the switch against the location: gdpr shows the notice with no location found,
    // and none hides it in Germany.
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        std::optional<LocationData> location;
        bool notice;
    } cases[] = {
        {"auto, found in Germany", {}, LocationData{"DE", "", true}, true},
        {"gdpr", {"--consent-region", "gdpr"}, std::nullopt, true},
        {"auto, found in the US", {}, LocationData{"US", "CA", true}, false},
        {"auto, the lookup's fallback", {}, std::nullopt, false},
        {"none, found in Germany", {"--consent-region", "none"}, LocationData{"DE", "", true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The reset stands before the location is set, so it cannot wipe the case's input.
        Demo::Testing::ResetAfterRun();
        GeoLocation::SetLocationDataForTests(c.location);
        const Seen seen = Run(c.arguments);
        EXPECT_EQ(seen.noticeShown, c.notice);
        // Unanswered, the notice keeps the flow, and with it the loader, waiting.
        EXPECT_EQ(seen.flowEndedAfterInit.has_value(), !c.notice);
        EXPECT_EQ(seen.firstScreenOpened, !c.notice);
    }
}

TEST_F(ConsentWiringTest, WithoutConsentTheFlowEndsWithinASecondOfItsStart) {
    const Seen seen = Run({"--consent-region", "none"});
    EXPECT_FALSE(seen.noticeShown);
    // The assertion ends the test here if the flow did not end, since reading the empty optional
    // below would be undefined.
    ASSERT_TRUE(seen.flowEndedAfterInit.has_value());
    EXPECT_LE(*seen.flowEndedAfterInit, 1.0);
}

// Asked not to be tracked, the platform never loads: no consent string and no consent status.
TEST_F(ConsentWiringTest, AskNotToTrackStoresNoConsent) {
    using Sdks::Consent::TrackingAuthorization;
    using Sdks::Consent::TrackingStatus;
    bool prompted = false;
    // The 512 frames give 8 seconds, and the hook answers the prompt in the frame in which it
    // finds it open.
    const Seen seen = Run({"--tracking-authorization", "prompt", "--consent-region", "gdpr"}, 512, [&] {
        if (TrackingAuthorization::PromptOpen()) {
            prompted = true;
            TrackingAuthorization::TestControl::AnswerPrompt(TrackingStatus::Denied);
        }
    });
    EXPECT_TRUE(prompted);
    EXPECT_FALSE(seen.noticeShown);
    EXPECT_TRUE(seen.flowEndedAfterInit.has_value());
    Engine::PlayerPrefs::Open(_dataFolder);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("IABTCF_TCString"));
    // The -7 is the fallback passed in, so getting it back means the key is absent; a stored 0
    // would come back as 0.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("OSP.GDPRStatus", -7), -7) << "no status stored";
    EXPECT_EQ(Zorv::Ostrel::Privacy::GdprManager::GetStatus(), Zorv::Ostrel::Privacy::ConsentStatus::Unknown);
}

}  // namespace
}  // namespace App
