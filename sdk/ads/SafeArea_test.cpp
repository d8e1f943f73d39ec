/*
 * Lays out rectangles under an overlay canvas and checks strip heights, relative shares, skin
 * choice and the close button against numbers worked out by hand. The sizing tests set the screen
 * first, add the component to the strip from BottomStrip, call Init and then SetSize, and measure
 * world corners. BannerAreaTest reuses that strip for an area whose share survives a collapse,
 * where SafeArea's drops to 0. Screen size and insets are set through static calls, so a test sets
 * what it needs itself.
 */
#include "sdk/ads/SafeArea.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/Action.h"
#include "sdk/ads/BannerArea.h"
#include "sdk/ads/PenaltyTestScene.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Monetization::Internal {
namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Ref;

class SafeAreaTest : public Tools::Testing::PenaltyTestScene {
protected:
    // A canvas at scale 1 with a full-width rectangle anchored to the bottom edge.
    Ref<RectTransform> BottomStrip() {
        Ref<GameObject> canvas = GameObject::Create("Canvas");
        Ref<RectTransform> canvasRect = canvas->AddComponent<RectTransform>();
        canvasRect->SetAnchorMin({0, 0});
        canvasRect->SetAnchorMax({1, 1});
        canvas->AddComponent<Engine::Canvas>()->SetRenderMode(Engine::RenderMode::ScreenSpaceOverlay);
        Ref<GameObject> strip = GameObject::Create("Strip", &canvas->GetTransform());
        Ref<RectTransform> rect = strip->AddComponent<RectTransform>();
        rect->SetAnchorMin({0, 0});
        // Both vertical anchors sit on the bottom edge, so the offsets set by the sizing are the
        // whole height; across, the anchors span the full width.
        rect->SetAnchorMax({1, 0});
        rect->SetPivot({0.5f, 0.0f});
        // A stray scale from the template is undone by the sizing.
        strip->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
        return rect;
    }

    // World units equal screen pixels on this canvas, so the result compares directly with the
    // pixel figures in the tests.
    static float Height(const RectTransform& rect) {
        const auto corners = rect.GetWorldCorners();
        return corners[1].y - corners[0].y;
    }
};

TEST_F(SafeAreaTest, APhoneBannerTakesItsShareWithTheInsetOnlyInTheHeight) {
    Engine::Screen::SetResolution(1080, 2340);
    // Last comes the bottom inset; the strip must reach 162 + 63 = 225 while the share stays at
    // 162 / 2340.
    Engine::Screen::SetSafeAreaInsets({0, 0, 0, 63});
    Ref<RectTransform> rect = BottomStrip();
    Ref<SafeArea> area = rect->GetGameObject().AddComponent<SafeArea>();
    area->Init();

    area->SetSize({320, 48});
    // 1080 / 320 * 48 = 162 pixels of 2340; the inset grows the strip but not its share.
    EXPECT_NEAR(162.0f / 2340.0f, area->RelativeHeight(), 1e-6f);
    EXPECT_NEAR(0.0692f, area->RelativeHeight(), 1e-4f);
    EXPECT_FLOAT_EQ(162.0f + 63.0f, Height(*rect));
    EXPECT_FLOAT_EQ(1.0f, rect->GetGameObject().GetTransform().LocalScale().y);

    // Collapsing leaves only the inset.
    area->SetSize({0, 0});
    EXPECT_FLOAT_EQ(0.0f, area->RelativeHeight());
    EXPECT_FLOAT_EQ(63.0f, Height(*rect));
}

// 1080 / 0 * 48 is infinite, and since 48 is not 0 the size is not taken for the (0, 0) collapse;
// the finite check in Sizing::Apply closes the strip. No inset is set here, so closed means 0
// rather than the 63 left in the test above.
TEST_F(SafeAreaTest, AZeroWidthBannerClosesTheStripInsteadOfAnInfiniteHeight) {
    Engine::Screen::SetResolution(1080, 2340);
    Ref<RectTransform> rect = BottomStrip();
    Ref<SafeArea> area = rect->GetGameObject().AddComponent<SafeArea>();
    area->Init();
    area->SetSize({0, 48});
    EXPECT_FLOAT_EQ(0.0f, area->RelativeHeight());
    EXPECT_FLOAT_EQ(0.0f, Height(*rect));
}

