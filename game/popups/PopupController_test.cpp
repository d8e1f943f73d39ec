/*
 * Tests the popup controller on a headless engine whose time moves only when the tests step a
 * manual clock. The fixture builds a controller with a container, a loading overlay and a sound
 * manager. A test then settles some popups, makes a request, steps frames and compares positions,
 * visibility, hooks, stack and sounds with what it expects. The recording stub popups write their
 * hooks to one shared log under their template's name, so that log and the audio log have to be
 * cleared after the preparing steps and before the request under test.
 */
#include "game/popups/PopupController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/look/SoundManager.h"
#include "runtime/Exception.h"

namespace {

using Engine::Ref;

// One list for every recording popup, so the order of hooks between two popups can be checked as
// well. It is a static that outlives each fixture, which is why SetUp, TearDown and OpenSettled
// clear it.
std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

// Writes each hook it gets to the log as "Name.Hook"; the name is the template's.
class RecordingPopup : public Popup {
public:
    // Each override notes the hook first and then calls the base, so the log keeps the order in
    // which hooks were entered. The base call has to stay: the popup's own work, such as its
    // blocker, belongs to it.
    void OnCreate() override {
        Note("OnCreate");
        Popup::OnCreate();
    }
    void OnStartedOpening() override {
        Note("OnStartedOpening");
        Popup::OnStartedOpening();
    }
    void OnCompletedOpening() override {
        Note("OnCompletedOpening");
        Popup::OnCompletedOpening();
    }
    void OnStartedClosing() override {
        Note("OnStartedClosing");
        Popup::OnStartedClosing();
    }
    // Note reads the name from the game object, so this hook has to run while the popup still
    // exists. For a popup that slides out to the right, that means before it is destroyed.
    void OnCompletedClosing() override {
        Note("OnCompletedClosing");
        Popup::OnCompletedClosing();
    }

private:
    void Note(const char* hook) { HookLog().push_back(GetGameObject().Name() + "." + hook); }
};

// The stubs differ in nothing but their type, which is what Close, CloseAllExcept and IsOpen match
// by dynamic_cast. Inside the unnamed namespace, SettingsPopup and the ProfilePopup below hide the
// game's classes of the same names that the controller's header brings in.
class MenuPopup : public RecordingPopup {};
class SettingsPopup : public RecordingPopup {};
class LobbyPopup : public RecordingPopup {};
class RoundPopup : public RecordingPopup {};
class ResultsPopup : public RecordingPopup {};

struct ProfileModel {
    std::string otherUserID;
};
// Copies the model's id during OnCreate, so a test can tell a model that was there in time from
// one set afterwards.
class ProfilePopup : public PopupOf<ProfileModel> {
public:
    void OnCreate() override {
        seenAtCreate = Model().otherUserID;
        Popup::OnCreate();
    }
    // The starting text tells an OnCreate that never ran from one that ran with an empty id.
    std::string seenAtCreate = "(not created)";
};

// Builds a template whose root gets a RectTransform before the popup component, since the slides
// and X() work on that rectangle's anchored position. The width of 375 is also the slide distance
// that SlideX expects.
template <class T>
Engine::Template<T> PopupTemplate(const std::string& name) {
    return Engine::Template<T>(name, [](Engine::GameObject& root) {
        root.AddComponent<Engine::RectTransform>()->SetSizeDelta({375.0f, 667.0f});
        return root.AddComponent<T>();
    });
}

// How a popup moves after the request under test, and where it ends.
enum class Motion {
    Still,           // stays where and as it was
    InFromRight,     // 375 to 0, then shown
    OutToLeft,       // 0 to -375, then hidden
    OutToRight,      // 0 to 375, then destroyed
    BackFromLeft,    // -375 to 0, then shown
    DestroyedAtOnce  // gone at the end of the frame, no hooks, no slide
};

// A sixteenth of a second is exact in binary, so summing steps adds no rounding error. One slide
// of 0.45 s takes 0.45 / 0.0625 = 7.2 steps, so the eighth step is the first to reach the end
// position.
constexpr float kStep = 1.0f / 16.0f;

// Each test starts from a fresh world with a single controller. The helpers open stub popups by
// name, advance frames and read back what the tests compare.
class PopupControllerTest : public ::testing::Test {
public:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // preferences folder. Tests within one process reuse the path, which TearDown empties by
        // removing the folder.
        _folder =
            std::filesystem::temp_directory_path() / ("popup_controller_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::World::Reset();
        Engine::Time::Reset();
        // The scene is registered with an empty builder, so it adds no objects of its own and the
        // popups under test come only from this fixture.
        Engine::SceneManager::RegisterScene("Game", [] {});
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        _clock.Step(kStep);
        Ref<Engine::GameObject> object = Engine::GameObject::Create("Controller");
        object->AddComponent<Engine::RectTransform>();
        _controller = object->AddComponent<PopupController>();
        Ref<Engine::GameObject> container = Engine::GameObject::Create("Popups", &object->GetTransform());
        _controller->SetPopupContainer(container->AddComponent<Engine::RectTransform>());
        Ref<Engine::GameObject> loading = Engine::GameObject::Create("Loading", &object->GetTransform());
        // The overlay starts hidden because the overlay test's first step closes a source that was
        // never opened and expects nothing to be shown.
        loading->SetActive(false);
        _controller->SetLoading(loading);

        Ref<Engine::GameObject> sound = Engine::GameObject::Create("Sound");
        _sound = sound->AddComponent<SoundManager>();
        _sound->SetSoundSources({Engine::GameObject::Create("Effect0", &sound->GetTransform())
                                     ->AddComponent<Engine::AudioSource>(),
                                 Engine::GameObject::Create("Effect1", &sound->GetTransform())
                                     ->AddComponent<Engine::AudioSource>()});
        // SlideSounds counts log entries by this clip name, so the two have to be changed
        // together.
        _sound->SetUISlideClip(Engine::AudioClip::Create("slide", 4410, 1, 44100));
        _sound->ControlSound(true);
        // The logs are cleared last, so nothing the setup itself caused is counted in a test.
        HookLog().clear();
        Engine::AudioPlayLog::Clear();
    }
    void TearDown() override {
        _host->Shutdown();
        _host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        HookLog().clear();
        Engine::AudioPlayLog::Clear();
        // The preferences are closed before their folder is removed, so they are not left open on
        // a path that is gone.
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(_folder);
    }

