/*
 * Checks the bottom strip from two sides. The first tests drive the static facade through its
 * Simulate hooks, with no area made, to pin down which listeners are told, in what order and with
 * which values. The later ones make real BottomArea objects, which put their parts under the SDK
 * canvas, and inspect those parts for size, colour, close button and penalty skin. Heard objects
 * append to one log in the fixture, so a single comparison covers values and order. Removed
 * objects leave the canvas only at the end of a frame, so tests that look for new or vanished
 * parts run Frames(1) first.
 */
#include "sdk/ads/BottomArea.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Template.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/Exception.h"
#include "sdk/ads/BannerArea.h"
#include "sdk/ads/BottomAreaTemplates.h"
#include "sdk/ads/BottomAreaTestScene.h"
#include "sdk/ads/PenaltyManager.h"
#include "sdk/ads/SafeArea.h"
#include "sdk/core/Log.h"
#include "sdk/core/UIElements.h"

namespace Zorv::Ostrel::Monetization {
namespace {

// Writes "<name> <safe> <banner>" into a shared log, so one log shows values and order across listeners.
struct Heard {
    // Not owned: the tests point it at the fixture's log.
    std::vector<std::string>* log;
    std::string name;
    void On(float safe, float banner) {
        log->push_back(name + " " + std::to_string(safe) + " " + std::to_string(banner));
    }
    // Bound to this object, so it has to be alive whenever the listener is raised. Two calls on
    // the same object give equal listeners, which is what lets the tests remove one by calling
    // this again.
    BottomArea::Listener Listener() { return RT_METHOD(this, Heard, On); }
};

// Formats exactly as Heard::On does. std::to_string keeps six decimals, so Line("plain", 0.069f,
// 0.0205f) is "plain 0.069000 0.020500", and differences beyond that are not seen.
std::string Line(const std::string& name, float safe, float banner) {
    return name + " " + std::to_string(safe) + " " + std::to_string(banner);
}

// Reaches the parts by name through the canvas, as BottomArea is used here only through its public
// calls.
class BottomAreaTest : public Testing::BottomAreaTestScene {
protected:
    // The root of the part the area made from `templateName` under the SDK canvas; null when none.
    static Engine::Ref<Engine::GameObject> Part(std::string_view templateName) {
        // Takes the first child with the name. With two areas alive, or an old part still waiting
        // for the end of its frame, that may not be the newest one.
        for (Engine::Transform* child : Core::Internal::UIElements::CanvasTransform()->Children()) {
            Engine::GameObject& object = child->GetGameObject();
            if (object.Name() == templateName) return Engine::Ref(&object);
        }
        return nullptr;
    }
    static Engine::Ref<Engine::GameObject> Strip() {
        return Part(Internal::BottomAreaTemplates::SAFE_AREA_TEMPLATE);
    }
    static Engine::Ref<Engine::GameObject> Banner() {
        return Part(Internal::BottomAreaTemplates::BANNER_AREA_TEMPLATE);
    }
    // Looks at direct children only, so a banner inside the skin takes two calls. `parent` must
    // not be null.
    static Engine::Ref<Engine::GameObject> Child(const Engine::Ref<Engine::GameObject>& parent,
                                                 std::string_view name) {
        for (Engine::Transform* child : parent->GetTransform().Children()) {
            if (child->GetGameObject().Name() == name) return Engine::Ref(&child->GetGameObject());
        }
        return nullptr;
    }
    // Corner 0 is the bottom left and corner 1 the top left, so this is the length of the left
    // side. The tests compare it with screen pixels.
    static float WorldHeight(const Engine::Ref<Engine::GameObject>& object) {
        const auto corners = object->GetComponent<Engine::RectTransform>()->GetWorldCorners();
        return corners[1].y - corners[0].y;
    }
    static float WorldBottom(const Engine::Ref<Engine::GameObject>& object) {
        return object->GetComponent<Engine::RectTransform>()->GetWorldCorners()[0].y;
    }
    // Matches `part` anywhere in an error line and keeps the order of the console.
    std::vector<std::string> ErrorsWith(const std::string& part) const {
        std::vector<std::string> found;
        for (const std::string& line : _console.ErrorLines()) {
            if (line.find(part) != std::string::npos) found.push_back(line);
        }
        return found;
    }

