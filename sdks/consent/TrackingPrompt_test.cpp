/*
 * Drives the tracking prompt from the outside: each test puts a made-up app screen underneath,
 * opens the prompt through TrackingAuthorization::RequestAuthorization, then changes the
 * resolution and lets frames run before looking at anything. Objects are found by scene path and
 * measured in screen pixels with y growing upward. One test compares those boxes and asks the
 * event system which object would take a pointer at given points; the other writes pictures for a
 * person. The second size is applied to the prompt that is already open, so the tests also cover a
 * resize.
 */
#include "sdks/consent/TrackingPrompt.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/host/ScenePath.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/UiButton.h"
#include "sdks/consent/TrackingAuthorization.h"
#include "sdks/consent/TrackingAuthorizationFixture.h"

namespace Sdks::Consent {
namespace {

namespace fs = std::filesystem;
using Engine::Ref;

// Edges in screen pixels, with bottom below top. Contains counts touching edges as inside, so a
// card exactly as wide as the screen still passes.
struct Box {
    float left, bottom, right, top;
    bool Contains(const Box& other) const {
        return other.left >= left && other.right <= right && other.bottom >= bottom && other.top <= top;
    }
};

class TrackingPromptTest : public TrackingAuthorizationFixture {
protected:
    // A stand-in for the app's screen under the prompt: a camera clearing to the game's background and a
    // canvas (sorting order 0) with a card and a full-screen button that would take any pointer the prompt
    // let through.
    void BuildScreenBelow() {
        // The pointer is held to the end of the method, so the colours it sets all come from one
        // theme even if the current theme were replaced.
        const std::shared_ptr<const Theme> theme = Theme::Current();
        Engine::GameObject::Create("Main Camera")
            ->AddComponent<Engine::Camera>()
            ->SetBackgroundColor(theme->PaletteColor("backgroundBottom"));
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        Ref<Engine::GameObject> canvasObject = Engine::GameObject::Create("GameCanvas");
        Ref<Engine::RectTransform> rect = canvasObject->AddComponent<Engine::RectTransform>();
        canvasObject->AddComponent<Engine::Canvas>();
        Ref<Engine::CanvasScaler> scaler = canvasObject->AddComponent<Engine::CanvasScaler>();
        scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        // Both tested sizes have nearly this reference's shape: 1080/375 is 2.88 and 1920/667
        // about 2.879, so the screen below looks the same whichever side the scaler follows.
        scaler->SetReferenceResolution({375.0f, 667.0f});
        // Without a raycaster this canvas could not compete for pointers, and the check that the
        // dim wins over the button below would prove nothing.
        canvasObject->AddComponent<Engine::GraphicRaycaster>();
        Ref<Engine::GameObject> below =
            Engine::GameObject::Create("ButtonBelow", &canvasObject->GetTransform());
        Ref<Engine::RectTransform> belowRect = below->AddComponent<Engine::RectTransform>();
        // Anchors on opposite corners with a zero size delta stretch the button over the whole
        // canvas, so there is something to hit under any point the test probes.
        belowRect->SetAnchorMin({0.0f, 0.0f});
        belowRect->SetAnchorMax({1.0f, 1.0f});
        belowRect->SetSizeDelta({0.0f, 0.0f});
        below->AddComponent<Engine::Image>()->SetColor(theme->PaletteColor("backgroundTop"));
        below->AddComponent<Engine::UiButton>();
        for (int row = 0; row < 4; ++row) {
            Ref<Engine::GameObject> tile =
                Engine::GameObject::Create("Tile" + std::to_string(row), &below->GetTransform());
            Ref<Engine::RectTransform> tileRect = tile->AddComponent<Engine::RectTransform>();
            // The rows sit at 210, 70, -70 and -210; steps of 140 with tiles 110 high leave gaps
            // of 30.
            tileRect->SetAnchoredPosition({0.0f, 210.0f - 140.0f * static_cast<float>(row)});
            tileRect->SetSizeDelta({320.0f, 110.0f});
            Ref<Engine::Image> image = tile->AddComponent<Engine::Image>();
            image->SetSprite(Engine::Resources::LoadSprite("ui/panel"));
            image->SetType(Engine::ImageType::Sliced);
            image->SetColor(theme->PaletteColor("listPanel"));
            // Tiles stay out of raycasts, so a pointer that got past the prompt would be reported
            // as ButtonBelow and not as a tile.
            image->SetRaycastTarget(false);
        }
    }

