/*
 * Boots a game scene with a Loader in a headless host and checks, frame by frame, when boot stages
 * end and what they leave behind. LoaderTest builds a small assets folder and resets static state;
 * a test then arranges its conditions, calls Boot to create the scene and steps a manual clock,
 * mostly through Run. A LoaderProbe behind the loader records the stage and the counter once per
 * frame, and LeftStage and FirstScreenAt read the times from those samples. The remote
 * configuration comes from ScriptedRemoteBackend, whose fetch ends when Run or the test says so.
 */
#include "game/loader/Loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/routine/Routine.h"
#include "engine/routine/WaitFrame.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/GameScene.h"
#include "game/haptics/VibrationManager.h"
#include "game/language/LanguageInfoBank.h"
#include "game/language/LanguageSelectionPopup.h"
#include "game/menu/MenuView.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "game/profile/ProfileGlass.h"
#include "game/server/DataRequest.h"
#include "runtime/TypeBuilder.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/IRewardedController.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/cloud/UserDataSynchronizer.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdk/device/GeoLocation.h"
#include "sdk/privacy/CMPPlaceholder.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/NativeConsentManager.h"
#include "sdk/privacy/PrivacyManager.h"
#include "sdk/privacy/TCFManager.h"
#include "sdks/android/SimulatedDevice.h"
#include "sdks/android/SimulatedDeviceScope.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;
using Language = LanguageInfoBank::Language;
using Zorv::Ostrel::Admin::RemoteConfigPanel;
using Zorv::Ostrel::Core::ConnectionListener;
using Zorv::Ostrel::Core::Internal::CoroutineManager;
using Zorv::Ostrel::Core::Internal::Initializer;
using Zorv::Ostrel::GameData::RemoteConfigManager;
using Zorv::Ostrel::GameData::Internal::BaseRemoteConfigManager;
using Zorv::Ostrel::Monetization::Ads;
using Zorv::Ostrel::Privacy::PrivacyManager;
using Zorv::Ostrel::Tools::GeoLocation;
using Zorv::TremorLoom::VibrationManager;

// Binary-exact, so counted sums are exact and a bound is crossed in a known frame.
constexpr float kStep = 1.0f / 64.0f;
// The tolerance around every expected time: one frame either side of a bound, twice over.
constexpr double kTwoFrames = 2.0 * kStep;
// Three steps up from game/loader/Loader_test.cpp is the root that holds assets; moving this file
// to another depth breaks the path.
const fs::path kShippedAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
constexpr std::string_view kShippedEndpoint = "http://127.0.0.1:8470/{0}";

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void WritePicture(const fs::path& path, Engine::Color32 color) {
    Engine::Texture2D texture(6, 4);
    texture.SetPixels32(std::vector<Engine::Color32>(24, color));
    const std::vector<std::uint8_t> png = texture.EncodeToPNG();
    WriteFile(path, std::string(png.begin(), png.end()));
}

// A backend whose first fetch ends only when the test says so.
class ScriptedRemoteBackend final : public BaseRemoteConfigManager {
public:
    // Init and Fetch do nothing, so a fetch has no outcome until a test calls Finish or End.
    void Init() override {}
    void Fetch() override {}
    // The hook runs before the lookup, at the moment of the read, which lets a test look at other
    // state just then. A key without a value reads as an empty string.
    std::string GetValueInternal(std::string_view key) override {
        if (onLiveRead) onLiveRead(key);
        const std::string* value = liveValues.Find(std::string(key));
        return value == nullptr ? std::string() : *value;
    }
    std::string SerializeLastFetchedValues() override { return SerializeValues(liveValues); }
    void PeriodicFetch(bool /*paused*/) override {}

    // Records the outcome, then calls the listeners in the same call, so a registered loader has
    // its flag set when this returns.
    void Finish(bool success) {
        End(success);
        CallListeners();
    }
    // The two halves of Finish, as a backend may run them frames apart.
    void End(bool success) { CompleteFetch(success ? FetchOutcome::Success : FetchOutcome::Failure); }
    void CallListeners() { InvokeCallbacks(); }

    ValueMap liveValues;
    std::function<void(std::string_view)> onLiveRead;
};

// With this ad the rewarded stage can end only through the loader's counter.
class NeverReadyRewarded final : public Zorv::Ostrel::Monetization::Internal::IRewardedController {
public:
    void Activate() override {}
    void Deactivate() override {}
    double LoadedAdEcpm() const override { return 0.0; }
    void Show(std::string_view /*screenName*/, Callback /*callback*/) override {}
    bool IsReady() const override { return false; }
    float TimeSinceLastImpression() const override { return 0.0f; }
};

// What the loader showed at the end of one frame's routine phase, right after its own step.
struct Sample {
    double time = 0.0;
    int step = 0;
    float counter = 0.0f;
};

// Started after the loader, so its routine steps right after the loader's in every frame: it sees each
// stage's state before the logo sequence's update of the same frame is counted.
class LoaderProbe : public Engine::Behaviour {
public:
    RT_CLASS(LoaderProbe);

    LoaderProbe() = default;