    // Starts empty in each test, because googletest makes a new fixture object for each one.
    std::vector<std::string> log;
};

// The two shares have different lifetimes: the safe share reads 0 as soon as the strip is
// inactive, while the banner share keeps 0.0205 until the statics are reset.
TEST_F(BottomAreaTest, HeightsAreZeroWithoutAnAreaAndADeactivationCollapsesOnlyTheStrip) {
    EXPECT_EQ(0.0f, BottomArea::RelativeSafeHeight());
    EXPECT_EQ(0.0f, BottomArea::RelativeBannerHeight());
    EXPECT_FALSE(BottomArea::IsActive());

    BottomArea::SimulateActivationForTests(0.069f, 0.0205f);
    EXPECT_TRUE(BottomArea::IsActive());
    EXPECT_EQ(0.069f, BottomArea::RelativeSafeHeight());
    EXPECT_EQ(0.0205f, BottomArea::RelativeBannerHeight());

    BottomArea::SimulateDeactivationForTests();
    EXPECT_FALSE(BottomArea::IsActive());
    EXPECT_EQ(0.0f, BottomArea::RelativeSafeHeight());
    EXPECT_EQ(0.0205f, BottomArea::RelativeBannerHeight());

    BottomArea::ResetForTests();
    EXPECT_EQ(0.0f, BottomArea::RelativeBannerHeight());
}

// Listeners are told about changes of state, not about calls: five calls here make two
// transitions, and with two listeners four lines.
TEST_F(BottomAreaTest, OnlyTransitionsAreHeardPlainChainFirstAndADeactivationSaysZero) {
    Heard persistent{&log, "persistent"};
    Heard plain{&log, "plain"};
    // Registered persistent first: the plain chain is still raised first.
    BottomArea::AddPersistentListener(persistent.Listener());
    BottomArea::AddListener(plain.Listener());

    BottomArea::SimulateDeactivationForTests();  // already inactive
    EXPECT_TRUE(log.empty());
    BottomArea::SimulateActivationForTests(0.069f, 0.0205f);
    // Its values are dropped as well: no 0.5 appears in the expected log.
    BottomArea::SimulateActivationForTests(0.5f, 0.5f);  // already active
    BottomArea::SimulateDeactivationForTests();
    BottomArea::SimulateDeactivationForTests();
    // Zeros are sent for both shares on a deactivation, although RelativeBannerHeight would still
    // return 0.0205.
    EXPECT_EQ(log,
              (std::vector<std::string>{Line("plain", 0.069f, 0.0205f), Line("persistent", 0.069f, 0.0205f),
                                        Line("plain", 0.0f, 0.0f), Line("persistent", 0.0f, 0.0f)}));
}

// The plain chain goes from a, b, a to a, b, and the persistent one from a, b to a. The activation
// then logs a, b, a, where the last line is the persistent one. Had the earliest plain "a" been
// taken instead, the log would read b, a, a.
TEST_F(BottomAreaTest, RemovingTakesTheMostRecentEqualRegistrationFromItsOwnChainOnly) {
    Heard a{&log, "a"};
    Heard b{&log, "b"};
    BottomArea::AddListener(a.Listener());
    BottomArea::AddListener(b.Listener());
    BottomArea::AddListener(a.Listener());
    BottomArea::AddPersistentListener(a.Listener());
    BottomArea::AddPersistentListener(b.Listener());

    BottomArea::RemoveListener(a.Listener());            // the later plain "a"
    BottomArea::RemovePersistentListener(b.Listener());  // only the persistent "b"
    BottomArea::RemovePersistentListener(b.Listener());  // absent now: ignored
    Heard never{&log, "c"};
    BottomArea::RemoveListener(never.Listener());  // never added: ignored
    BottomArea::SimulateActivationForTests(0.25f, 0.125f);
    EXPECT_EQ(log, (std::vector<std::string>{Line("a", 0.25f, 0.125f), Line("b", 0.25f, 0.125f),
                                             Line("a", 0.25f, 0.125f)}));
}

// The listeners are added after "First" has loaded, so the unload that matters is the one caused
// by loading "Second". LoadScene in the fixture performs the load at once, with no frame in
// between.
TEST_F(BottomAreaTest, ASceneUnloadEmptiesOnlyThePlainChain) {
    Engine::SceneManager::RegisterScene("First", [] {});
    Engine::SceneManager::RegisterScene("Second", [] {});
    LoadScene("First");
    Heard plain{&log, "plain"};
    Heard persistent{&log, "persistent"};
    BottomArea::AddListener(plain.Listener());
    BottomArea::AddPersistentListener(persistent.Listener());

    LoadScene("Second");
    BottomArea::SimulateActivationForTests(0.1f, 0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{Line("persistent", 0.1f, 0.05f)}));

