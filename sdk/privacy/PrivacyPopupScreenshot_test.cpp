// The default privacy popups and the consent platform's preferences as a player sees them over the game,
// drawn headless into PNGs beside the test program (screenshots/gdpr_page0.png ... privacy_notice.png,
// cmp_preferences.png, and the same at 540x960) for a person to look at; every card and text of the
// popups must lie inside the screen at both sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "sdk/privacy/DefaultGdprPopup.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/PrivacyNoticeManager.h"
#include "sdk/privacy/PrivacyTestScene.h"
#include "sdks/consent/ConsentPlatform.h"
#include "sdks/consent/TestControl.h"

namespace Zorv::Ostrel::Privacy::Internal {
namespace {

namespace fs = std::filesystem;
using Engine::GameObject;
using Engine::Ref;

class PrivacyPopupScreenshot : public Testing::PrivacyTestScene {
protected:
    // A stand-in for the game under the popups: its background on a canvas below the SDK's.
    void BuildScene() override {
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
        Ref<Engine::Image> image = background->AddComponent<Engine::Image>();
        image->SetSprite(Engine::Resources::LoadSprite("ui/background"));
        image->SetColor(Theme::Current()->PaletteColor("card"));
    }

    // Every shown rect with a picture or a text lies inside the screen, and no text had to shrink.
    static void ExpectInsideTheScreen(const GameObject& root, const std::string& what, bool fullSizeTexts) {
        const float width = static_cast<float>(Engine::Screen::Width());
        const float height = static_cast<float>(Engine::Screen::Height());
        std::vector<const GameObject*> pending{&root};
        while (!pending.empty()) {
            const GameObject* object = pending.back();
            pending.pop_back();
            if (!object->IsActiveInHierarchy()) continue;
            for (Engine::Transform* child : object->GetTransform().Children())
                pending.push_back(&child->GetGameObject());
            // The shadows reach past their cards by design, and the dim fills the screen.
            if (object->Name().ends_with("Shadow") || object->Name() == "Dim") continue;
            // English fits at the Theme's sizes: best fit is there for longer languages only.
            Ref<Engine::Text> text = object->GetComponent<Engine::Text>();
            if (text && fullSizeTexts) {
                EXPECT_FLOAT_EQ(text->AppliedFontSize(), text->FontSize()) << what << ": " << object->Name();
            }
            Ref<Engine::RectTransform> rect = object->GetComponent<Engine::RectTransform>();
            if (!rect || !(object->GetComponent<Engine::Image>() || object->GetComponent<Engine::Text>()))
                continue;
            for (const auto& corner : rect->GetWorldCorners()) {
                EXPECT_GE(corner.x, -0.5f) << what << ": " << object->Name();
                EXPECT_LE(corner.x, width + 0.5f) << what << ": " << object->Name();
                EXPECT_GE(corner.y, -0.5f) << what << ": " << object->Name();
                EXPECT_LE(corner.y, height + 0.5f) << what << ": " << object->Name();
            }
        }
    }
};

TEST_F(PrivacyPopupScreenshot, TheGdprPagesAndTheNoticeAtBothSizes) {
    const struct {
        int width;
        int height;
        // Shots are taken at the phone sizes; a tablet and a landscape screen are only checked for fit.
        const char* suffix;
    } sizes[] = {{1080, 1920, ""}, {540, 960, "_540x960"}, {1536, 2048, nullptr}, {1920, 1080, nullptr}};
    for (const auto& size : sizes) {
        const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
        const bool shots = size.suffix != nullptr;
        const auto show = [&](const std::string& name) {
            if (shots) {
                Shot(name + size.suffix);
            } else {
                Frames(2);
            }
        };
        Engine::Screen::SetResolution(size.width, size.height);
        Frames(1);
        GdprManager::OpenPopup();
        Frames(1);
        const Ref<GameObject> panel = GdprManager::PrivacyPanel();
        ASSERT_TRUE(panel);
        const Ref<DefaultGdprPopup> popup = panel->GetComponent<DefaultGdprPopup>();
        ASSERT_TRUE(popup);
        for (int page = 0; page < DefaultGdprPopup::PAGE_COUNT; ++page) {
            popup->GoToPage(page);
            // The settings page with one choice on, so both looks of a toggle show.
            if (page == 2) popup->ChangeConsent1();
            show("gdpr_page" + std::to_string(page));
            ExpectInsideTheScreen(*panel, "gdpr page " + std::to_string(page) + " at " + at, shots);
        }
        Engine::Object::DestroyImmediate(panel);

        PrivacyNoticeManager::OpenPopup();
        const Ref<GameObject> notice = PrivacyNoticeManager::InfoPopup();
        ASSERT_TRUE(notice);
        show("privacy_notice");
        ExpectInsideTheScreen(*notice, "notice at " + at, shots);
        Engine::Object::DestroyImmediate(notice);
        PrivacyNoticeManager::ResetForTests();
        Frames(1);
    }
    EXPECT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines().front();
    EXPECT_TRUE(_console.WarningLines().empty()) << _console.WarningLines().front();
}

// The platform's preferences as a revisit opens them, over the game, with nothing answered yet.
TEST_F(PrivacyPopupScreenshot, TheConsentPlatformsPreferencesAtBothSizes) {
    Sdks::Consent::Settings settings;
    settings.region = Sdks::Consent::Region::Gdpr;
    Sdks::Consent::ConsentPlatform::Shared().Configure(settings);
    Sdks::Consent::ConsentPlatform::Shared().Initialize("screenshot-key", "screenshot-notice");
    for (int frame = 0; frame < 128 && !Sdks::Consent::ConsentPlatform::Shared().IsReady(); ++frame) {
        Sdks::Consent::TestControl::WaitForEvents();
        Frames(1);
    }
    ASSERT_TRUE(Sdks::Consent::ConsentPlatform::Shared().IsReady());
    Sdks::Consent::ConsentPlatform::Shared().ShowPreferences();
    Frames(1);
    Sdks::Consent::TestControl::WaitForEvents();
    ASSERT_TRUE(Sdks::Consent::TestControl::PreferencesOpen());
    for (const auto& [width, height, suffix] :
         {std::tuple{1080, 1920, ""}, std::tuple{540, 960, "_540x960"}}) {
        Engine::Screen::SetResolution(width, height);
        Shot(std::string("cmp_preferences") + suffix);
    }
    Sdks::Consent::TestControl::Reset();
}

TEST_F(PrivacyPopupScreenshot, AnOpenPopupFitsItselfAgainWhenTheScreenChanges) {
    Engine::Screen::SetResolution(1080, 1920);
    Frames(1);
    GdprManager::OpenPopup();
    const Ref<GameObject> panel = GdprManager::PrivacyPanel();
    ASSERT_TRUE(panel);
    Frames(2);
    panel->GetComponent<DefaultGdprPopup>()->GoToPage(1);  // the tallest card
    for (const auto& [width, height] : {std::pair{1536, 2048}, std::pair{1920, 1080}, std::pair{540, 960}}) {
        Engine::Screen::SetResolution(width, height);
        Frames(2);
        ExpectInsideTheScreen(*panel, std::to_string(width) + "x" + std::to_string(height), false);
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Privacy::Internal
