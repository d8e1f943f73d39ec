/*
 * Checks the panel's anchors, scale and size against set screen sizes, safe areas and banner
 * heights. Tests set the screen first, then build a panel whose adjuster fits itself on waking,
 * and read the result back from its rectangle. The first test runs a table of single fits; the
 * later ones raise bottom area changes on live, banner-disabled and destroyed adjusters, or call
 * Apply on one that never woke. The world, screen and bottom area are shared state, so they are
 * reset around each test.
 */
#include "game/screen/SafeAreaAdjuster.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "sdk/ads/BottomArea.h"
#include "sdk/core/Log.h"

namespace ScreenManagement {
namespace {

using Engine::Ref;
using Engine::Vector2;
using Zorv::Ostrel::Monetization::BottomArea;

// As a share of a display 2100 pixels high, this is about a fifth of a pixel.
constexpr float kTolerance = 1e-4f;

// Mirrors the adjuster's three public switches so that a test names just the ones it turns on; the
// defaults match the adjuster's own.
struct Flags {
    bool autoScale = false;
    bool ignoreSafeArea = false;
    bool bannerAreaDisabled = false;
};

// Gives each test an empty world with one canvas and no active bottom area. Tests choose their own
// resolution before calling MakePanel, because the adjuster reads the screen as it wakes.
class ScreenManagementSafeAreaAdjusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        Engine::Screen::Reset();
        Zorv::Ostrel::Core::Log::ResetForTests();
        // A raise that reached a destroyed adjuster would be logged as a broken method.
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Info);
        BottomArea::ResetForTests();
        MakeCanvas();
    }
    void TearDown() override {
        BottomArea::ResetForTests();
        Engine::World::Reset();
        Engine::Screen::Reset();
        Zorv::Ostrel::Core::Log::ResetForTests();
    }

    void MakeCanvas() {
        _canvas = Engine::GameObject::Create("Canvas");
        _canvas->AddComponent<Engine::RectTransform>();
        _canvas->AddComponent<Engine::Canvas>();
    }
    // A full-stretch panel under the canvas whose adjuster wakes with `flags` already set; `wake` false
    // leaves it asleep on an inactive panel.
    Ref<SafeAreaAdjuster> MakePanel(Flags flags = {}, bool wake = true) {
        Ref<Engine::GameObject> object = Engine::GameObject::Create("SafeArea", &_canvas->GetTransform());
        // Switched off before the adjuster is added, so that Awake can't run until the anchors and
        // flags below are in place; otherwise the first fit would use the default flags.
        object->SetActive(false);
        Ref<Engine::RectTransform> rect = object->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({1.0f, 1.0f});
        rect->SetSizeDelta({0.0f, 0.0f});
        Ref<SafeAreaAdjuster> adjuster = object->AddComponent<SafeAreaAdjuster>();
        adjuster->isAutoScale = flags.autoScale;
        adjuster->ignoreSafeArea = flags.ignoreSafeArea;
        adjuster->isBannerAreaDisabled = flags.bannerAreaDisabled;
        // Waking runs the first fit at once, so the panel's anchors may already differ from the
        // full stretch set above when this returns.
        if (wake) object->SetActive(true);
        return adjuster;
    }
    static Ref<Engine::RectTransform> Panel(const Ref<SafeAreaAdjuster>& adjuster) {
        // Needs a live adjuster, since it goes through its transform; take the rectangle before
        // destroying the adjuster.
        return Ref<Engine::RectTransform>(dynamic_cast<Engine::RectTransform*>(&adjuster->GetTransform()));
    }
    static void ExpectNear(Vector2 expected, Vector2 actual, const std::string& what) {
        EXPECT_NEAR(expected.x, actual.x, kTolerance) << what;
        EXPECT_NEAR(expected.y, actual.y, kTolerance) << what;
    }

    Ref<Engine::GameObject> _canvas;
    // Collects console output for the whole life of the fixture, so the tests can report error
    // lines at their end.
    Engine::Console::Capture _console;
};