    // A listener added in the new scene is heard until the next unload.
    log.clear();
    BottomArea::AddListener(plain.Listener());
    // The strip is still active from the step before the clear, so this is a real transition and
    // is heard.
    BottomArea::SimulateDeactivationForTests();
    EXPECT_EQ(log, (std::vector<std::string>{Line("plain", 0.0f, 0.0f), Line("persistent", 0.0f, 0.0f)}));
    log.clear();
    LoadScene("First");
    BottomArea::SimulateActivationForTests(0.1f, 0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{Line("persistent", 0.1f, 0.05f)}));
}

// The throwing listener comes first in the plain chain, so the two lines in the log show that both
// the rest of its own chain and the persistent chain still run.
TEST_F(BottomAreaTest, AThrowingListenerIsLoggedAndStopsNoOther) {
    Heard plain{&log, "plain"};
    Heard persistent{&log, "persistent"};
    // The second argument is the listener's name, which the error line quotes as "Fit method".
    BottomArea::AddListener(BottomArea::Listener(
        [](float, float) { throw System::InvalidOperationException("no panel"); }, "Fit"));
    BottomArea::AddListener(plain.Listener());
    BottomArea::AddPersistentListener(persistent.Listener());

    BottomArea::SimulateActivationForTests(0.1f, 0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{Line("plain", 0.1f, 0.05f), Line("persistent", 0.1f, 0.05f)}));
    std::vector<std::string> broken;
    for (const std::string& line : _console.ErrorLines()) {
        // A result of 0 demands the text at the very start of the line, unlike ErrorsWith, which
        // accepts it anywhere.
        if (line.find("OSTREL/DATA: Fit method is broken: ") == 0) broken.push_back(line);
    }
    ASSERT_EQ(1u, broken.size()) << ::testing::PrintToString(_console.ErrorLines());
    EXPECT_NE(std::string::npos, broken[0].find("no panel"));
}

// The call sends zeros to plain listeners while the strip is active and stays so; persistent
// listeners are not told.
TEST_F(BottomAreaTest, TriggerVisibilityChangedTellsOnlyThePlainChainOfNoStrip) {
    Heard plain{&log, "plain"};
    Heard persistent{&log, "persistent"};
    BottomArea::AddListener(plain.Listener());
    BottomArea::AddPersistentListener(persistent.Listener());
    BottomArea::SimulateActivationForTests(0.1f, 0.05f);
    log.clear();
    // Clears earlier output so the info lines hold this call's alone. The fixture sets the log
    // rate to Info, without which the line could not be expected.
    _console.Clear();

    BottomArea::TriggerVisibilityChanged();
    EXPECT_EQ(log, (std::vector<std::string>{Line("plain", 0.0f, 0.0f)}));
    EXPECT_EQ((std::vector<std::string>{"TriggerVisibilityChanged"}), _console.InfoLines());
    // The area itself is untouched.
    EXPECT_TRUE(BottomArea::IsActive());
    EXPECT_EQ(0.1f, BottomArea::RelativeSafeHeight());
}

