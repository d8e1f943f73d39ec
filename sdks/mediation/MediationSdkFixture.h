// The fixture of the mediation stand-in's tests: a fresh data folder, the shipped assets (for the theme), a
// booted headless host on the manual clock at 1080x1920 with a second scene to load, a console capture, and
// listeners on every callback that write what arrived, in order, as short lines ("INTER loaded unit",
// "REWARDED reward unit"). Tests only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Theme.h"
#include "runtime/Action.h"
#include "sdks/mediation/Callbacks.h"
#include "sdks/mediation/MediationSdk.h"
#include "sdks/mediation/TestControl.h"

namespace Sdks::Mediation {

// GoogleTest builds a new fixture object for each test, so the recorded lists start empty, while
// the engine and SDK state is static and has to be reset by hand on both sides. A test usually
// calls `Initialize`, makes SDK calls, moves time with `Frames` or `Seconds`, then compares
// `_events`.
class MediationSdkFixture : public ::testing::Test {
protected:
    // A power of two, so whole seconds are whole frames and sums stay exact.
    static constexpr float kFrame = 1.0f / 64.0f;

    static std::filesystem::path ShippedAssets() {
        // Three parents strip the file name, `mediation` and `sdks`, leaving the folder that holds
        // `assets`. Moving this header to another depth means changing the count.
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
    }

    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel test processes apart and the counter separates tests
        // within one process, as in "mediation_sdk_test_4242_1".
        _folder = std::filesystem::temp_directory_path() /
                  ("mediation_sdk_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(_folder);
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        Engine::ResourcePath::SetAssetsFolder(ShippedAssets());
        Engine::Resources::UnloadAll();
        Theme::SetCurrentForTests(nullptr);
        TestControl::Reset();
        Engine::SceneManager::RegisterScene("First", [] {});
        Engine::SceneManager::RegisterScene("Second", [] {});
        _host.Boot();
        Engine::Screen::SetResolution(1080, 1920);
        Listen();
        // Comes last so that console output from the boot and setup doesn't count towards a test's
        // own.
        _console.Clear();
    }
    void TearDown() override {
        TestControl::Reset();
        _host.Shutdown();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::Screen::Reset();
        std::error_code ignored;
        // The `error_code` overload keeps a failed delete from throwing out of the teardown; the
        // call in `SetUp` has no such argument and does throw.
        std::filesystem::remove_all(_folder, ignored);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    // Rounds to the nearest whole frame: 0.5 s is 32 frames, 0.01 s (0.64) becomes 1, and 0.005 s
    // (0.32) steps none.
    void Seconds(double seconds) { Frames(static_cast<int>(std::llround(seconds * 64.0))); }

    // Starts the SDK and waits until it is initialized; the events so far are forgotten.
    void Initialize() {
        MediationSdk::InitializeSdk();
        // Exactly 20 frames. The 0.3 s init latency is 19.2 frames, so this is the first whole
        // frame past it.
        Seconds(0.3125);
        // A failed ASSERT returns from this helper only; the calling test carries on, with its
        // events not cleared.
        ASSERT_TRUE(MediationSdk::IsInitialized());
        _events.clear();
    }

    void Listen() {
        using Ad = Callbacks::AdListener;
        // The builders capture `what` by value because the listeners outlive this function's
        // locals. They also hold `this`, so none may run once the fixture is gone.
        const auto ad = [this](std::string what) {
            return Ad([this, what](const std::string& unit, std::shared_ptr<const AdInfo> info) {
                _events.push_back(what + " " + unit);
                _infos.push_back(info);
            });
        };
        const auto failed = [this](std::string what) {
            return Callbacks::LoadFailedListener([this, what](const std::string& unit,
                                                              const ErrorInfo& error) {
                // Gives lines such as "INTER load failed unit 204 message"; the display-failed
                // line below leaves the code out.
                _events.push_back(what + " " + unit + " " + std::to_string(error.code) + " " + error.message);
                // A null entry keeps `_infos` in step with `_events`, so the same index describes
                // the same callback.
                _infos.push_back(nullptr);
            });
        };
        const auto displayFailed = [this](std::string what) {
            return Callbacks::DisplayFailedListener([this, what](const std::string& unit,
                                                                 const ErrorInfo& error,
                                                                 std::shared_ptr<const AdInfo> info) {
                _events.push_back(what + " " + unit + " " + error.message);
                _infos.push_back(info);
            });
        };
        // The one listener that adds an event without an info. `Initialize` clears that event,
        // which lets the two lists line up afterwards.
        Callbacks::OnSdkInitialized().Add(
            Callbacks::InitListener([this] { _events.push_back("initialized"); }));
        Callbacks::OnBannerAdLoaded().Add(ad("BANNER loaded"));
        Callbacks::OnBannerAdLoadFailed().Add(failed("BANNER load failed"));
        Callbacks::OnBannerAdClicked().Add(ad("BANNER clicked"));
        Callbacks::OnBannerAdRevenuePaid().Add(ad("BANNER revenue"));
        Callbacks::OnInterstitialAdLoaded().Add(ad("INTER loaded"));
        Callbacks::OnInterstitialAdLoadFailed().Add(failed("INTER load failed"));
        Callbacks::OnInterstitialAdDisplayed().Add(ad("INTER displayed"));
        Callbacks::OnInterstitialAdDisplayFailed().Add(displayFailed("INTER display failed"));
        Callbacks::OnInterstitialAdClicked().Add(ad("INTER clicked"));
        Callbacks::OnInterstitialAdRevenuePaid().Add(ad("INTER revenue"));
        Callbacks::OnInterstitialAdHidden().Add(ad("INTER hidden"));
        Callbacks::OnRewardedAdLoaded().Add(ad("REWARDED loaded"));
        Callbacks::OnRewardedAdLoadFailed().Add(failed("REWARDED load failed"));
        Callbacks::OnRewardedAdDisplayed().Add(ad("REWARDED displayed"));
        Callbacks::OnRewardedAdDisplayFailed().Add(displayFailed("REWARDED display failed"));
        Callbacks::OnRewardedAdClicked().Add(ad("REWARDED clicked"));
        Callbacks::OnRewardedAdRevenuePaid().Add(ad("REWARDED revenue"));
        Callbacks::OnRewardedAdHidden().Add(ad("REWARDED hidden"));
        Callbacks::OnRewardedAdReceivedReward().Add(Callbacks::RewardListener(
            [this](const std::string& unit, const Reward&, std::shared_ptr<const AdInfo> info) {
                _events.push_back("REWARDED reward " + unit);
                _infos.push_back(info);
            }));
    }

    std::filesystem::path _folder;
    // Must stay declared before `_host`, which is constructed from it; members are built in
    // declaration order and destroyed in reverse.
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
    std::vector<std::string> _events;
    std::vector<std::shared_ptr<const AdInfo>> _infos;
};

}  // namespace Sdks::Mediation
