// The bottom strip as a player sees it under the game: a phone banner's strip on its red background, then
// the soft and the hard penalty skin in its place, drawn headless at 1080x1920 into
// screenshots/bottom_area.png, penalty_soft.png and penalty_hard.png beside the test program for a person
// to look at. The strip must sit on the bottom edge, and the skins' cards and texts inside it, whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "sdk/ads/BottomArea.h"
#include "sdk/ads/BottomAreaTemplates.h"
#include "sdk/ads/BottomAreaTestScene.h"
#include "sdk/ads/PenaltyManager.h"
#include "sdk/core/UIElements.h"

namespace Zorv::Ostrel::Monetization {
namespace {

using Engine::GameObject;
using Engine::Ref;

// 1080 / 320 * 48 screen pixels on a 1080-wide phone.
constexpr int kStripPixels = 162;

class BottomAreaScreenshot : public Testing::BottomAreaTestScene {
protected:
    // The game's background on a canvas below the SDK's.
    static void BuildGameBackground() {
        Ref<GameObject> canvas = GameObject::Create("GameCanvas");
        Ref<Engine::RectTransform> rect = canvas->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({1.0f, 1.0f});
        canvas->AddComponent<Engine::Canvas>()->SetRenderMode(Engine::RenderMode::ScreenSpaceOverlay);
        Ref<GameObject> background = GameObject::Create("Background", &canvas->GetTransform());
        Ref<Engine::RectTransform> backgroundRect = background->AddComponent<Engine::RectTransform>();
        backgroundRect->SetAnchorMin({0.0f, 0.0f});
        backgroundRect->SetAnchorMax({1.0f, 1.0f});
        backgroundRect->SetSizeDelta({0.0f, 0.0f});
        background->AddComponent<Engine::Image>()->SetSprite(Engine::Resources::LoadSprite("ui/background"));
    }

    static Ref<GameObject> Strip() {
        for (Engine::Transform* child : Core::Internal::UIElements::CanvasTransform()->Children()) {
            if (child->GetGameObject().Name() == Internal::BottomAreaTemplates::SAFE_AREA_TEMPLATE)
                return Ref<GameObject>(&child->GetGameObject());
        }
        return nullptr;
    }

    // Every shown rect of the strip with a picture or a text lies inside the strip's banner part of
    // `stripPixels`, and every text is whole: at its full size on a phone, or (`mayShrink`) fitted by
    // the best fit above its smallest size.
    static void ExpectInsideTheStrip(const GameObject& strip, const std::string& what, float stripPixels,
                                     bool mayShrink) {
        const float width = static_cast<float>(Engine::Screen::Width());
        std::vector<const GameObject*> pending{&strip};
        int texts = 0;
        while (!pending.empty()) {
            const GameObject* object = pending.back();
            pending.pop_back();
            if (!object->IsActiveInHierarchy()) continue;
            for (Engine::Transform* child : object->GetTransform().Children())
                pending.push_back(&child->GetGameObject());
            Ref<Engine::Text> text = object->GetComponent<Engine::Text>();
            Ref<Engine::RectTransform> rect = object->GetComponent<Engine::RectTransform>();
            if (text) {
                ++texts;
                EXPECT_FALSE(text->GetText().empty()) << what << ": " << object->Name();
                if (mayShrink) {
                    // The best fit found a size at which the text fits.
                    EXPECT_GT(text->AppliedFontSize(), static_cast<float>(text->ResizeTextMinSize()))
                        << what << ": " << object->Name();
                } else {
                    EXPECT_FLOAT_EQ(text->AppliedFontSize(), text->FontSize())
                        << what << ": " << object->Name();
                    EXPECT_LE(text->PreferredHeight(), rect->Rect().height) << what << ": " << object->Name();
                }
            }
            if (!rect || !(object->GetComponent<Engine::Image>() || text)) continue;
            for (const auto& corner : rect->GetWorldCorners()) {
                EXPECT_GE(corner.x, -0.5f) << what << ": " << object->Name();
                EXPECT_LE(corner.x, width + 0.5f) << what << ": " << object->Name();
                EXPECT_GE(corner.y, -0.5f) << what << ": " << object->Name();
                EXPECT_LE(corner.y, stripPixels + 0.5f) << what << ": " << object->Name();
            }
        }
        EXPECT_EQ(1, texts) << what;
    }