    // Opens the named popups in order and lets every slide end.
    void OpenSettled(const std::vector<std::string>& names) {
        for (const std::string& name : names) Open(name);
        // The last popup opened has made its first slide step inside Open, so eight more frames
        // bring it to the ninth, which ends the slide. The ninth frame here is one to spare.
        // Clearing the logs afterwards leaves only what the request under test causes.
        Frames(9);
        HookLog().clear();
        Engine::AudioPlayLog::Clear();
    }
    // The prefix picks the stub type and the full name becomes the template's name, so Lobby1 and
    // Lobby2 are two popups of one type that the log can still tell apart. A new type needs its
    // own line here. An unknown prefix leaves the popup null, and the check below reports it.
    Ref<Popup> Open(const std::string& name) {
        Ref<Popup> popup;
        if (name.starts_with("Menu")) popup = _controller->OpenPopup(PopupTemplate<MenuPopup>(name));
        if (name.starts_with("Settings")) popup = _controller->OpenPopup(PopupTemplate<SettingsPopup>(name));
        if (name.starts_with("Lobby")) popup = _controller->OpenPopup(PopupTemplate<LobbyPopup>(name));
        if (name.starts_with("Round")) popup = _controller->OpenPopup(PopupTemplate<RoundPopup>(name));
        if (name.starts_with("Results")) popup = _controller->OpenPopup(PopupTemplate<ResultsPopup>(name));
        // EXPECT and not ASSERT: a GoogleTest ASSERT returns without a value, which a function
        // returning a Ref can't do.
        EXPECT_TRUE(popup) << name;
        _popups[name] = popup;
        return popup;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kStep);
    }
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (const Ref<Popup>& popup : _controller->PopupStack())
            names.push_back(popup->GetGameObject().Name());
        return names;
    }
    // Counts only starts of the slide clip; each matching entry adds its true as 1.
    static int SlideSounds() {
        int count = 0;
        for (const auto& entry : Engine::AudioPlayLog::Entries())
            count += entry.clip == "slide" && entry.action == "play";
        return count;
    }
    static float X(const Ref<Popup>& popup) {
        return popup->GetComponent<Engine::RectTransform>()->AnchoredPosition().x;
    }

    // Stepping this clock is what drives the host's frames. It is declared before _host, so it is
    // destroyed after it.
    Engine::ManualClock _clock{kStep};
    std::unique_ptr<Engine::HeadlessHost> _host;
    std::filesystem::path _folder;
    // Captures the console for the fixture object's whole life. The scenario loop calls SetUp and
    // TearDown again but does not rebuild this member.
    Engine::Console::Capture _console;
    Ref<PopupController> _controller;
    Ref<SoundManager> _sound;
    // Refs by popup name, kept after a popup is closed on purpose: a Ref to a destroyed popup
    // reads as false, and that is how the tests see the destruction.
    std::map<std::string, Ref<Popup>> _popups;
};

