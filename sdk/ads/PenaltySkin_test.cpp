// The penalty skin's switching, and both skins drawn headless at the bottom of a 1080x1920 screen into
// screenshots/penalty_soft_preview.png and penalty_hard_preview.png beside the test program, for a person
// to look at; their cards and texts must lie inside the screen with no text shrunk.
#include "sdk/ads/PenaltySkin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "sdk/ads/NoConnectionHardBanner.h"
#include "sdk/ads/PenaltyTestScene.h"
#include "sdk/data/InternalLocalization.h"

namespace Zorv::Ostrel::Tools::Internal {
namespace {

namespace fs = std::filesystem;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Ref;

// The strip's layout in canvas units of a 375-wide screen.
constexpr float kStripHeight = 72.0f;
// The gap in canvas units: in full at the card's sides, left of the icon and between icon and
// label, halved above and below the card.
constexpr float kCardInset = 8.0f;
constexpr float kIconSide = 48.0f;

// Adds a child under `parent` and places it by its anchors, which are fractions of the parent's
// rect, and its offsets, which are canvas units from those anchors. A rect whose anchors differ
// stretches with its parent, and there a negative offsetMax pulls the right and top edges inward.
Ref<RectTransform> AddRect(GameObject& parent, const std::string& name, Engine::Vector2 anchorMin,
                           Engine::Vector2 anchorMax, Engine::Vector2 offsetMin, Engine::Vector2 offsetMax) {
    Ref<GameObject> object = GameObject::Create(name, &parent.GetTransform());
    Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetOffsetMin(offsetMin);
    rect->SetOffsetMax(offsetMax);
    return rect;
}

// One banner of the skin: a Theme card across the strip with a picture at the left and the SDK text
// `key` beside it.
Ref<GameObject> AddBanner(GameObject& skin, const std::string& name, std::string_view face,
                          std::string_view ink, const std::string& key, const std::string& picture) {
    // Held for the whole function, so both colours and the text style come from the same theme.
    const std::shared_ptr<const Theme> theme = Theme::Current();
    // Stretched over the skin less the insets: in a 375 by 72 strip the card is 375 - 16 = 359
    // wide and 72 - 8 = 64 high.
    Ref<RectTransform> card =
        AddRect(skin, name, {0, 0}, {1, 1}, {kCardInset, kCardInset / 2}, {-kCardInset, -kCardInset / 2});
    Ref<Engine::Image> faceImage = card->GetGameObject().AddComponent<Engine::Image>();
    faceImage->SetSprite(Engine::Resources::LoadSprite("ui/card"));
    faceImage->SetType(Engine::ImageType::Sliced);
    faceImage->SetColor(theme->PaletteColor(face));

    // Both anchors sit at the middle of the card's left edge, so the size comes from the offsets
    // alone: x from 8 to 56 and y from -24 to 24, a 48 square with 8 units free above and below in
    // the 64-high card.
    Ref<RectTransform> icon = AddRect(card->GetGameObject(), "Icon", {0, 0.5f}, {0, 0.5f},
                                      {kCardInset, -kIconSide / 2}, {kCardInset + kIconSide, kIconSide / 2});
    Ref<Engine::Image> iconImage = icon->GetGameObject().AddComponent<Engine::Image>();
    iconImage->SetSprite(Engine::Resources::LoadSprite(picture));
    iconImage->SetPreserveAspect(true);

    // Starts at 2 * 8 + 48 = 64, which is 8 units past the icon's right edge at 56, and ends 12
    // short of the card's right edge. That leaves 359 - 64 - 12 = 283 units for the text.
    Ref<RectTransform> label =
        AddRect(card->GetGameObject(), "Label", {0, 0}, {1, 1}, {2 * kCardInset + kIconSide, 4}, {-12, -4});
    Ref<Engine::Text> text = label->GetGameObject().AddComponent<Engine::Text>();
    const Theme::TextStyle style = theme->Text("body");
    text->SetFontSize(style.size);
    text->SetFontStyle(Engine::FontStyle::Bold);
    text->SetColor(theme->PaletteColor(ink));
    text->SetAlignment(Engine::TextAnchor::MiddleLeft);
    // Text wider than the label breaks into lines, and lines that don't fit its height are dropped
    // instead of running out of the card.
    text->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    text->SetVerticalOverflow(Engine::VerticalWrapMode::Truncate);
    text->SetText(InternalLocalization::GetText(key));
    // The card's children are the icon first and the label second; BuildSkin takes the first child
    // for the picture, so keep this order.
    return Ref<GameObject>(&card->GetGameObject());
}

// BuildSkin makes the whole hierarchy anew for each test and leaves its root in _canvas, where the
// drawing test starts its check of the shown rects.
class PenaltySkinTest : public Testing::PenaltyTestScene {
protected:
    // A strip along the bottom edge holding the skin, as the safe area holds it.
    Ref<PenaltySkin> BuildSkin() {
        Ref<GameObject> canvas = GameObject::Create("Canvas");
        Ref<RectTransform> canvasRect = canvas->AddComponent<RectTransform>();
        canvasRect->SetAnchorMin({0, 0});
        canvasRect->SetAnchorMax({1, 1});
        canvas->AddComponent<Engine::Canvas>()->SetRenderMode(Engine::RenderMode::ScreenSpaceOverlay);
        Ref<Engine::CanvasScaler> scaler = canvas->AddComponent<Engine::CanvasScaler>();
        scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({375.0f, 667.0f});
        scaler->SetScreenMatch(Engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
        // Zero matches the width alone: on a 1080-wide screen one canvas unit is 1080 / 375 = 2.88
        // pixels, whatever the height.
        scaler->SetMatchWidthOrHeight(0.0f);
        _canvas = canvas;

        Ref<GameObject> background = GameObject::Create("Background", &canvas->GetTransform());
        Ref<RectTransform> backgroundRect = background->AddComponent<RectTransform>();
        backgroundRect->SetAnchorMin({0, 0});
        backgroundRect->SetAnchorMax({1, 1});
        // With the anchors at opposite corners, a zero size delta makes the background exactly as
        // large as the canvas.
        backgroundRect->SetSizeDelta({0, 0});
        background->AddComponent<Engine::Image>()->SetSprite(Engine::Resources::LoadSprite("ui/background"));

        // The anchors span the width at height 0, so the height comes from the offsets only: 72
        // units, about 207 pixels on a 1080-wide screen.
        Ref<RectTransform> strip = AddRect(*canvas, "Strip", {0, 0}, {1, 0}, {0, 0}, {0, kStripHeight});
        // Anchored to the bottom edge: the pivot set first, so the offsets keep the strip there.
        strip->SetPivot({0.5f, 0.0f});
        strip->SetOffsetMin({0, 0});
        strip->SetOffsetMax({0, kStripHeight});
        Ref<RectTransform> skinRect =
            AddRect(strip->GetGameObject(), "PenaltySkin", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        Ref<PenaltySkin> skin = skinRect->GetGameObject().AddComponent<PenaltySkin>();
        skin->_softBanner = AddBanner(skinRect->GetGameObject(), "SoftBanner", "card", "ink", "penalty_soft",
                                      "penalty/hard_0");
        skin->_hardBanner = AddBanner(skinRect->GetGameObject(), "HardBanner", "accent", "accentText",
                                      "penalty_hard", "penalty/hard_0");
        // The hard banner's picture cycles through the generated frames.
        Engine::Transform& iconTransform = *skin->_hardBanner->GetTransform().Children().front();
        Ref<NoConnectionHardBanner> cycle = skin->_hardBanner->AddComponent<NoConnectionHardBanner>();
        cycle->_bannerImage = iconTransform.GetGameObject().GetComponent<Engine::Image>();
        // Kept in number order, since the restart test compares the shown sprite with entries 2
        // and 0.
        for (int i = 0; i < 3; ++i) {
            cycle->_hardBannerImages.push_back(
                Engine::Resources::LoadSprite("penalty/hard_" + std::to_string(i)));
        }
        // Hides only the skin's object. Neither banner has been switched off by now, so the first
        // Activate call has to turn the other one off itself.
        skin->DeactivateAll();
        return skin;
    }

    // Every shown rect with a picture or a text lies inside the screen, and no text was cut or shrunk.
    static void ExpectInsideTheScreen(const GameObject& root, const std::string& what) {
        const float width = static_cast<float>(Engine::Screen::Width());
        const float height = static_cast<float>(Engine::Screen::Height());
        // A depth-first walk with its own stack, starting at the root.
        std::vector<const GameObject*> pending{&root};
        while (!pending.empty()) {
            const GameObject* object = pending.back();
            pending.pop_back();
            // Skipped before its children are pushed, so a hidden banner's whole subtree goes
            // unchecked. The banner to be checked must therefore be shown before the call.
            if (!object->IsActiveInHierarchy()) continue;
            for (Engine::Transform* child : object->GetTransform().Children())
                pending.push_back(&child->GetGameObject());
            Ref<Engine::Text> text = object->GetComponent<Engine::Text>();
            if (text) {
                EXPECT_FALSE(text->GetText().empty()) << what << ": " << object->Name();
                // The applied size is the one the text is drawn with; it falls below the set size
                // when the text was shrunk to fit.
                EXPECT_FLOAT_EQ(text->AppliedFontSize(), text->FontSize()) << what << ": " << object->Name();
            }
            Ref<RectTransform> rect = object->GetComponent<RectTransform>();
            // Rects that only hold others, such as the strip and the skin, draw nothing and are
            // passed over.
            if (!rect || !(object->GetComponent<Engine::Image>() || text)) continue;
            // Corners are compared in screen pixels, with half a pixel allowed for float rounding:
            // the background's right edge should be at 375 * 2.88 = 1080, exactly the screen's
            // width.
            for (const auto& corner : rect->GetWorldCorners()) {
                EXPECT_GE(corner.x, -0.5f) << what << ": " << object->Name();
                EXPECT_LE(corner.x, width + 0.5f) << what << ": " << object->Name();
                EXPECT_GE(corner.y, -0.5f) << what << ": " << object->Name();
                EXPECT_LE(corner.y, height + 0.5f) << what << ": " << object->Name();
            }
        }
    }

    // Empty until BuildSkin has run.
    Ref<GameObject> _canvas;
};

TEST_F(PenaltySkinTest, ShowsOneBannerAtATimeOrHidesTheSkin) {
    Ref<PenaltySkin> skin = BuildSkin();
    // The steps run in order on one skin, so each row also depends on the rows before it. The
    // repeated hard step shows that a second call changes nothing, and the two DeactivateAll rows
    // that the banners keep their own flags while the skin is hidden.
    const struct {
        void (PenaltySkin::*action)();
        bool skinShown;
        bool soft;
        bool hard;
    } steps[] = {
        {&PenaltySkin::ActivateSoftBanner, true, true, false},
        {&PenaltySkin::ActivateHardBanner, true, false, true},
        {&PenaltySkin::ActivateHardBanner, true, false, true},
        {&PenaltySkin::DeactivateAll, false, false, true},
        {&PenaltySkin::ActivateSoftBanner, true, true, false},
        {&PenaltySkin::DeactivateAll, false, true, false},
    };
    // The row's index, printed with a failure to tell which step broke.
    int at = 0;
    for (const auto& step : steps) {
        ((*skin).*step.action)();
        EXPECT_EQ(skin->GetGameObject().IsActiveSelf(), step.skinShown) << at;
        // IsActiveSelf reads the object's own flag, which stays true for the last chosen banner
        // even under a hidden skin.
        EXPECT_EQ(skin->_softBanner->IsActiveSelf(), step.soft) << at;
        EXPECT_EQ(skin->_hardBanner->IsActiveSelf(), step.hard) << at;
        ++at;
    }
}

TEST_F(PenaltySkinTest, TheHardBannersPicturesStartAgainEachTimeItShows) {
    Ref<PenaltySkin> skin = BuildSkin();
    Ref<NoConnectionHardBanner> cycle = skin->_hardBanner->GetComponent<NoConnectionHardBanner>();
    skin->ActivateHardBanner();
    // These 128 frames bring the cycle to its last picture. Were it on picture 0 here, the check
    // at the end could not tell a restart from no change.
    Frames(64 * 2);
    EXPECT_EQ(cycle->_bannerImage->GetSprite(), cycle->_hardBannerImages[2]);
    // Showing the soft banner switches the hard one off, so the next call really turns it on
    // again; a second ActivateHardBanner alone would find it already on.
    skin->ActivateSoftBanner();
    skin->ActivateHardBanner();
    // No frame runs after the switch, so the first picture must be set by the activation itself.
    EXPECT_EQ(cycle->_bannerImage->GetSprite(), cycle->_hardBannerImages[0]);
}

TEST_F(PenaltySkinTest, BothSkinsDrawnAtTheBottomOfThePhoneScreen) {
    // Set before the canvas is built, so the scaler and the bounds check both work with 1080 by
    // 1920.
    Engine::Screen::SetResolution(1080, 1920);
    Ref<PenaltySkin> skin = BuildSkin();
    Frames(1);
    skin->ActivateSoftBanner();
    Shot("penalty_soft_preview");
    ExpectInsideTheScreen(*_canvas, "soft");
    skin->ActivateHardBanner();
    Shot("penalty_hard_preview");
    ExpectInsideTheScreen(*_canvas, "hard");
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines().front();
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools::Internal