    // The drawn screen's pixel, counted from the bottom-left corner.
    static Engine::Color32 PixelAt(int x, int yFromBottom) {
        const std::shared_ptr<Engine::Texture2D> picture =
            Engine::ScreenCapture::CaptureScreenshotAsTexture();
        if (!picture) return {};
        return picture->GetPixel(x, yFromBottom);
    }
    static bool IsRed(Engine::Color32 pixel) { return pixel.r > 240 && pixel.g < 16 && pixel.b < 16; }
};

TEST_F(BottomAreaScreenshot, ThePhoneStripAndBothPenaltySkinsAtTheBottomEdge) {
    using Tools::Penalty;
    using Tools::PenaltyManager;
    Engine::Screen::SetResolution(1080, 1920);
    BuildGameBackground();
    SetBannerSettings(R"({"background":{"color":"#FF0000FF","soft_penalty":true,"hard_penalty":true}})");
    BottomArea area;
    area.Activate({320, 48});
    area.SetBannerArea(true, 320, 48);
    ASSERT_TRUE(Strip());

    Shot("bottom_area");
    // A red strip of the banner's height on the bottom edge, the game above it.
    EXPECT_TRUE(IsRed(PixelAt(540, 0)));
    EXPECT_TRUE(IsRed(PixelAt(540, kStripPixels - 2)));
    EXPECT_FALSE(IsRed(PixelAt(540, kStripPixels + 2)));
    EXPECT_NEAR(kStripPixels / 1920.0f, BottomArea::RelativeSafeHeight(), 1e-6f);

    const struct {
        Penalty status;
        const char* shot;
        Engine::Color32 card;
    } skins[] = {
        {Penalty::Yellow, "penalty_soft", {255, 255, 255, 255}},
        {Penalty::Red, "penalty_hard", {0x7B, 0x4D, 0xFF, 255}},
    };
    for (const auto& skin : skins) {
        SCOPED_TRACE(skin.shot);
        PenaltyManager::ForcePenaltyStatus(skin.status);
        Shot(skin.shot);
        ExpectInsideTheStrip(*Strip(), skin.shot, kStripPixels, false);
        // The card covers the banner between the margins; the banner's red shows only round it.
        const Engine::Color32 face = PixelAt(170, kStripPixels / 2);
        EXPECT_NEAR(skin.card.r, face.r, 3);
        EXPECT_NEAR(skin.card.g, face.g, 3);
        EXPECT_NEAR(skin.card.b, face.b, 3);
        EXPECT_TRUE(IsRed(PixelAt(4, kStripPixels / 2)));
        EXPECT_FALSE(IsRed(PixelAt(540, kStripPixels + 2)));
    }
    EXPECT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines().front();
}

// The lower tablet strip (728x90 stretched to 1536 pixels) keeps both skins whole, above the inset.
TEST_F(BottomAreaScreenshot, TheTabletStripKeepsBothSkinsWhole) {
    using Tools::Penalty;
    using Tools::PenaltyManager;
    Engine::Screen::SetResolution(1536, 2048);
    Engine::Screen::SetSafeAreaInsets({0, 0, 0, 40});
    BuildGameBackground();
    SetBannerSettings(R"({"background":{"color":"#FF0000FF","soft_penalty":true,"hard_penalty":true}})");
    BottomArea area;
    area.Activate({728, 90});
    area.SetBannerArea(true, 728, 90);
    const float stripPixels = 1536.0f / 728.0f * 90.0f + 40.0f;
    for (const Penalty status : {Penalty::Yellow, Penalty::Black}) {
        SCOPED_TRACE(static_cast<int>(status));
        PenaltyManager::ForcePenaltyStatus(status);
        Frames(2);
        ExpectInsideTheStrip(*Strip(), "tablet", stripPixels, true);
    }
    EXPECT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines().front();
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