TEST_F(ScreenManagementSafeAreaAdjusterTest,
       AFitLiftsTheSafeAreaByItsOwnHeightAndAnchorsAsSharesOfTheDisplay) {
    // Each panel wakes while the bottom area is active at `h`, so its one fit at creation is the one read.
    const struct {
        const char* what;
        int systemHeight;  // 0: the display is the screen
        Engine::Screen::Area safeArea;
        Flags flags;
        // Share of the safe area's height taken by the bottom area; 0 leaves the bottom area
        // inactive.
        float h;
        // The expected SafeArea() in pixels, after any lift. The anchors below are its edges over
        // the display: a bottom of 100 on 2100 gives 0.0476190, and a top of 100 + 1900 gives
        // 0.9523810.
        Engine::Rect area;
        Vector2 anchorMin, anchorMax;
        Vector2 scale;  // x and y of the panel's local scale
        Vector2 sizeDelta;
    } cases[] = {
        {"the lift is h times the safe area's height, not the screen's",
         0,
         {0, 0, 1080, 2000},
         {},
         0.05f,
         {0, 100, 1080, 1900},
         {0.0f, 0.0476190f},
         {1.0f, 0.9523810f},
         {1, 1},
         {0, 0}},
        {"no banner area",
         0,
         {0, 0, 1080, 2000},
         {.bannerAreaDisabled = true},
         0.05f,
         {0, 0, 1080, 2000},
         {0.0f, 0.0f},
         {1.0f, 0.9523810f},
         {1, 1},
         {0, 0}},
        {"the whole screen, lifted",
         0,
         {0, 0, 1080, 2000},
         {.ignoreSafeArea = true},
         0.05f,
         {0, 105, 1080, 1995},
         {0.0f, 0.05f},
         {1.0f, 1.0f},
         {1, 1},
         {0, 0}},
        {"the whole screen alone",
         0,
         {0, 0, 1080, 2000},
         {.ignoreSafeArea = true, .bannerAreaDisabled = true},
         0.05f,
         {0, 0, 1080, 2100},
         {0.0f, 0.0f},
         {1.0f, 1.0f},
         {1, 1},
         {0, 0}},
        {"side and top insets",
         0,
         {30, 60, 1020, 1980},
         {},
         0.0f,
         {30, 60, 1020, 1980},
         {30.0f / 1080.0f, 60.0f / 2100.0f},
         {1050.0f / 1080.0f, 2040.0f / 2100.0f},
         {1, 1},
         {0, 0}},
        {"shares of the display, not of the screen",
         2400,
         {0, 0, 1080, 2000},
         {},
         0.0f,
         {0, 0, 1080, 2000},
         {0.0f, 0.0f},
         {1.0f, 2000.0f / 2400.0f},
         {1, 1},
         {0, 0}},
        // r = 1900 / 2100 from the reduced area; the size grows by (1 - r) of the anchored 1080 x 1900.
        {"auto scale reads the reduced area",
         0,
         {0, 0, 1080, 2000},
         {.autoScale = true},
         0.05f,
         {0, 100, 1080, 1900},
         {0.0f, 0.0476190f},
         {1.0f, 0.9523810f},
         {0.9047619f, 0.9047619f},
         {1080.0f * (1.0f - 0.9047619f), 1900.0f * (1.0f - 0.9047619f)}},
    };
    for (const auto& c : cases) {
        // All cases run inside one test, so each must undo the last one's screen, bottom area and
        // panel. The world reset also drops the canvas from SetUp, which is why it is made again.
        Engine::World::Reset();
        Engine::Screen::Reset();
        BottomArea::ResetForTests();
        MakeCanvas();
        Engine::Screen::SetResolution(1080, 2100);
        // Makes the display differ from the 2100 pixel screen. With 2400, a safe area 2000 high
        // must end at 2000 / 2400, about 0.833, rather than at 0.952.
        if (c.systemHeight > 0) Engine::Screen::SetSystemSize(1080, c.systemHeight);
        Engine::Screen::SetSafeArea(c.safeArea);
        // The second value is the banner's own height, which the adjuster ignores. It differs from
        // `h` so that a fit using the wrong argument would fail.
        if (c.h > 0.0f) BottomArea::SimulateActivationForTests(c.h, 0.02f);

        // Must come after the screen and bottom area are set up, since the fit under test happens
        // inside this call.
        Ref<SafeAreaAdjuster> adjuster = MakePanel(c.flags);
        const Engine::Rect area = adjuster->SafeArea();
        EXPECT_NEAR(c.area.x, area.x, kTolerance) << c.what;
        EXPECT_NEAR(c.area.y, area.y, kTolerance) << c.what;
        EXPECT_NEAR(c.area.width, area.width, kTolerance) << c.what;
        EXPECT_NEAR(c.area.height, area.height, kTolerance) << c.what;
        Ref<Engine::RectTransform> panel = Panel(adjuster);
        ExpectNear(c.anchorMin, panel->AnchorMin(), c.what);
        ExpectNear(c.anchorMax, panel->AnchorMax(), c.what);
        ExpectNear(c.scale, {panel->LocalScale().x, panel->LocalScale().y}, c.what);
        EXPECT_EQ(1.0f, panel->LocalScale().z) << c.what;
        // Sizes are in pixels rather than shares, hence the wider tolerance. In the auto scale
        // case they are about 102.86 and 180.95.
        EXPECT_NEAR(c.sizeDelta.x, panel->SizeDelta().x, 1e-2f) << c.what;
        EXPECT_NEAR(c.sizeDelta.y, panel->SizeDelta().y, 1e-2f) << c.what;
    }
}