    Ref<Loader> loader;
    std::vector<Sample> samples;
    // Called after each sample.
    std::function<void(const Sample&)> onSample;

protected:
    void Start() override { StartRoutine(Watch()); }

private:
    // Waits before the first sample, and ends by itself once the loader is destroyed, as the
    // reference then reads as null.
    Engine::Routine Watch() {
        while (true) {
            co_await Engine::WaitFrame();
            if (!loader) co_return;
            samples.push_back({Engine::Time::TimeSinceStart(), loader->Step(), loader->TimePassed()});
            if (onSample) onSample(samples.back());
        }
    }
};

}  // namespace

RT_DEFINE_TYPE(LoaderProbe, "Game.Tests.LoaderProbe", "Game.Tests") { type.Base<Engine::Behaviour>(); }

namespace {

// The game scene with a loader over a catalogue of English and German (English alone active, unless a
// test clears the override), on a backend whose fetch the test ends, reachable, nothing held.
class LoaderTest : public ::testing::Test {
public:
    void SetUp() override {
        // The process id and the test name keep tests running at the same time out of each other's
        // folders.
        _base = fs::temp_directory_path() / ("loader_test_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_base);
        _assets = _base / "assets";
        fs::create_directories(_assets / "ui");
        fs::copy_file(kShippedAssets / "ui" / "theme.json", _assets / "ui" / "theme.json");
        // The shipped defaults supply the endpoint that the tests expect as kShippedEndpoint.
        fs::copy_file(kShippedAssets / "OstrelRemoteDefaults.txt", _assets / "OstrelRemoteDefaults.txt");
        WriteFile(_assets / "LanguageInfoBank.json", R"({"_languageDataDict": {
            "m_keys": ["English", "German"],
            "m_values": ["LanguageInfo/English", "LanguageInfo/German"]}})");
        WriteRecord("English", "en");
        WriteRecord("German", "de");
        fs::create_directories(_base / "prefs");
        Engine::PlayerPrefs::Open((_base / "prefs").string());
        Engine::ResourcePath::SetAssetsFolder(_assets);
        Engine::Resources::UnloadAll();
        Theme::SetCurrentForTests(nullptr);
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Info);
        RemoteConfigManager::ResetForTests();
        _remote = std::make_shared<ScriptedRemoteBackend>();
        RemoteConfigManager::SetInstanceForTests(_remote);
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        // This override makes English the one active language; German stays in the catalogue but
        // cannot lead to the menu.
        RemoteConfigPanel::ModifiedParametersDict().Set(std::string("active_languages"),
                                                        std::string(R"(["English"])"));
        LanguageInfoBank::ResetForTests();
        ProfileGlass::ResetForTests();
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        Engine::World::Reset();
        Engine::Time::Reset();
        Toast::ResetForTests();
        Engine::Screen::SetResolution(750, 1334);
        ConnectionListener::ResetForTests();
        ConnectionListener::SetReachableForTests(true);
        Initializer::ResetForTests();
        ResetConsent();
        GeoLocation::SetIsRequestingForTests(false);
        Ads::ResetForTests();
        VibrationManager::ResetForTests();
        CoroutineManager::ResetForTests();
        // A value no test expects, so a loader that leaves the endpoint alone is caught even where
        // the expected one is empty.
        DataRequest::EndPoint = "left over";
        // Run ends the fetch with a failure at 0.2 s unless a test clears this.
        _failFetchAt = 0.2;
        // -1 means that the menu was not built; zero would mean that it was built before the
        // profile loaded.
        _loadCallsWhenMenuBuilt = -1;
        _loader = nullptr;
        _probe = nullptr;
        _controller = nullptr;
        _console.Clear();
    }
    // Shuts the host down first, while the singletons its objects use are still in place, and
    // deletes the folder last, after the preferences are closed. The tests with a table also call
    // it between cases, so it must leave everything ready for another SetUp.
    void TearDown() override {
        if (_host) _host->Shutdown();
        _host.reset();
        _device.reset();
        if (Sdks::Android::SimulatedDevice::IsInstalled()) Sdks::Android::SimulatedDevice::Uninstall();
        Engine::World::Reset();
        Engine::Time::Reset();
        Toast::ResetForTests();
        CoroutineManager::ResetForTests();
        VibrationManager::ResetForTests();
        Ads::ResetForTests();
        GeoLocation::SetIsRequestingForTests(false);
        ResetConsent();
        Initializer::ResetForTests();
        ConnectionListener::ResetForTests();
        LanguageInfoBank::ResetForTests();
        ProfileGlass::ResetForTests();
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        RemoteConfigManager::ResetForTests();
        _remote.reset();
        Zorv::Ostrel::Core::Log::ResetForTests();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::Application::SetSystemLanguage(std::nullopt);
        Engine::PlayerPrefs::Close();
        DataRequest::EndPoint.clear();
        fs::remove_all(_base);
    }

    // Consent as a new run has it, on a platform that needs no consent and answers inside its load, with
    // a fresh stored location (so a running lookup does not hold consent): only a test's own hold keeps
    // the flow waiting.
    static void ResetConsent() {
        GeoLocation::ResetForTests();
        GeoLocation::SetIsFreshForTests(true);
        GeoLocation::SetIsConfidentForTests(true);
        PrivacyManager::ResetForTests();
        Zorv::Ostrel::Privacy::TCFManager::ResetForTests();
        Zorv::Ostrel::Privacy::TCFManager::SetCMPFactoryForTests(
            [] { return std::make_shared<Zorv::Ostrel::Privacy::Internal::CMPPlaceholder>(); });
        Zorv::Ostrel::Privacy::GdprManager::ResetForTests();
        Zorv::Ostrel::Privacy::Internal::NativeConsentManager::ResetForTests();
    }

    // For English and en this writes LanguageInfo/English.json with the flag flags/en_0 and the
    // logo logos/en; both are named without an extension, while the pictures are stored as .png.
    void WriteRecord(const std::string& member, const std::string& code) {
        const std::string flag = "flags/" + code + "_0";
        WritePicture(_assets / (flag + ".png"), Engine::Color32{40, 90, 200, 255});
        WritePicture(_assets / "logos" / (code + ".png"), Engine::Color32{200, 40, 40, 255});
        WriteFile(_assets / "LanguageInfo" / (member + ".json"),
                  R"({"_code": ")" + code + R"(", "_flags": [")" + flag + R"("], "_logo": "logos/)" + code +
                      R"(", "_levelData": "levels/)" + code + "\"}");
    }

    // The early stages as far as the loader needs them (remote defaults and stored values, consent's start
    // time at real time 0), then the scene with the loader and its probe; nothing has run a frame yet.
    void Boot() {
        RemoteConfigManager::EarlyInit();
        PrivacyManager::Init();
        // The objects are made when the host boots the scene. The loader must be added before the
        // probe, since the samples rely on the probe's routine running after the loader's in each
        // frame.
        GameScene::Register([this] {
            _loader = Engine::GameObject::Create("Loader")->AddComponent<Loader>();
            _probe = Engine::GameObject::Create("LoaderProbe")->AddComponent<LoaderProbe>();
            _probe->loader = _loader;
        });
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        _controller = PopupController::Instance();
        ASSERT_TRUE(_controller);
        // This small template takes the menu's place and notes how often the profile had been
        // loaded at the moment the menu is built, which shows the order of the two.
        _controller->SetMenuTemplate(Engine::Template<MenuView>("TestMenu", [this](Engine::GameObject& root) {
            _loadCallsWhenMenuBuilt = ProfileGlass::LoadCalls();
            root.AddComponent<Engine::RectTransform>();
            return root.AddComponent<MenuView>();
        }));
        ASSERT_TRUE(_loader);
        ASSERT_EQ(_loader->Step(), 0) << "nothing of the loader runs before its first frame";
    }
    // Frames until the routine has ended or `seconds` of frame time have passed; before each frame, the
    // fetch fails once `failFetchAt` is reached.
    void Run(double seconds) {
        // The loop also ends at the given time, so a loader stuck in a stage fails an assertion
        // instead of hanging the test.
        while (_loader && _loader->Step() != Loader::FINISHED_STEP &&
               Engine::Time::TimeSinceStart() < seconds) {
            if (_failFetchAt && Engine::Time::TimeSinceStart() >= *_failFetchAt) {
                _failFetchAt.reset();
                _remote->Finish(false);
            }
            _clock.Step(kStep);
        }
    }
    // Unlike Run, this neither stops at the end of the boot nor ends the fetch.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kStep);
    }
    // The first sample past `step`: the frame in which the routine had left that stage. A frame's time is
    // TimeSinceStart with its own delta included: frame n reads n / 64 s.
    std::optional<Sample> LeftStage(int step) const {
        // Several stages can pass within one frame, so the stage right after may not be sampled at
        // all; any later one counts. Leaving stage 3 offline, for example, can show up as stage 5.
        for (const Sample& sample : _probe->samples) {
            if (sample.step > step) return sample;
        }
        return std::nullopt;
    }
    std::optional<double> FirstScreenAt() const {
        // Stage 11 opens the screen and sets FINISHED_STEP without waiting, so the first sample
        // past 11 is the frame in which the screen opened.
        const std::optional<Sample> done = LeftStage(Loader::FINISHED_STEP - 1);
        return done ? std::optional<double>(done->time) : std::nullopt;
    }
    Ref<Popup> Top() const { return _controller->Top(); }
    bool MenuOnTop() const { return Top() && dynamic_cast<MenuView*>(Top().Get()) != nullptr; }
    bool SelectionOnTop() const {
        return Top() && dynamic_cast<LanguageSelectionPopup*>(Top().Get()) != nullptr;
    }
    std::vector<std::string> LogLines(const std::string& tag) const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/" + tag + ": ";
        for (const auto& entry : _console.Entries()) {
            if (entry.text.rfind(prefix, 0) != 0) continue;
            // The message's first line; the log adds the time on the next.
            const std::string message = entry.text.substr(prefix.size());
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }
    static std::size_t FetchListeners() { return BaseRemoteConfigManager::OnFetchCompleted().Count(); }

    fs::path _base;
    fs::path _assets;
    std::shared_ptr<ScriptedRemoteBackend> _remote;
    std::optional<double> _failFetchAt = 0.2;
    Engine::ManualClock _clock{kStep};
    std::unique_ptr<Engine::HeadlessHost> _host;
    std::optional<Sdks::Android::SimulatedDeviceScope> _device;
    Ref<PopupController> _controller;
    Ref<Loader> _loader;
    Ref<LoaderProbe> _probe;
    int _loadCallsWhenMenuBuilt = -1;
    Engine::Console::Capture _console;
};