TEST_F(SafeAreaTest, TheSkinFollowsThePenaltyLevelWithinWhatTheSettingsAllow) {
    using Tools::Penalty;
    enum Shown { None, Soft, Hard };
    struct Case {
        bool soft, hard;
        Penalty status;
        Shown shown;
    };
    // The first two columns are what the settings allow, soft then hard. Red without the hard skin
    // falls back to the soft one, but Yellow without the soft skin shows nothing: the hard skin
    // never stands in for it. The cast 9 matches no level ChangeSkin tests for and so gets no
    // skin.
    const Case cases[] = {
        {true, true, Penalty::Black, Hard},          {true, true, Penalty::Red, Hard},
        {true, false, Penalty::Red, Soft},           {false, false, Penalty::Black, None},
        {false, true, Penalty::Yellow, None},        {true, true, Penalty::Yellow, Soft},
        {true, true, Penalty::Green, None},          {true, true, Penalty::None, None},
        {true, true, static_cast<Penalty>(9), None},
    };
    Engine::Screen::SetResolution(1080, 2340);
    Ref<RectTransform> rect = BottomStrip();
    Ref<SafeArea> area = rect->GetGameObject().AddComponent<SafeArea>();
    // Nothing to switch yet.
    area->ChangeSkin(Penalty::Black);
    Ref<GameObject> skinObject = GameObject::Create("Skin", &rect->GetGameObject().GetTransform());
    Ref<Tools::Internal::PenaltySkin> skin = skinObject->AddComponent<Tools::Internal::PenaltySkin>();
    skin->_softBanner = GameObject::Create("Soft", &skinObject->GetTransform());
    skin->_hardBanner = GameObject::Create("Hard", &skinObject->GetTransform());
    area->_penaltySkin = skin;
    // One skin serves all the rows in order, so they also check the switch between states: from
    // row two to row three the hard banner has to go off as the soft one comes on.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.soft << c.hard << static_cast<int>(c.status));
        // Set directly, since this test does not call Init and so reads no banner settings.
        area->_softPenaltyActive = c.soft;
        area->_hardPenaltyActive = c.hard;
        area->ChangeSkin(c.status);
        EXPECT_EQ(c.shown != None, skinObject->IsActiveSelf());
        if (c.shown == None) continue;
        EXPECT_EQ(c.shown == Soft, skin->_softBanner->IsActiveSelf());
        EXPECT_EQ(c.shown == Hard, skin->_hardBanner->IsActiveSelf());
    }
}

// The banner's own area, sized the same way inside the strip.
class BannerAreaTest : public SafeAreaTest {};

TEST_F(BannerAreaTest, KeepsItsShareWhenItCollapses) {
    Engine::Screen::SetResolution(1080, 2340);
    Ref<RectTransform> rect = BottomStrip();
    Ref<BannerArea> area = rect->GetGameObject().AddComponent<BannerArea>();
    area->Init();
    area->SetSize({320, 48});
    EXPECT_NEAR(162.0f / 2340.0f, area->RelativeHeight(), 1e-6f);
    EXPECT_FLOAT_EQ(162.0f, Height(*rect));

    // 1e-45f becomes the smallest positive float: it is not equal to 0, yet gives a strip of no
    // height, so a test for exact zero alone would let it overwrite the kept share.
    for (const float tiny : {0.0f, 1e-45f}) {
        area->SetSize({320, tiny});
        EXPECT_FLOAT_EQ(0.0f, Height(*rect));
        EXPECT_NEAR(162.0f / 2340.0f, area->RelativeHeight(), 1e-6f);
    }
}