TEST_F(ScreenManagementSafeAreaAdjusterTest, TheExampleSafeAreaComesOutExactlyFromSetSafeArea) {
    Engine::Screen::SetResolution(1080, 2100);
    Engine::Screen::SetSafeArea({0, 0, 1080, 2000});
    Ref<SafeAreaAdjuster> adjuster = MakePanel();
    // The call only computes and returns an area; it leaves the panel and the stored area as they
    // were. The lift is 0.05 times 2000, so the comparison can be exact.
    EXPECT_EQ((Engine::Rect{0, 100, 1080, 1900}), adjuster->SetSafeArea(0.05f));
    EXPECT_EQ((Engine::Vector2Int{1080, 2100}), adjuster->ScreenSize());
}

TEST_F(ScreenManagementSafeAreaAdjusterTest, TheBannerStripComingAndGoingMovesThePanelUpAndBack) {
    Engine::Screen::SetResolution(1080, 2340);
    Ref<SafeAreaAdjuster> adjuster = MakePanel();
    Ref<Engine::RectTransform> panel = Panel(adjuster);
    ExpectNear({0.0f, 0.0f}, panel->AnchorMin(), "before");
    ExpectNear({1.0f, 1.0f}, panel->AnchorMax(), "before");

    // The adjuster is already awake, so this fit comes through its listener and not from Awake.
    BottomArea::SimulateActivationForTests(0.069f, 0.069f);
    ExpectNear({0.0f, 0.069f}, panel->AnchorMin(), "banner shown");
    ExpectNear({1.0f, 1.0f}, panel->AnchorMax(), "banner shown");
    // 0.069 of 2340 pixels: the panel's bottom edge sits on the strip's top.
    EXPECT_NEAR(0.069f * 2340.0f, panel->GetWorldCorners()[0].y, 1e-2f);

    // The anchors must return to exactly where they began, which shows that the lift is worked out
    // afresh and not taken off the previous area.
    BottomArea::SimulateDeactivationForTests();
    ExpectNear({0.0f, 0.0f}, panel->AnchorMin(), "banner gone");
    ExpectNear({1.0f, 1.0f}, panel->AnchorMax(), "banner gone");
}

TEST_F(ScreenManagementSafeAreaAdjusterTest, ABannerDisabledPanelIgnoresTheStrip) {
    Engine::Screen::SetResolution(1080, 2340);
    Ref<SafeAreaAdjuster> adjuster = MakePanel({.bannerAreaDisabled = true});
    // The adjuster still listens and refits here, but Apply skips the lift, so the bottom anchor
    // stays at 0.
    BottomArea::SimulateActivationForTests(0.069f, 0.069f);
    ExpectNear({0.0f, 0.0f}, Panel(adjuster)->AnchorMin(), "banner shown");
}

TEST_F(ScreenManagementSafeAreaAdjusterTest, ADestroyedAdjusterGetsNoLaterCall) {
    Engine::Screen::SetResolution(1080, 2340);
    // Two adjusters listen at once, so the test also shows that removing one leaves the other's
    // listener in place.
    Ref<SafeAreaAdjuster> kept = MakePanel();
    Ref<SafeAreaAdjuster> gone = MakePanel();
    Ref<Engine::RectTransform> goneRect = Panel(gone);
    // Destroys the component alone, not its object, and its OnDestroy takes the listener off.
    Engine::Object::DestroyImmediate(gone);
    ASSERT_FALSE(gone);
    // The panel stays; only its adjuster went.
    goneRect->SetAnchorMin({0.25f, 0.25f});

    BottomArea::SimulateActivationForTests(0.069f, 0.069f);
    // 0.25 is a value no fit here would produce: a refit would have written 0 and 0.069.
    EXPECT_EQ((Vector2{0.25f, 0.25f}), goneRect->AnchorMin());
    ExpectNear({0.0f, 0.069f}, Panel(kept)->AnchorMin(), "the live one still follows");
    // A call into a destroyed adjuster would fail and be logged as a broken method.
    for (const std::string& line : _console.ErrorLines()) ADD_FAILURE() << line;
}

TEST_F(ScreenManagementSafeAreaAdjusterTest, BeforeItWakesADisplayWithoutAreaLeavesThePanelAlone) {
    Engine::Screen::SetResolution(1080, 2100);
    Engine::Screen::SetSafeArea({0, 0, 1080, 2000});
    // Left asleep, so Awake never ran: the adjuster has no stored display size and no listener.
    Ref<SafeAreaAdjuster> adjuster = MakePanel({}, false);
    // Not created yet: no display size was read, so there is nothing to take shares of.
    adjuster->Apply(0.05f);
    Ref<Engine::RectTransform> panel = Panel(adjuster);
    // These are the anchors MakePanel set; Apply returned before touching them.
    EXPECT_EQ((Vector2{0.0f, 0.0f}), panel->AnchorMin());
    EXPECT_EQ((Vector2{1.0f, 1.0f}), panel->AnchorMax());
    // The stored area is still the default one, because the size check comes before the area is
    // read.
    EXPECT_EQ((Engine::Rect{}), adjuster->SafeArea());
    for (const std::string& line : _console.ErrorLines()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace ScreenManagement