// The x a sliding popup shows after `steps` slide steps (the first runs inside the request), with the
// controller's linear curve.
float SlideX(Motion motion, int steps) {
    // Capped at 1 because the eighth step overshoots: 8 * 0.0625 = 0.5 s against 0.45 s. At step 4
    // progress is 0.25 / 0.45 = 0.556, so a popup leaving to the left stands near -208.3 and one
    // coming in from the right near 166.7.
    const float progress = std::min(1.0f, static_cast<float>(steps) * kStep / PopupController::ANIM_TIME);
    switch (motion) {
        case Motion::InFromRight:
            return 375.0f * (1.0f - progress);
        case Motion::OutToLeft:
            return -375.0f * progress;
        case Motion::OutToRight:
            return 375.0f * progress;
        case Motion::BackFromLeft:
            return -375.0f * (1.0f - progress);
        default:
            return 0.0f;
    }
}

// Runs each request from a settled stack and follows every popup named in the case through nine
// steps, then compares the hooks, the stack and the sounds.
TEST_F(PopupControllerTest, ScenariosMoveEachPopupStepByStep) {
    struct Case {
        std::string name;
        std::vector<std::string> settled;
        // Gets the fixture as its base type, so the members a request uses (Open, _controller)
        // have to be public: a derived test can't reach protected ones through a base reference.
        std::function<void(PopupControllerTest&)> request;
        // Popups are checked only if they are listed here, so a case should name each one it
        // settles or opens, including those that must not move.
        std::map<std::string, Motion> motions;
        std::vector<std::string> hooks;
        std::vector<std::string> stackAfter;
        // One sound goes with a request that brings a popup in or back, although two popups slide.
        // An exit alone is silent, as in the case that empties the stack.
        int slideSounds;
    };
    const std::vector<Case> cases = {
        {"opening over the menu",
         {"Menu"},
         [](PopupControllerTest& t) { t.Open("Settings"); },
         {{"Menu", Motion::OutToLeft}, {"Settings", Motion::InFromRight}},
         {"Menu.OnStartedClosing", "Settings.OnCreate", "Settings.OnStartedOpening",
          "Menu.OnCompletedClosing", "Settings.OnCompletedOpening"},
         {"Menu", "Settings"},
         1},
        {"close last",
         {"Menu", "Settings"},
         [](PopupControllerTest& t) { t._controller->CloseLast(); },
         {{"Menu", Motion::BackFromLeft}, {"Settings", Motion::OutToRight}},
         {"Settings.OnStartedClosing", "Menu.OnStartedOpening", "Settings.OnCompletedClosing",
          "Menu.OnCompletedOpening"},
         {"Menu"},
         1},
        {"close of a lower popup",
         {"Menu", "Lobby", "Round"},
         [](PopupControllerTest& t) { t._controller->Close<LobbyPopup>(); },
         {{"Menu", Motion::Still}, {"Lobby", Motion::DestroyedAtOnce}, {"Round", Motion::Still}},
         {},
         {"Menu", "Round"},
         0},
        {"close of the type on top closes only the top",
         {"Lobby1", "Menu", "Lobby2"},
         [](PopupControllerTest& t) { t._controller->Close<LobbyPopup>(); },
         {{"Lobby1", Motion::Still}, {"Menu", Motion::BackFromLeft}, {"Lobby2", Motion::OutToRight}},
         {"Lobby2.OnStartedClosing", "Menu.OnStartedOpening", "Lobby2.OnCompletedClosing",
          "Menu.OnCompletedOpening"},
         {"Lobby1", "Menu"},
         1},
        {"close all except the menu below",
         {"Menu", "Round", "Results"},
         [](PopupControllerTest& t) { t._controller->CloseAllExcept<MenuPopup>(); },
         {{"Menu", Motion::BackFromLeft},
          {"Round", Motion::DestroyedAtOnce},
          {"Results", Motion::OutToRight}},
         {"Results.OnStartedClosing", "Menu.OnStartedOpening", "Results.OnCompletedClosing",
          "Menu.OnCompletedOpening"},
         {"Menu"},
         1},
        {"close all except the menu on top",
         {"Lobby", "Round", "Menu"},
         [](PopupControllerTest& t) { t._controller->CloseAllExcept<MenuPopup>(); },
         {{"Lobby", Motion::DestroyedAtOnce}, {"Round", Motion::DestroyedAtOnce}, {"Menu", Motion::Still}},
         {},
         {"Menu"},
         0},
        {"close all except keeps the topmost of its type",
         {"Menu1", "Round", "Menu2", "Results"},
         [](PopupControllerTest& t) { t._controller->CloseAllExcept<MenuPopup>(); },
         {{"Menu1", Motion::DestroyedAtOnce},
          {"Round", Motion::DestroyedAtOnce},
          {"Menu2", Motion::BackFromLeft},
          {"Results", Motion::OutToRight}},
         {"Results.OnStartedClosing", "Menu2.OnStartedOpening", "Results.OnCompletedClosing",
          "Menu2.OnCompletedOpening"},
         {"Menu2"},
         1},
        {"close all except a type not open empties the stack",
         {"Menu", "Round"},
         [](PopupControllerTest& t) { t._controller->CloseAllExcept<SettingsPopup>(); },
         {{"Menu", Motion::DestroyedAtOnce}, {"Round", Motion::OutToRight}},
         {"Round.OnStartedClosing", "Round.OnCompletedClosing"},
         {},
         0},
        {"close last of the only popup does nothing",
         {"Menu"},
         [](PopupControllerTest& t) { t._controller->CloseLast(); },
         {{"Menu", Motion::Still}},
         {},
         {"Menu"},
         0},
        {"close of a type not open does nothing",
         {"Menu", "Round"},
         [](PopupControllerTest& t) { t._controller->Close<SettingsPopup>(); },
         {{"Menu", Motion::Still}, {"Round", Motion::Still}},
         {},
         {"Menu", "Round"},
         0},
        {"close with a single popup does nothing",
         {"Menu"},
         [](PopupControllerTest& t) { t._controller->Close<MenuPopup>(); },
         {{"Menu", Motion::Still}},
         {},
         {"Menu"},
         0},
        {"close all except with a single popup does nothing",
         {"Round"},
         [](PopupControllerTest& t) { t._controller->CloseAllExcept<MenuPopup>(); },
         {{"Round", Motion::Still}},
         {},
         {"Round"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already called SetUp once and will call TearDown once more at the end, so
        // tearing down first and setting up again keeps the calls paired and gives each case a new
        // world.
        TearDown();
        SetUp();
        _popups.clear();
        OpenSettled(c.settled);
        // A still popup may be a hidden one: with Menu, Lobby and Round settled, Menu rests
        // inactive at -375. Its state is therefore recorded before the request and not assumed to
        // be 0 and visible.
        std::map<std::string, float> stillX;
        std::map<std::string, bool> stillActive;
        for (const auto& [name, motion] : c.motions) {
            if (motion != Motion::Still) continue;
            stillX[name] = X(_popups[name]);
            stillActive[name] = _popups[name]->GetGameObject().IsActiveSelf();
        }

        c.request(*this);
        // Eight slide steps: the first inside the request, then one per frame; the ninth ends the slides.
        for (int step = 1; step <= 9; ++step) {
            // No frame runs before step 1, so the first round sees what the request did by itself.
            if (step > 1) Frames(1);
            for (const auto& [name, motion] : c.motions) {
                SCOPED_TRACE(name + " at step " + std::to_string(step));
                const Ref<Popup>& popup = _popups[name];
                if (motion == Motion::DestroyedAtOnce) {
                    // Destruction waits for the end of the frame, so the Ref still holds at step 1
                    // and has to be empty from step 2 on.
                    EXPECT_EQ(step == 1, static_cast<bool>(popup));
                    continue;
                }
                // At step 8 the popup already stands at its end position but still counts as
                // sliding: it is active and its blocker is on. Hiding, unblocking and destroying
                // belong to step 9.
                const bool sliding = motion != Motion::Still && step <= 8;
                if (motion == Motion::OutToRight && step == 9) {
                    EXPECT_FALSE(popup);
                    continue;
                }
                ASSERT_TRUE(popup);
                if (motion == Motion::Still) {
                    EXPECT_FLOAT_EQ(stillX[name], X(popup));
                    EXPECT_EQ(stillActive[name], popup->GetGameObject().IsActiveSelf());
                } else if (sliding) {
                    EXPECT_NEAR(SlideX(motion, step), X(popup), 1e-3f);
                    EXPECT_TRUE(popup->GetGameObject().IsActiveSelf());
                } else {
                    const bool shown = motion == Motion::InFromRight || motion == Motion::BackFromLeft;
                    // Of the moving popups, only one that left to the left gets here without being
                    // shown, since one that left to the right is destroyed by now. It stays in the
                    // stack, parked at -375 and inactive.
                    EXPECT_FLOAT_EQ(shown ? 0.0f : -375.0f, X(popup));
                    EXPECT_EQ(shown, popup->GetGameObject().IsActiveSelf());
                    if (shown) {
                        EXPECT_EQ(-1, popup->AnimDirection());
                    }
                }
                // The blocker has to be on exactly while the popup slides. A still popup must not
                // have its input blocked by the movement of others.
                EXPECT_EQ(sliding, popup->InputBlocker()->IsActiveSelf());
            }
        }
        // Compares the whole sequence, so an extra or swapped hook fails too. An empty list
        // asserts that the request called no hooks at all.
        EXPECT_EQ(c.hooks, HookLog());
        EXPECT_EQ(c.stackAfter, StackNames());
        EXPECT_EQ(c.slideSounds, SlideSounds());
        EXPECT_TRUE(_console.ErrorLines().empty());
    }
}

// A popup's widgets must not end up after its blocker in child order, even when they are added
// before the base OnCreate runs.
TEST_F(PopupControllerTest, TheBlockerIsTheLastChildAndCoversThePopup) {
    Ref<Popup> popup = Open("Menu");
    Ref<Engine::GameObject> widget = Engine::GameObject::Create("Button", &popup->GetTransform());
    widget->AddComponent<Engine::RectTransform>();
    // Open already ran OnCreate once, before Button existed, so Button now comes after the first
    // blocker. This second run has to leave a Blocker last again.
    popup->OnCreate();  // as a screen that builds widgets before the base does would
    Engine::Transform& root = popup->GetTransform();
    Engine::Transform& last = root.GetChild(root.ChildCount() - 1);
    EXPECT_EQ("Blocker", last.GetGameObject().Name());
    auto* rect = dynamic_cast<Engine::RectTransform*>(&last);
    ASSERT_NE(nullptr, rect);
    // Anchors at 0 and 1 with zero offsets stretch the rectangle over its whole parent, whatever
    // the popup's size.
    EXPECT_EQ((Engine::Vector2{0.0f, 0.0f}), rect->AnchorMin());
    EXPECT_EQ((Engine::Vector2{1.0f, 1.0f}), rect->AnchorMax());
    EXPECT_EQ((Engine::Vector2{0.0f, 0.0f}), rect->OffsetMin());
    EXPECT_EQ((Engine::Vector2{0.0f, 0.0f}), rect->OffsetMax());
    Ref<Engine::Image> image = last.GetGameObject().GetComponent<Engine::Image>();
    ASSERT_TRUE(image);
    // A clear colour with the raycast target on makes the blocker invisible while it still catches
    // pointer hits.
    EXPECT_EQ(Engine::Color::Clear(), image->Color());
    EXPECT_TRUE(image->RaycastTarget());
}

// Reverses two slides halfway. After the request and three frames both popups have made four
// steps, with Menu near -208.3 and Settings near 166.7, when CloseLast gives each a new slide.
TEST_F(PopupControllerTest, APopupOpenedAndClosedWhileTheOneBelowSlidesEndsWhereTheLastRequestSaid) {
    OpenSettled({"Menu"});
    Open("Settings");
    Frames(3);
    _controller->CloseLast();  // the menu is still sliding out, the settings still in
    Frames(12);
    const Ref<Popup>& menu = _popups["Menu"];
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->GetGameObject().IsActiveSelf());
    EXPECT_FLOAT_EQ(0.0f, X(menu));
    EXPECT_FALSE(menu->InputBlocker()->IsActiveSelf());
    EXPECT_FALSE(_popups["Settings"]);
    // Menu.OnCompletedClosing and Settings.OnCompletedOpening are absent because a replaced slide
    // is stopped without its completion. If Menu's old slide still finished, it would hide the
    // popup that has just come back.
    const std::vector<std::string> expected = {"Menu.OnStartedClosing",     "Settings.OnCreate",
                                               "Settings.OnStartedOpening", "Settings.OnStartedClosing",
                                               "Menu.OnStartedOpening",     "Settings.OnCompletedClosing",
                                               "Menu.OnCompletedOpening"};
    EXPECT_EQ(expected, HookLog());
    EXPECT_EQ(std::vector<std::string>{"Menu"}, StackNames());
}

TEST_F(PopupControllerTest, APopupDestroyedUnderItsSlideEndsTheSlideWithoutHooks) {
    OpenSettled({"Menu", "Lobby"});
    Open("Round");  // the lobby starts sliding out
    Frames(2);
    // Round is on top, so Lobby is removed as a lower popup, in the middle of its slide to the
    // left. Its OnCompletedClosing must never come, while Round's own slide goes on to its end.
    _controller->Close<LobbyPopup>();
    Frames(10);
    EXPECT_FALSE(_popups["Lobby"]);
    const std::vector<std::string> expected = {"Lobby.OnStartedClosing", "Round.OnCreate",
                                               "Round.OnStartedOpening", "Round.OnCompletedOpening"};
    EXPECT_EQ(expected, HookLog());
    EXPECT_EQ((std::vector<std::string>{"Menu", "Round"}), StackNames());
    EXPECT_FLOAT_EQ(0.0f, X(_popups["Round"]));
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(PopupControllerTest, WithoutASoundManagerPopupsSlideSilently) {
    // The sound manager is gone before the first popup opens, so both opening and closing have to
    // cope without one.
    Engine::Object::DestroyImmediate(&_sound->GetGameObject());
    OpenSettled({"Menu", "Settings"});
    _controller->CloseLast();
    Frames(9);
    EXPECT_EQ(std::vector<std::string>{"Menu"}, StackNames());
    EXPECT_FLOAT_EQ(0.0f, X(_popups["Menu"]));
    EXPECT_EQ(0, SlideSounds());
}

TEST_F(PopupControllerTest, TheModelIsSetBeforeOnCreate) {
    Ref<ProfilePopup> popup =
        _controller->OpenPopup(PopupTemplate<ProfilePopup>("Profile"), ProfileModel{"player-7"});
    ASSERT_TRUE(popup);
    EXPECT_EQ("player-7", popup->seenAtCreate);
    EXPECT_EQ("player-7", popup->Model().otherUserID);
    EXPECT_TRUE(_controller->IsOpen<ProfilePopup>());
    EXPECT_FALSE(_controller->IsOpen<MenuPopup>());
}

// The refusal has to come before the popup below is told anything: an empty hook log shows that
// Menu did not get OnStartedClosing.
TEST_F(PopupControllerTest, AnEmptyTemplateIsRefusedBeforeAnythingMoves) {
    OpenSettled({"Menu"});
    EXPECT_THROW(_controller->OpenPopup(Engine::Template<SettingsPopup>()), System::ArgumentException);
    EXPECT_TRUE(HookLog().empty());
    EXPECT_FLOAT_EQ(0.0f, X(_popups["Menu"]));
    EXPECT_EQ(std::vector<std::string>{"Menu"}, StackNames());
}

// Covers both ways a builder can fail: throwing, and returning no popup. Menu's hooks stay
// unlogged, so the new popup has to be built before the one below starts closing; building it
// later would leave Menu sliding away with nothing on top.
TEST_F(PopupControllerTest, ABuilderThatFailsLeavesTheStackAsItWas) {
    OpenSettled({"Menu"});
    const Engine::Template<SettingsPopup> throwing("Broken", [](Engine::GameObject&) -> Ref<SettingsPopup> {
        throw System::InvalidOperationException("no widgets");
    });
    const Engine::Template<SettingsPopup> empty("Hollow",
                                                [](Engine::GameObject&) { return Ref<SettingsPopup>(); });
    EXPECT_THROW(_controller->OpenPopup(throwing), System::InvalidOperationException);
    EXPECT_THROW(_controller->OpenPopup(empty), System::InvalidOperationException);
    // Long enough for a whole slide, so one wrongly started by either failed request would show in
    // the position, the hooks or the sounds.
    Frames(9);
    EXPECT_TRUE(HookLog().empty());
    EXPECT_EQ(0, SlideSounds());
    EXPECT_FLOAT_EQ(0.0f, X(_popups["Menu"]));
    EXPECT_TRUE(_popups["Menu"]->GetGameObject().IsActiveSelf());
    EXPECT_EQ(std::vector<std::string>{"Menu"}, StackNames());
}

TEST_F(PopupControllerTest, TheOverlayHidesWhenTheLastSourceLetsGo) {
    // Equal values at different addresses: sources are told apart by pointer, so these count as
    // two.
    const int first = 0;
    const int second = 0;
    struct Step {
        const char* action;
        const void* source;
        bool shownAfter;
    };
    const std::vector<Step> steps = {
        {"close", &first, false},  {"open", &first, true},   {"open", &first, true},
        {"open", &second, true},   {"close", &first, false}, {"close", &second, false},
        {"close", &second, false}, {"open", &second, true},  {"close", &second, false},
    };
    // The two sources after "close first" with "first" added twice: one removal released it, so only
    // "second" holds the overlay; the expected column says whether it is still shown.
    const std::vector<bool> shown = {false, true, true, true, true, false, false, true, false};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        if (std::string(steps[i].action) == "open") {
            _controller->OpenLoading(steps[i].source);
        } else {
            _controller->CloseLoading(steps[i].source);
        }
        EXPECT_EQ(shown[i], _controller->IsLoadingShown());
    }
}

TEST_F(PopupControllerTest, ASecondControllerDestroysItsOwnObject) {
    Ref<Engine::GameObject> other = Engine::GameObject::Create("Second");
    Ref<PopupController> second = other->AddComponent<PopupController>();
    // Both Refs are already empty when AddComponent returns, so the second controller destroys its
    // object at once and not at the end of the frame. The instance must still be the first one.
    EXPECT_FALSE(other);
    EXPECT_FALSE(second);
    EXPECT_EQ(_controller, PopupController::Instance());
    // Destroying the registered controller has to leave Instance() empty, so that a later scene
    // can register its own.
    Engine::Object::DestroyImmediate(&_controller->GetGameObject());
    EXPECT_FALSE(PopupController::Instance());
}

TEST_F(PopupControllerTest, ALanguageLogoShowsInItsOwnColoursOverThePlaceholder) {
    Ref<Engine::GameObject> logoObject = Engine::GameObject::Create("Logo", &_controller->GetTransform());
    logoObject->AddComponent<Engine::RectTransform>();
    Ref<Engine::Image> logo = logoObject->AddComponent<Engine::Image>();
    // A tint other than white, so the check for white below proves that ShowLogo resets it;
    // otherwise the art would be drawn in the placeholder's colour.
    logo->SetColor(Engine::Color{0.5f, 0.2f, 0.9f, 1.0f});
    Ref<Engine::GameObject> title = Engine::GameObject::Create("Title", &logoObject->GetTransform());
    _controller->SetLogo(logo);

    // The null sprite goes first, while the logo is still untouched, to show that it neither sets
    // a sprite nor hides the title.
    _controller->ShowLogo(nullptr);
    EXPECT_FALSE(logo->GetSprite());
    EXPECT_TRUE(title->IsActiveSelf()) << "no art: the placeholder stays";

    auto art = std::make_shared<Engine::Texture2D>(4, 2);
    auto sprite = std::make_shared<Engine::Sprite>("logos/xx", art, Engine::Rect{0.0f, 0.0f, 4.0f, 2.0f});
    _controller->ShowLogo(sprite);
    EXPECT_EQ(logo->GetSprite(), sprite);
    EXPECT_EQ(logo->Color(), Engine::Color::White());
    EXPECT_TRUE(logo->PreserveAspect());
    EXPECT_FALSE(title->IsActiveSelf());
}

}  // namespace