TEST_F(LoaderTest, TheFirstScreenOpensWhenTheLogoAndEveryBoundedWaitHaveEnded) {
    struct Case {
        const char* what;
        std::function<void(LoaderTest&)> arrange;
        double opensAt;
        // The stage whose end is pinned, when it is: the time it was left and the counter then.
        int stage = 0;
        double leftAt = 0.0;
        float counterAtLeave = 0.0f;
    };
    const auto holdTerms = [](bool userIdHeld) {
        // The user-id term is replaced by a constant and the other two stay real. The terms are
        // plain function pointers, and the plus turns each lambda into one, which also gives both
        // branches of the choice the same type.
        Initializer::SetLoaderHoldTermsForTests(
            {&PrivacyManager::LoaderHoldRequired, userIdHeld ? +[] { return true; } : +[] { return false; },
             &Zorv::Ostrel::Tools::Cloud::UserDataSynchronizer::IsRequesting});
    };
    // The usual 1.44 s is the logo's 1.4 s plus a few frames. Where the 3 s bound decides, the
    // logo counts double and brings about 2 * 1.4 = 2.8, and the last 0.2 is counted once per
    // frame, so a stage before consent ends near 1.6 s. Stages after consent end a little later,
    // because the routine does not count the frames spent in the flow. Held consent ends about 5 s
    // after the start.
    const Case cases[] = {
        {"reachable, nothing pending, the fetch fails at 0.2 s", [](LoaderTest&) {}, 1.44},
        {"not reachable, the fetch never ends",
         [](LoaderTest& test) {
             ConnectionListener::SetReachableForTests(false);
             test._failFetchAt.reset();
         },
         1.44, 3, 0.53, 3.0f},
        {"reachable, the fetch never ends", [](LoaderTest& test) { test._failFetchAt.reset(); }, 1.66, 6,
         1.64, 3.0f},
        {"the rewarded ad never ready",
         [](LoaderTest&) { Ads::SetRewardedVideoForTests(std::make_shared<NeverReadyRewarded>()); }, 1.64, 8,
         1.64, 3.0f},
        {"the user-id term holds while geolocation runs",
         [&](LoaderTest&) {
             holdTerms(true);
             GeoLocation::SetIsRequestingForTests(true);
         },
         1.67, 4, 1.61, 3.0f},
        {"geolocation runs but no hold is required",
         [&](LoaderTest&) {
             holdTerms(false);
             GeoLocation::SetIsRequestingForTests(true);
         },
         1.44},
        {"the privacy term holds", [](LoaderTest&) { PrivacyManager::SetLoaderHoldForTests(true); }, 5.05},
        {"the fetch finished before the loader started",
         [](LoaderTest& test) {
             test._failFetchAt.reset();
             test._remote->Finish(false);
         },
         1.44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the fixture's own SetUp, or the case before, so that each row starts with a new
        // host, backend and time.
        TearDown();
        SetUp();
        PlayerPrefsManager::SetLanguage(Language::English);
        c.arrange(*this);
        Boot();
        // 8 s leaves room beyond the slowest case, which opens at about 5.05 s.
        Run(8.0);
        const std::optional<double> opened = FirstScreenAt();
        ASSERT_TRUE(opened.has_value()) << "still in stage " << _loader->Step();
        EXPECT_NEAR(*opened, c.opensAt, kTwoFrames);
        EXPECT_TRUE(MenuOnTop());
        EXPECT_EQ(_controller->PopupStack().size(), 1u);
        EXPECT_EQ(ProfileGlass::LoadCalls(), 1);
        EXPECT_EQ(_loadCallsWhenMenuBuilt, 1) << "the profile bar loads before the menu is built";
        // The loader takes its listener back when it leaves stage 6, whether or not it had added
        // one.
        EXPECT_EQ(FetchListeners(), 0u);
        EXPECT_TRUE(_loader->AnimationCompleted());
        EXPECT_EQ(DataRequest::EndPoint, kShippedEndpoint);
        if (c.stage != 0) {
            const std::optional<Sample> left = LeftStage(c.stage);
            ASSERT_TRUE(left.has_value());
            EXPECT_NEAR(left->time, c.leftAt, kTwoFrames) << "stage " << c.stage;
            // The bound is crossed by the frame's counting step, after the logo's update of the frame before.
            EXPECT_GE(left->counter, c.counterAtLeave) << "stage " << c.stage;
            // Since the last check that kept the loader waiting, at most one logo update and one
            // counting step were added, so the counter ends less than two steps past its bound.
            EXPECT_LT(left->counter, c.counterAtLeave + 2 * kStep) << "stage " << c.stage;
        }
    }
}

// A global, because the hold terms are plain function pointers and cannot capture a local.
bool g_userIdHeld = false;

TEST_F(LoaderTest, TheSdkHoldIsAskedOnceAndThenOnlyTheGeolocationRequestIsWatched) {
    struct Case {
        const char* what;
        // Applied to every sample, from the first frame of the hold stage on.
        std::function<void(const Sample&)> whileHeld;
        double leftAt;
        float counterAtLeave;
    };
    const Case cases[] = {
        {"the hold released once asked: the request is still waited for, up to the bound",
         [](const Sample&) { g_userIdHeld = false; }, 1.61, 3.0f},
        {"the request ending at 0.3 s ends the wait though the hold stays",
         [](const Sample& sample) {
             // Frame 20, at 0.3125 s, is the first sample past 0.3. The loader has already stepped
             // in that frame, so it notices in frame 21, at about 0.33 s, inside the tolerance
             // around 0.31.
             if (sample.time >= 0.3) GeoLocation::SetIsRequestingForTests(false);
         },
         0.31, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        g_userIdHeld = true;
        Initializer::SetLoaderHoldTermsForTests(
            {&PrivacyManager::LoaderHoldRequired, +[] { return g_userIdHeld; },
             &Zorv::Ostrel::Tools::Cloud::UserDataSynchronizer::IsRequesting});
        GeoLocation::SetIsRequestingForTests(true);
        PlayerPrefsManager::SetLanguage(Language::English);
        Boot();
        _probe->onSample = [&](const Sample& sample) {
            // The first sample of stage 4 comes after the loader has asked for the hold in the
            // same frame, so releasing the hold here shows that it is not asked again.
            if (sample.step == 4) c.whileHeld(sample);
        };
        Run(8.0);
        const std::optional<Sample> left = LeftStage(4);
        ASSERT_TRUE(left.has_value());
        EXPECT_NEAR(left->time, c.leftAt, kTwoFrames);
        EXPECT_GE(left->counter, c.counterAtLeave);
        // A zero marks the case that ends by the request and not by the bound, where the counter
        // has no fixed upper limit to check.
        if (c.counterAtLeave > 0.0f) {
            EXPECT_LT(left->counter, c.counterAtLeave + 2 * kStep);
        }
        EXPECT_TRUE(FirstScreenAt().has_value());
    }
    g_userIdHeld = false;
}

TEST_F(LoaderTest, OfflineTheCounterJumpsToTheLoadBoundAndOnlyConsentAndTheLogoAreWaitedFor) {
    ConnectionListener::SetReachableForTests(false);
    _failFetchAt.reset();
    Ads::SetRewardedVideoForTests(std::make_shared<NeverReadyRewarded>());
    // Everything else the loader could wait for is set to last: the hold, the location request,
    // the fetch and the ad. Only a counter already at its bound lets those stages pass.
    Initializer::SetLoaderHoldTermsForTests(
        {+[] { return true; }, +[] { return true; }, +[] { return true; }});
    GeoLocation::SetIsRequestingForTests(true);
    Boot();
    Run(8.0);
    const std::optional<Sample> offline = LeftStage(3);
    ASSERT_TRUE(offline.has_value());
    EXPECT_NEAR(offline->time, 0.53, kTwoFrames) << "1 s of counted time, counted twice per frame";
    // Exactly equal, because the bound is assigned and not summed, and the probe samples before
    // the logo's update of that frame.
    EXPECT_EQ(offline->counter, Loader::MAX_LOAD_DURATION);
    // The held SDK, the running fetch and the missing rewarded ad are not waited for: from the network
    // stage's end to the consent stage every stage passes without a counting step of its own.
    for (int stage : {4, 6, 8}) {
        const std::optional<Sample> left = LeftStage(stage);
        ASSERT_TRUE(left.has_value()) << stage;
        // Six frames are 0.094 s: enough for the consent stage and the single counting steps of
        // stages 5 and 7, too little for a real wait.
        EXPECT_LT(left->time, 0.53 + 6 * kStep) << stage;
    }
    ASSERT_TRUE(FirstScreenAt().has_value());
    EXPECT_NEAR(*FirstScreenAt(), 1.44, kTwoFrames) << "the logo still runs its full length";
    EXPECT_EQ(DataRequest::EndPoint, kShippedEndpoint) << "the built-in remote default";
    EXPECT_EQ(FetchListeners(), 0u) << "the listener registered at the start is removed";
}

TEST_F(LoaderTest, TheConsentStageWaitsForTheFlowAndCountsOnlyTheLogoMeanwhile) {
    // No location request is running, so stage 4 passes at once whatever it is told about the
    // hold; the long wait is that of stage 5.
    PrivacyManager::SetLoaderHoldForTests(true);
    Boot();
    std::optional<double> flowEndedAt;
    bool flowSeen = false;
    _probe->onSample = [&](const Sample& sample) {
        if (PrivacyManager::ConsentFlowRunning()) flowSeen = true;
        // The end counts only after the flow has been seen running, as it also reads as not
        // running before it starts.
        if (flowSeen && !flowEndedAt && !PrivacyManager::ConsentFlowRunning()) flowEndedAt = sample.time;
    };
    Run(8.0);
    ASSERT_TRUE(flowSeen);
    ASSERT_TRUE(flowEndedAt.has_value());
    // The flow is stepped after the probe, so its end shows one frame later.
    EXPECT_NEAR(*flowEndedAt - kStep, 5.0, kTwoFrames) << "5 s after PrivacyManager::Init";

    std::vector<Sample> inConsent;
    for (const Sample& sample : _probe->samples) {
        if (sample.step == 5) inConsent.push_back(sample);
    }
    // From the first frames to 5 s there are nearly 320 frames of 1/64 s; more than 200 samples
    // means that the loader really stood in this stage.
    ASSERT_GT(inConsent.size(), 200u);
    // The logo's updates still count while the flow runs; once the logo has ended nothing does.
    EXPECT_LT(inConsent.front().counter, 0.2f) << "consent began in the first frames";
    float last = 0.0f;
    for (const Sample& sample : inConsent) {
        // The logo has ended by 1.5 s, so from there each sample must equal the last one exactly;
        // before it the counter still grows.
        if (sample.time > 1.5) {
            EXPECT_EQ(sample.counter, inConsent.back().counter) << sample.time;
        }
        last = sample.counter;
    }
    // The logo's 1.4 s and the two counting steps before consent, and not a frame more.
    EXPECT_NEAR(last, 1.4 + 2 * kStep, kTwoFrames);
    ASSERT_TRUE(FirstScreenAt().has_value());
    EXPECT_NEAR(*FirstScreenAt(), 5.05, kTwoFrames);
}

TEST_F(LoaderTest, TheFetchListenerIsHeldFromTheStartUntilTheRemoteConfigurationStage) {
    _failFetchAt.reset();
    Boot();
    // One slot for each value Step() can have, 0 to 12. A slot keeps the count of the stage's last
    // sample, and stays 0 for a stage no sample hit.
    std::vector<std::size_t> listenersByStage(Loader::FINISHED_STEP + 1, 0);
    _probe->onSample = [&](const Sample& sample) {
        listenersByStage[static_cast<std::size_t>(sample.step)] = FetchListeners();
    };
    Run(8.0);
    ASSERT_TRUE(FirstScreenAt().has_value());
    // The stages the probe sees (each waits at least one frame); the network stage passes within one.
    for (int stage : {2, 5, 6}) EXPECT_EQ(listenersByStage[stage], 1u) << stage;
    // Stage 11 is left out, as it passes without a frame and would read 0 whether or not the
    // listener was there.
    for (int stage : {7, 8, 9, 10, 12}) EXPECT_EQ(listenersByStage[stage], 0u) << stage;
    // Still false: it was the counter's bound that ended the wait, not the fetch.
    EXPECT_FALSE(_loader->RcFetchCompleted());
    // A fetch that ends after the loader gave up reaches no loader any more.
    _remote->Finish(true);
    EXPECT_FALSE(_loader->RcFetchCompleted());
}

TEST_F(LoaderTest, AFetchEndingDuringTheWaitEndsItWhateverItsOutcome) {
    for (const bool success : {true, false}) {
        SCOPED_TRACE(success ? "success" : "failure");
        TearDown();
        SetUp();
        _failFetchAt.reset();
        PlayerPrefsManager::SetLanguage(Language::English);
        Boot();
        // Stops the boot at 0.2 s, with the fetch still open and the logo still moving.
        Run(0.2);
        EXPECT_FALSE(_loader->RcFetchCompleted());
        _remote->Finish(success);
        EXPECT_TRUE(_loader->RcFetchCompleted());
        Run(8.0);
        ASSERT_TRUE(FirstScreenAt().has_value());
        EXPECT_NEAR(*FirstScreenAt(), 1.44, kTwoFrames);
    }
}

TEST_F(LoaderTest, TheEndpointIsTheRemoteValueOrEmptyWithoutOne) {
    struct Case {
        const char* what;
        bool shippedDefaults;
        std::optional<std::string> liveValue;  // a successful fetch serving this
        std::string expected;
    };
    const Case cases[] = {
        {"the built-in default after a failed fetch", true, std::nullopt, std::string(kShippedEndpoint)},
        {"the fetched value", true, "https://words.example/{0}", "https://words.example/{0}"},
        {"no value anywhere", false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Without the defaults file and with a failed fetch the parameter has no value, and the
        // loader falls back to an empty endpoint.
        if (!c.shippedDefaults) fs::remove(_assets / "OstrelRemoteDefaults.txt");
        if (c.liveValue) {
            _failFetchAt.reset();
            _remote->liveValues.Set(std::string("game_server_endpoint"), *c.liveValue);
            // The fetch ends before the boot, so the loader finds it completed and adds no
            // listener; the timed failure is switched off, or the same fetch would end twice.
            _remote->Finish(true);
        }
        Boot();
        Run(8.0);
        ASSERT_TRUE(FirstScreenAt().has_value());
        EXPECT_EQ(DataRequest::EndPoint, c.expected);
        if (c.expected.empty()) continue;
        // The address must not appear in the log, neither from the loader nor from the
        // configuration code.
        for (const auto& entry : _console.Entries()) {
            EXPECT_EQ(entry.text.find(c.expected), std::string::npos) << "logged: " << entry.text;
        }
    }
}

TEST_F(LoaderTest, TheStoredLanguageChoosesTheLogoAndTheFirstScreen) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        Engine::SystemLanguage device;
        std::string logo;
        bool menu;
    };
    // The device speaks a different language in each case with a stored one, so the logo shows
    // which of the two was used. Korean gives the English logo although the device is German: the
    // fallback is not the device's language there.
    const Case cases[] = {
        {"nothing stored: the device's language", std::nullopt, Engine::SystemLanguage::German, "logos/de",
         false},
        {"English stored and active", "English", Engine::SystemLanguage::German, "logos/en", true},
        {"German stored, in the catalogue, not active", "German", Engine::SystemLanguage::English, "logos/de",
         false},
        {"Korean stored, not in the catalogue: the fallback's logo", "Korean", Engine::SystemLanguage::German,
         "logos/en", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Written as raw text under the preference key, so that a case can store a language the
        // catalogue does not have.
        if (c.stored) Engine::PlayerPrefs::SetString(PlayerPrefsManager::LANGUAGE_KEY, *c.stored);
        Engine::Application::SetSystemLanguage(c.device);
        Boot();
        const Ref<Engine::Image> logo = _controller->Logo();
        ASSERT_TRUE(logo);
        // Taken before the first frame, while the scene's own picture is still shown, so the
        // change can be put down to the loader's first step.
        const auto sceneSprite = logo->GetSprite();
        Frames(1);
        ASSERT_EQ(_loader->Step(), 1);
        EXPECT_NE(logo->GetSprite(), sceneSprite);
        EXPECT_EQ(logo->GetSprite(), Engine::Resources::LoadSprite(c.logo));
        Run(8.0);
        ASSERT_TRUE(FirstScreenAt().has_value());
        EXPECT_EQ(MenuOnTop(), c.menu);
        EXPECT_EQ(SelectionOnTop(), !c.menu);
        EXPECT_EQ(_controller->PopupStack().size(), 1u);
        EXPECT_EQ(ProfileGlass::LoadCalls(), c.menu ? 1 : 0);
    }
}

TEST_F(LoaderTest, AnEmptyCatalogueKeepsTheScenesLogoAndOpensTheSelection) {
    WriteFile(_assets / "LanguageInfoBank.json", R"({"_languageDataDict": {"m_keys": [], "m_values": []}})");
    // A language is stored, yet the catalogue has no entry for it, so neither a logo nor the menu
    // follows.
    PlayerPrefsManager::SetLanguage(Language::English);
    Boot();
    const auto sceneSprite = _controller->Logo()->GetSprite();
    Run(8.0);
    ASSERT_TRUE(FirstScreenAt().has_value());
    EXPECT_EQ(_controller->Logo()->GetSprite(), sceneSprite);
    EXPECT_TRUE(SelectionOnTop());
}

TEST_F(LoaderTest, TheLogoSlidesToItsPlaceAndTheFirstScreenWaitsForItsEnd) {
    PlayerPrefsManager::SetLanguage(Language::English);
    Boot();
    const Ref<Engine::RectTransform> rect = _controller->LogoRectTransform();
    ASSERT_TRUE(rect);
    Run(8.0);
    ASSERT_TRUE(FirstScreenAt().has_value());
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, -50.0f);
    // Every stage but the logo was done long before: the routine stood in the logo wait until it ended.
    const std::optional<Sample> logoWait = LeftStage(8);
    ASSERT_TRUE(logoWait.has_value());
    // The last of the other waits ends with the fetch's failure at 0.2 s, which leaves more than a
    // second of pure logo wait.
    EXPECT_LT(logoWait->time, 0.3);
    // Made in the first frame, the sequence advances from the second on for its 1.4 s; the routine sees its
    // end in the frame after.
    const std::optional<Sample> logoEnd = LeftStage(9);
    ASSERT_TRUE(logoEnd.has_value());
    EXPECT_NEAR(logoEnd->time, 1.4 + 2 * kStep, kTwoFrames);
}

TEST_F(LoaderTest, TheStartStepSetsTheDeviceSettingsBeforeTheRoutineRuns) {
    // Each setting starts at a value the loader does not set, so an unchanged one is noticed.
    Engine::Application::SetTargetFrameRate(30);
    Engine::Screen::SetSleepTimeout(Engine::Screen::SystemSetting);
    Engine::Input::SetMultiTouchEnabled(true);
    // The catalogue is first read in the routine's first step; a fetched set makes that read reach the
    // backend, where the settings are looked at.
    RemoteConfigPanel::ModifiedParametersDict().Clear();
    _failFetchAt.reset();
    _remote->liveValues.Set(std::string("active_languages"), std::string(R"(["English"])"));
    _remote->Finish(true);
    struct Seen {
        int frameRate;
        int sleepTimeout;
        bool multiTouch;
        std::int64_t frame;
    };
    std::optional<Seen> seen;
    _remote->onLiveRead = [&](std::string_view key) {
        // Later reads of the same key are ignored: the first one is the earliest point at which
        // the settings can be seen here.
        if (key == "active_languages" && !seen) {
            seen = Seen{Engine::Application::TargetFrameRate(), Engine::Screen::SleepTimeout(),
                        Engine::Input::MultiTouchEnabled(), Engine::Time::FrameCount()};
        }
    };
    PlayerPrefsManager::SetLanguage(Language::English);
    Boot();
    Frames(1);
    ASSERT_TRUE(seen.has_value());
    // Frame 1 is the first one stepped, so Start and the routine's first stage ran in the same
    // frame.
    EXPECT_EQ(seen->frame, 1);
    EXPECT_EQ(seen->frameRate, 120);
    EXPECT_EQ(seen->sleepTimeout, Engine::Screen::NeverSleep);
    EXPECT_FALSE(seen->multiTouch);
    Run(8.0);
    EXPECT_TRUE(MenuOnTop());
}

TEST_F(LoaderTest, HapticsStartAndStopWithTheSettingAndTheBannerIsShownOnce) {
    for (const bool vibrationOn : {false, true}) {
        SCOPED_TRACE(vibrationOn ? "vibration on" : "vibration off");
        TearDown();
        SetUp();
        // The simulated device must be there before the boot, as the haptics call it in stage 7;
        // its log is cleared so that only calls from here on count.
        _device.emplace();
        Sdks::Android::SimulatedDevice::ClearCallLog();
        PlayerPrefsManager::SetLanguage(Language::English);
        PlayerPrefsManager::SetVibration(vibrationOn);
        Boot();
        // Totals so far, noted per stage, so a line or call shows in the stage where it first
        // happened.
        std::vector<int> bannerLinesByStage(Loader::FINISHED_STEP + 1, 0);
        std::vector<std::size_t> deviceCallsByStage(Loader::FINISHED_STEP + 1, 0);
        _probe->onSample = [&](const Sample& sample) {
            bannerLinesByStage[static_cast<std::size_t>(sample.step)] =
                static_cast<int>(LogLines("BNR").size());
            deviceCallsByStage[static_cast<std::size_t>(sample.step)] =
                Sdks::Android::SimulatedDevice::CallLog().size();
        };
        Run(8.0);
        ASSERT_TRUE(FirstScreenAt().has_value());
        std::vector<std::string> calls;
        for (const auto& call : Sdks::Android::SimulatedDevice::CallLog()) {
            if (call.Text().find("InitWithAmplitude") != std::string::npos || call.Text() == "Stop()")
                calls.push_back(call.Text());
        }
        std::vector<std::string> expected{"InitWithAmplitude(android.app.Application)"};
        if (!vibrationOn) expected.push_back("Stop()");
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(VibrationManager::_IsInitialized, vibrationOn);
        // Both in the haptics stage's one step, with the banner.
        EXPECT_EQ(deviceCallsByStage[5], 0u);
        // The total at stage 7 equals the final one: no device call comes later.
        EXPECT_EQ(deviceCallsByStage[7], Sdks::Android::SimulatedDevice::CallLog().size());
        EXPECT_EQ(bannerLinesByStage[5], 0);
        EXPECT_EQ(bannerLinesByStage[7], 1);
        const std::vector<std::string> banner = LogLines("BNR");
        ASSERT_EQ(banner.size(), 1u);
        // The ads' early step chose the banner's component: at progress 0 it is below the banner's
        // minimum level.
        EXPECT_EQ(banner[0], "Banner component is not initialized. (Low Level)");
    }
}

TEST_F(LoaderTest, WithTheTimeScaleAtZeroTheBoundedWaitsStandStill) {
    ConnectionListener::SetReachableForTests(false);
    PlayerPrefsManager::SetLanguage(Language::English);
    Boot();
    // 16 frames at about 2/64 each bring the counter to roughly 0.5, half of what the network
    // stage needs, so the loader is still in stage 3.
    Run(0.25);
    ASSERT_EQ(_loader->Step(), 3);
    Engine::Time::SetTimeScale(0.0f);
    // Two frames pass before the reading, so a delta from before the change is already in the
    // counter.
    Frames(2);
    const float counter = _loader->TimePassed();
    // 128 frames would be 2 s at normal scale, about four times what the network stage takes.
    Frames(128);
    EXPECT_EQ(_loader->Step(), 3);
    EXPECT_EQ(_loader->TimePassed(), counter);
    Engine::Time::SetTimeScale(1.0f);
    Run(8.0);
    ASSERT_TRUE(FirstScreenAt().has_value());
    EXPECT_TRUE(MenuOnTop());
}

TEST_F(LoaderTest, ALoaderDestroyedDuringTheLogoLeavesNothingBehind) {
    _failFetchAt.reset();
    PlayerPrefsManager::SetLanguage(Language::English);
    Boot();
    const Ref<Engine::RectTransform> rect = _controller->LogoRectTransform();
    // 0.3 s lies within the first slide of 0.5 s, so the logo is in motion and the listener is
    // registered.
    Run(0.3);
    ASSERT_EQ(FetchListeners(), 1u);
    const Engine::Vector2 before = rect->AnchoredPosition();
    Engine::Object::DestroyImmediate(&_loader->GetGameObject());
    EXPECT_FALSE(_loader);
    EXPECT_EQ(FetchListeners(), 0u);
    // 2 s of frames, longer than the whole 1.4 s sequence, would move the logo if anything still
    // drove it.
    Frames(128);
    EXPECT_EQ(rect->AnchoredPosition(), before) << "the sequence is killed with the loader";
    // A fetch ending now calls nobody (the sanitizers would see a call into the freed loader).
    _remote->Finish(false);
    Frames(4);
    // Without its loader the boot routine has stopped too, so no first screen opens.
    EXPECT_TRUE(_controller->PopupStack().empty());
}

// Once a fetch has ended its listeners can no longer be removed, but they are called only later: a loader
// destroyed in between is not reached (the sanitizers would see a call into the freed loader).
TEST_F(LoaderTest, ALoaderDestroyedBetweenAFetchsEndAndItsListenersIsNotReached) {
    _failFetchAt.reset();
    PlayerPrefsManager::SetLanguage(Language::English);
    Boot();
    Run(0.3);
    ASSERT_EQ(FetchListeners(), 1u);
    // The outcome is recorded but the listeners are not yet called, which is the state in which
    // removing one comes too late.
    _remote->End(true);
    Engine::Object::DestroyImmediate(&_loader->GetGameObject());
    EXPECT_FALSE(_loader);
    // The listener may still be called, but holds the loader only through a weak pointer that
    // OnDestroy has let expire.
    EXPECT_NO_THROW(_remote->CallListeners());
    Frames(4);
    EXPECT_TRUE(_controller->PopupStack().empty());
}

}  // namespace