    // Reads the object's extent from its world corners, which the tests compare directly with
    // pixel sizes. A missing object records a failure and gives a zero box, so the test goes on
    // without touching a null reference; such a box would lie inside the screen, which is why the
    // failure is recorded here.
    static Box ScreenBox(const char* path) {
        Ref<Engine::GameObject> object = Engine::ScenePath::FindActive(path);
        EXPECT_TRUE(object) << path;
        if (!object) return {};
        const std::array<Engine::Vector3, 4> corners =
            object->GetComponent<Engine::RectTransform>()->GetWorldCorners();
        // Corner 0 is the bottom left and corner 2 the top right, which is enough for an unrotated
        // rectangle.
        return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
    }
    // Names the object that would receive a pointer at the point; a miss gives an empty name,
    // which matches none of the names expected below.
    static std::string TopmostAt(Engine::Vector2 point) {
        Engine::GameObject* hit = Engine::EventSystem::RaycastTopmost(point);
        return hit ? hit->Name() : "";
    }
};

// At both phone sizes the card and its buttons lie inside the screen, the texts fit their boxes, each button
// takes its own taps, and the dim takes every other tap, even over a button of the screen below.
TEST_F(TrackingPromptTest, ThePromptFitsAndCatchesEveryPointer) {
    BuildScreenBelow();
    TrackingAuthorization::RequestAuthorization({});
    // Both sizes are 9:16, the second exactly half the first, so a layout that scales with the
    // screen keeps its proportions in both passes.
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{540, 960}}) {
        Engine::Screen::SetResolution(width, height);
        // Layout has to catch up with the new resolution before corners and hits are read;
        // measuring at once could give the previous size's boxes.
        Frames(2);
        const Box screen{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
        const Box card = ScreenBox("TrackingPrompt/Card");
        EXPECT_TRUE(screen.Contains(card)) << width;
        // The button paths hang off the prompt's root and not off the card, so lying on the card
        // is a matter of geometry and has to be measured.
        for (const char* button : {"TrackingPrompt/Allow", "TrackingPrompt/AskNotToTrack"}) {
            const Box box = ScreenBox(button);
            EXPECT_TRUE(card.Contains(box)) << button << " at " << width;
            const std::optional<Engine::Vector2> centre = Engine::ScenePath::ScreenCentre(button);
            // This one asserts because the next line dereferences the optional.
            ASSERT_TRUE(centre.has_value());
            // Cutting the 15 characters of "TrackingPrompt/" leaves the object's own name, "Allow"
            // for the first. The hit must be the button itself, so a label that caught pointers
            // would fail here.
            EXPECT_EQ(TopmostAt(*centre), std::string(button).substr(std::string("TrackingPrompt/").size()));
        }
        EXPECT_LE(ScreenBox("TrackingPrompt/Allow").bottom - ScreenBox("TrackingPrompt/AskNotToTrack").top,
                  static_cast<float>(height))
            << "the buttons do not overlap";
        // With y growing upward, this holds when Allow lies wholly above AskNotToTrack with some
        // space between them.
        EXPECT_GT(ScreenBox("TrackingPrompt/Allow").bottom, ScreenBox("TrackingPrompt/AskNotToTrack").top);
        for (const char* path : {"TrackingPrompt/Card/Title", "TrackingPrompt/Card/Message"}) {
            Ref<Engine::GameObject> label = Engine::ScenePath::FindActive(path);
            ASSERT_TRUE(label) << path;
            const Ref<Engine::Text> text = label->GetComponent<Engine::Text>();
            const Ref<Engine::RectTransform> rect = label->GetComponent<Engine::RectTransform>();
            // The preferred height is what the wrapped text needs; more than the box offers would
            // mean cut or spilling text. The size check after it stops a fit reached by shrinking
            // the font below 14.
            EXPECT_LE(text->PreferredHeight(), rect->Rect().height) << path << " at " << width;
            EXPECT_GE(text->FontSize(), 14.0f) << path;
        }
        // Points two pixels inside the screen's edge, for 1080x1920 (2,2), (1078,2), (2,1918) and
        // (540,1918). They lie off the card but over the full-screen button below, so the dim must
        // win by its canvas's order.
        for (const Engine::Vector2 corner :
             {Engine::Vector2{2.0f, 2.0f}, Engine::Vector2{static_cast<float>(width) - 2.0f, 2.0f},
              Engine::Vector2{2.0f, static_cast<float>(height) - 2.0f},
              Engine::Vector2{static_cast<float>(width) / 2.0f, static_cast<float>(height) - 2.0f}}) {
            EXPECT_EQ(TopmostAt(corner), "Dim") << corner.x << "," << corner.y;
        }
    }
}

// Draws the prompt over a screen, headless, into screenshots/tracking_prompt.png (1080x1920) and
// screenshots/tracking_prompt_540x960.png beside the test program, for a person to look at.
TEST_F(TrackingPromptTest, Screenshots) {
    BuildScreenBelow();
    TrackingAuthorization::RequestAuthorization({});
    // On Linux this link leads to the running program, so the pictures land beside it whatever the
    // working directory is.
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    fs::create_directories(folder);
    for (const auto& [width, height, name] :
         {std::tuple{1080, 1920, "tracking_prompt"}, std::tuple{540, 960, "tracking_prompt_540x960"}}) {
        Engine::Screen::SetResolution(width, height);
        Frames(2);
        const fs::path shot = folder / (std::string(name) + ".png");
        // A picture left by an earlier run would let the existence check pass without a new
        // capture.
        fs::remove(shot);
        Engine::ScreenCapture::CaptureScreenshot(shot.string());
        // The capture needs a frame to be drawn and its file to be written, so the check waits for
        // both.
        Frames(1);
        Engine::ScreenCapture::AwaitWrites();
        EXPECT_TRUE(fs::exists(shot)) << shot;
    }
}

}  // namespace
}  // namespace Sdks::Consent