// The banner is scaled to the full screen width and its height follows in proportion. The bottom
// inset is added to the height of the parts but left out of the reported shares: on the first
// phone the strip is 162 + 63 = 225 pixels high, yet its share is 162 / 2340.
TEST_F(BottomAreaTest, AnActivationStretchesTheBannerAcrossTheScreenWithTheInsetOnlyInTheHeight) {
    struct Case {
        const char* name;
        int width, height, inset;
        Engine::Vector2Int banner;
        float pixels;  // the banner's part of the strip, in screen pixels
    };
    // For the tablet, 1536 / 728 * 90 is about 189.9 pixels, or 0.0927 of 2048; with the inset the
    // strip is about 229.9 high.
    const Case cases[] = {
        // 1080 / 320 * 48 = 162 of 2340: 0.0692.
        {"phone", 1080, 2340, 63, {320, 48}, 162.0f},
        {"phone without inset", 1080, 2340, 0, {320, 48}, 162.0f},
        // The SDK canvas is scaled up by 1536 / 1080: the strip still spans the width.
        {"tablet", 1536, 2048, 40, {728, 90}, 1536.0f / 728.0f * 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also drops the previous case's listener, which was bound to a `heard` that no longer
        // exists. The single log line expected below depends on it.
        BottomArea::ResetForTests();
        Engine::Screen::SetResolution(c.width, c.height);
        Engine::Screen::SetSafeAreaInsets({0, 0, 0, c.inset});
        Heard heard{&log, "heard"};
        BottomArea::AddPersistentListener(heard.Listener());
        // Throws away what the previous case logged.
        log.clear();
        {
            // The block ends the area's life before the checks after it. `heard` is declared
            // outside, so it outlives the area and anything raised while that goes.
            BottomArea area;
            EXPECT_EQ(&area, BottomArea::Instance());
            EXPECT_FALSE(Strip()->IsActiveSelf());
            EXPECT_FALSE(Banner()->IsActiveSelf());

            area.Activate(c.banner);
            const float share = c.pixels / static_cast<float>(c.height);
            EXPECT_NEAR(share, BottomArea::RelativeSafeHeight(), 1e-5f);
            ASSERT_EQ(1u, log.size());
            // The banner share is 0 here because SetBannerArea has not been called yet; activation
            // sizes the strip, not the banner's share.
            EXPECT_EQ(Line("heard", BottomArea::RelativeSafeHeight(), 0.0f), log[0]);
            EXPECT_TRUE(Strip()->IsActiveSelf());
            EXPECT_TRUE(Banner()->IsActiveSelf());
            EXPECT_NEAR(c.pixels + static_cast<float>(c.inset), WorldHeight(Strip()), 0.01f);
            EXPECT_NEAR(0.0f, WorldBottom(Strip()), 0.01f);
            // The skin keeps to the banner's part, above the inset.
            const Engine::Ref<Engine::GameObject> skin = Child(Strip(), "PenaltySkin");
            EXPECT_NEAR(c.pixels, WorldHeight(skin), 0.01f);
            EXPECT_NEAR(static_cast<float>(c.inset), WorldBottom(skin), 0.01f);

            // Given the same size as the strip, the banner area reaches the same share and the
            // same height with the inset.
            area.SetBannerArea(true, static_cast<float>(c.banner.x), static_cast<float>(c.banner.y));
            EXPECT_NEAR(share, BottomArea::RelativeBannerHeight(), 1e-5f);
            EXPECT_NEAR(c.pixels + static_cast<float>(c.inset), WorldHeight(Banner()), 0.01f);
        }
        EXPECT_EQ(nullptr, BottomArea::Instance());
        EXPECT_EQ(0.0f, BottomArea::RelativeSafeHeight());
        // The parts go at the end of the frame.
        Frames(1);
        EXPECT_FALSE(Strip());
        EXPECT_FALSE(Banner());
    }
    // Ties the rounded 0.0692 in the case table to the exact quotient, 0.06923.
    EXPECT_NEAR(0.0692f, 162.0f / 2340.0f, 1e-4f);
}

// Same rules as with the Simulate hooks, now on a real area. The listeners are declared before it,
// so they are destroyed after it and are still there when it goes while active.
TEST_F(BottomAreaTest, ListenersHearOnlyTransitionsAndAnActivationGivesTheBannerShareFromBefore) {
    Engine::Screen::SetResolution(1080, 2340);
    Heard persistent{&log, "persistent"};
    Heard plain{&log, "plain"};
    BottomArea::AddPersistentListener(persistent.Listener());
    BottomArea::AddListener(plain.Listener());
    const float share = 162.0f / 2340.0f;
    BottomArea area;

    area.Deactivate();  // never active
    area.Activate({320, 48});
    area.SetBannerArea(true, 320, 48);
    // Had this been applied, the strip would be 1080 / 728 * 90 = 133.5 pixels, a share of 0.0571
    // instead of the 0.0692 checked next.
    area.Activate({728, 90});  // already active: not heard, nothing resized
    EXPECT_NEAR(share, BottomArea::RelativeSafeHeight(), 1e-6f);
    area.Deactivate();
    EXPECT_FALSE(BottomArea::IsActive());
    EXPECT_FALSE(Strip()->IsActiveSelf());
    EXPECT_FALSE(Banner()->IsActiveSelf());
    EXPECT_EQ(0.0f, BottomArea::RelativeSafeHeight());
    // Only the strip collapses: the banner area keeps its last share.
    EXPECT_NEAR(share, BottomArea::RelativeBannerHeight(), 1e-6f);
    area.Deactivate();
    // The next activation reports the banner's share as the last sizing left it.
    area.Activate({320, 48});
    // Three transitions times two listeners. The Deactivate before the first activation and the
    // repeated one add nothing.
    ASSERT_EQ(6u, log.size()) << ::testing::PrintToString(log);
    EXPECT_EQ(Line("plain", BottomArea::RelativeSafeHeight(), 0.0f), log[0]);
    EXPECT_EQ(Line("persistent", BottomArea::RelativeSafeHeight(), 0.0f), log[1]);
    EXPECT_EQ((std::vector<std::string>{Line("plain", 0.0f, 0.0f), Line("persistent", 0.0f, 0.0f)}),
              std::vector<std::string>(log.begin() + 2, log.begin() + 4));
    // Unlike log[0], this activation carries a banner share, because SetBannerArea ran during the
    // first one and Deactivate left its result in place.
    EXPECT_EQ(Line("plain", BottomArea::RelativeSafeHeight(), BottomArea::RelativeBannerHeight()), log[4]);
    EXPECT_EQ(Line("persistent", BottomArea::RelativeSafeHeight(), BottomArea::RelativeBannerHeight()),
              log[5]);
    EXPECT_NE(0.0f, BottomArea::RelativeBannerHeight());
}

// The area outlives the scene in which its plain listener was added. Only the persistent listener
// is told when the strip goes afterwards.
TEST_F(BottomAreaTest, APlainListenerOfAnUnloadedSceneDoesNotHearTheStripGo) {
    Engine::Screen::SetResolution(1080, 2340);
    Engine::SceneManager::RegisterScene("Menu", [] {});
    BottomArea area;
    Heard plain{&log, "plain"};
    Heard persistent{&log, "persistent"};
    BottomArea::AddListener(plain.Listener());
    BottomArea::AddPersistentListener(persistent.Listener());
    area.Activate({320, 48});
    // Drops the two activation lines, leaving the deactivation alone to compare.
    log.clear();

    LoadScene("Menu");
    area.Deactivate();
    EXPECT_EQ((std::vector<std::string>{Line("persistent", 0.0f, 0.0f)}), log);
    // The strip lives under the SDK canvas, kept across the load.
    ASSERT_TRUE(Strip());
    ASSERT_TRUE(Banner());
}

// The last two hex digits are the alpha: 80 is 128 / 255 = 0.502. A colour name gives an opaque
// colour, and text that cannot be parsed gives a fully transparent one.
TEST_F(BottomAreaTest, TheBannerBackgroundTakesTheSettingsColour) {
    struct Case {
        const char* color;
        Engine::Color expected;
    };
    const Case cases[] = {
        {"#FF000080", {1.0f, 0.0f, 0.0f, 0.502f}},
        {"#FF0000FF", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"#XYZ", {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        BottomArea::ResetForTests();
        // The settings go in before the area is made, since the colour is read from the image
        // straight after construction. The pieces join to {"background":{"color":"#FF000080"}} in
        // the first case.
        SetBannerSettings(std::string(R"({"background":{"color":")") + c.color + R"("}})");
        std::unique_ptr<BottomArea> area = std::make_unique<BottomArea>();
        const Engine::Color colour = Banner()->GetComponent<Engine::Image>()->Color();
        EXPECT_NEAR(c.expected.r, colour.r, 1e-3f);
        EXPECT_NEAR(c.expected.g, colour.g, 1e-3f);
        EXPECT_NEAR(c.expected.b, colour.b, 1e-3f);
        EXPECT_NEAR(c.expected.a, colour.a, 1e-3f);
        // The area must go and a frame must pass before the next case; otherwise Banner() could
        // find this case's part, as it returns the first match.
        area.reset();
        Frames(1);
    }
}

// Follows one listener through four situations: no area, one area, a newer area beside it, and
// none again. `heard` must end at 1, from the single click on the first area.
TEST_F(BottomAreaTest, CloseButtonListenersGoToTheInstancesBannerAreaAndDoNothingWithoutOne) {
    Core::Log::SetLogRate(Core::LogLevel::Error);
    int heard = 0;
    const System::Action<> listener([&] { ++heard; });
    // No area yet: nothing happens, and nothing is kept for a later area.
    BottomArea::AddCloseButtonListener(listener);
    BottomArea::RemoveCloseButtonListener(listener);
    BottomArea::AddCloseButtonListener(listener);

    std::unique_ptr<BottomArea> first = std::make_unique<BottomArea>();
    // Kept as Refs because the name alone no longer tells the two banner areas apart once the
    // second exists.
    const Engine::Ref<Engine::GameObject> firstBanner = Banner();
    const Engine::Ref<Engine::GameObject> firstClose = Child(firstBanner, "CloseButton");
    ASSERT_TRUE(firstClose);
    EXPECT_FALSE(firstClose->IsActiveSelf());

    // Adding a listener is what reveals the button. The count of 1 after the click also shows that
    // the calls made before any area existed left nothing behind.
    BottomArea::AddCloseButtonListener(listener);
    EXPECT_TRUE(firstClose->IsActiveSelf());
    firstClose->GetComponent<Engine::UiButton>()->OnClick().Invoke();
    EXPECT_EQ(1, heard);

    // A newer area is the instance: listeners go to its banner area.
    auto second = std::make_unique<BottomArea>();
    EXPECT_EQ(second.get(), BottomArea::Instance());
    Engine::Ref<Engine::GameObject> secondClose;
    for (Engine::Transform* child : Core::Internal::UIElements::CanvasTransform()->Children()) {
        // Skips the first area's part by identity, leaving the second one as the match.
        if (&child->GetGameObject() == firstBanner.Get()) continue;
        if (child->GetGameObject().Name() == Internal::BottomAreaTemplates::BANNER_AREA_TEMPLATE)
            secondClose = Child(Engine::Ref(&child->GetGameObject()), "CloseButton");
    }
    ASSERT_TRUE(secondClose);
    BottomArea::AddCloseButtonListener(listener);
    EXPECT_TRUE(secondClose->IsActiveSelf());
    // The removal reaches the second area only: its button hides again, while the first one keeps
    // its listener and stays visible.
    BottomArea::RemoveCloseButtonListener(listener);
    EXPECT_FALSE(secondClose->IsActiveSelf());
    EXPECT_TRUE(firstClose->IsActiveSelf());

    // The older area going leaves the instance; the instance going leaves none.
    first.reset();
    EXPECT_EQ(second.get(), BottomArea::Instance());
    second.reset();
    EXPECT_EQ(nullptr, BottomArea::Instance());
    BottomArea::AddCloseButtonListener(listener);
    BottomArea::RemoveCloseButtonListener(listener);
    Frames(1);
    EXPECT_FALSE(Banner());
    EXPECT_EQ(1, heard);
    EXPECT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines().front();
}

// Yellow shows the soft banner, Red and Black the hard one, and Green hides the whole skin. Both
// kinds are enabled in the settings first, and the level is set before the area exists to show
// that activation reads the current one.
TEST_F(BottomAreaTest, TheSkinFollowsThePenaltyLevelOnlyWhileTheStripIsActive) {
    using Tools::Penalty;
    using Tools::PenaltyManager;
    Engine::Screen::SetResolution(1080, 2340);
    SetBannerSettings(R"({"background":{"soft_penalty":true,"hard_penalty":true}})");
    PenaltyManager::ForcePenaltyStatus(Penalty::Yellow);
    auto area = std::make_unique<BottomArea>();
    const Engine::Ref<Engine::GameObject> skin = Child(Strip(), "PenaltySkin");
    const Engine::Ref<Engine::GameObject> soft = Child(skin, "SoftBanner");
    const Engine::Ref<Engine::GameObject> hard = Child(skin, "HardBanner");
    EXPECT_FALSE(skin->IsActiveSelf());

    // The level at activation applies at once.
    area->Activate({320, 48});
    EXPECT_TRUE(skin->IsActiveSelf());
    EXPECT_TRUE(soft->IsActiveSelf());
    PenaltyManager::ForcePenaltyStatus(Penalty::Black);
    EXPECT_TRUE(hard->IsActiveSelf());
    EXPECT_FALSE(soft->IsActiveSelf());
    PenaltyManager::ForcePenaltyStatus(Penalty::Green);
    EXPECT_FALSE(skin->IsActiveSelf());
    PenaltyManager::ForcePenaltyStatus(Penalty::Red);
    EXPECT_TRUE(hard->IsActiveSelf());

    // Inactive, the strip stops following; the next activation catches up.
    area->Deactivate();
    PenaltyManager::ForcePenaltyStatus(Penalty::Yellow);
    // Left over from Red although the level is now Yellow. IsActiveSelf reads the object's own
    // flag, so it stays true under the hidden strip.
    EXPECT_TRUE(hard->IsActiveSelf());
    area->Activate({320, 48});
    EXPECT_TRUE(soft->IsActiveSelf());
    EXPECT_FALSE(hard->IsActiveSelf());

    // An area gone while active hears no more, and a later area can show its own strip.
    area.reset();
    EXPECT_FALSE(BottomArea::IsActive());
    Frames(1);
    EXPECT_FALSE(Strip());
    PenaltyManager::ForcePenaltyStatus(Penalty::Black);
    auto next = std::make_unique<BottomArea>();
    next->Activate({320, 48});
    EXPECT_TRUE(BottomArea::IsActive());
    EXPECT_TRUE(Child(Child(Strip(), "PenaltySkin"), "HardBanner")->IsActiveSelf());
    EXPECT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines().front();
}

// Without its strip the area still activates, tells its listeners, sizes the banner and passes
// clicks on. The safe share stays 0 throughout, since there is no strip to measure.
TEST_F(BottomAreaTest, AMissingTemplateIsLoggedAndTheAreaWorksWithoutThatPart) {
    Engine::Screen::SetResolution(1080, 2340);
    Heard heard{&log, "heard"};
    BottomArea::AddPersistentListener(heard.Listener());
    Engine::Templates::Unregister(Internal::BottomAreaTemplates::SAFE_AREA_TEMPLATE);
    // The destructor registers both templates again however the test ends, so the removal does not
    // outlast it. Declared outside the block below, it runs after the area is gone.
    struct Restore {
        ~Restore() { Internal::BottomAreaTemplates::RegisterDefaults(); }
    } restore;
    int closes = 0;
    {
        BottomArea area;
        EXPECT_EQ(1u, ErrorsWith("Bottom area: ResourceData.SafeArea not made").size())
            << ::testing::PrintToString(_console.ErrorLines());
        EXPECT_FALSE(Strip());
        area.Activate({320, 48});
        area.SetBannerArea(true, 320, 48);
        // The activation is heard even though both values are 0, so a listener cannot take zeros
        // to mean that the area is inactive.
        EXPECT_EQ((std::vector<std::string>{Line("heard", 0.0f, 0.0f)}), log);
        EXPECT_EQ(0.0f, BottomArea::RelativeSafeHeight());
        EXPECT_NEAR(162.0f / 2340.0f, BottomArea::RelativeBannerHeight(), 1e-6f);
        const System::Action<> listener([&] { ++closes; });
        BottomArea::AddCloseButtonListener(listener);
        Child(Banner(), "CloseButton")->GetComponent<Engine::UiButton>()->OnClick().Invoke();
        area.Deactivate();
    }
    EXPECT_EQ(1, closes);
    // Counted after the area is destroyed: the one error from construction is the total, so
    // activation, sizing, the click, deactivation and teardown logged none.
    EXPECT_EQ(1u, _console.ErrorLines().size()) << ::testing::PrintToString(_console.ErrorLines());
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