TEST_F(BannerAreaTest, BackgroundColourTextsAndTheTransparentFallback) {
    struct Case {
        const char* text;
        float r, g, b, a;
    };
    // Alpha comes last and may be left out: 80 in hex is 128, giving 128 / 255 = 0.502, while six
    // digits mean opaque. Text that is no colour, or has a digit outside hex, gives full
    // transparency instead of an error.
    const Case cases[] = {
        {"#FF000080", 1.0f, 0.0f, 0.0f, 128.0f / 255.0f},
        {"#00000000", 0.0f, 0.0f, 0.0f, 0.0f},
        {"#00FF00", 0.0f, 1.0f, 0.0f, 1.0f},
        {"not a colour", 0.0f, 0.0f, 0.0f, 0.0f},
        {"#GG0000", 0.0f, 0.0f, 0.0f, 0.0f},
        {"", 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Engine::Color colour = BannerArea::BackgroundColor(c.text);
        EXPECT_NEAR(c.r, colour.r, 1e-3f);
        EXPECT_NEAR(c.g, colour.g, 1e-3f);
        EXPECT_NEAR(c.b, colour.b, 1e-3f);
        EXPECT_NEAR(c.a, colour.a, 1e-3f);
    }
    EXPECT_NEAR(0.502f, BannerArea::BackgroundColor("#FF000080").a, 1e-3f);
}

TEST_F(BannerAreaTest, TheCloseButtonShowsWhileListenersAreThereAndEachHearsAClick) {
    Engine::Screen::SetResolution(1080, 2340);
    Core::Log::SetLogRate(Core::LogLevel::Error);
    Ref<RectTransform> rect = BottomStrip();
    Ref<BannerArea> area = rect->GetGameObject().AddComponent<BannerArea>();
    Ref<GameObject> closeObject = GameObject::Create("Close", &rect->GetGameObject().GetTransform());
    closeObject->AddComponent<RectTransform>();
    Ref<Engine::UiButton> close = closeObject->AddComponent<Engine::UiButton>();
    closeObject->SetActive(false);
    area->_closeButton = close;

    std::vector<int> heard;
    const System::Action<> first([&] { heard.push_back(1); });
    // The name given here is the one the log line below must carry, and its place between the
    // other two shows whether a throw cuts off those after it.
    const System::Action<> broken([] { throw std::runtime_error("listener fault"); }, "Leave");
    const System::Action<> second([&] { heard.push_back(2); });
    // Registered before the start-up: the button shows then.
    area->AddCloseButtonListener(first);
    area->Init();
    EXPECT_TRUE(closeObject->IsActiveSelf());
    area->AddCloseButtonListener(broken);
    area->AddCloseButtonListener(second);

    close->OnClick().Invoke();
    EXPECT_EQ((std::vector<int>{1, 2}), heard);
    std::vector<std::string> brokenLines;
    for (const std::string& line : _console.ErrorLines()) {
        if (line.find("OSTREL/DATA: Leave method is broken: ") == 0) brokenLines.push_back(line);
    }
    ASSERT_EQ(1u, brokenLines.size()) << ::testing::PrintToString(_console.ErrorLines());
    EXPECT_NE(std::string::npos, brokenLines[0].find("listener fault"));

    area->RemoveCloseButtonListener(broken);
    area->RemoveCloseButtonListener(first);
    EXPECT_TRUE(closeObject->IsActiveSelf());
    area->RemoveCloseButtonListener(second);
    EXPECT_FALSE(closeObject->IsActiveSelf());
    // Taking out an absent listener leaves it hidden.
    area->RemoveCloseButtonListener(second);
    EXPECT_FALSE(closeObject->IsActiveSelf());
    heard.clear();
    // Fired by hand although the button is hidden, so silence means the listeners are gone.
    close->OnClick().Invoke();
    EXPECT_TRUE(heard.empty());
}

TEST_F(BannerAreaTest, WithoutACloseButtonListenersAreStillKept) {
    Engine::Screen::SetResolution(1080, 2340);
    Ref<RectTransform> rect = BottomStrip();
    Ref<BannerArea> area = rect->GetGameObject().AddComponent<BannerArea>();
    area->Init();
    int heard = 0;
    const System::Action<> listener([&] { ++heard; });
    area->AddCloseButtonListener(listener);
    // Called directly, as there is no button to click; the second call, after the removal, must
    // not count, so the total stays 1.
    area->OnCloseButtonClicked();
    area->RemoveCloseButtonListener(listener);
    area->OnCloseButtonClicked();
    EXPECT_EQ(1, heard);
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal
