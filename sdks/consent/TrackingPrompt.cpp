/*
 * Builds the two-button prompt as a canvas of its own, from the current theme's sizes, colors and
 * styles. Open makes the root, a dimming layer over the screen and then the card, whose height is
 * added up from its parts before they are placed from the top down. The buttons only call the
 * functions they were given; closing the prompt is left to whoever holds the returned root.
 */
#include "sdks/consent/TrackingPrompt.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/Theme.h"
#include "engine/ui/ThemedParts.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/Action.h"

namespace Sdks::Consent::Internal {
namespace {

using Engine::Ref;

// The game's reference size, so the theme's sizes (canvas units) read the same as on its screens.
constexpr Engine::Vector2 kReference{375.0f, 667.0f};
// Leaves 30 units on each side at the reference width of 375.
constexpr float kCardWidth = 315.0f;
constexpr float kTitleHeight = 56.0f;
constexpr float kMessageHeight = 112.0f;
// Shadows reach this far past what they lie under (as the generated shadow sprites are drawn).
constexpr float kShadowReach = 18.0f;
constexpr float kShadowDrop = 4.0f;

constexpr const char* kTitle = "Allow this app to use your advertising id?";
constexpr const char* kMessage =
    "Your advertising id lets ad partners show you ads that fit your interests and measure how well they "
    "work. You can change your choice later in the device's settings.";

using Engine::ThemedParts::AddImage;
using Engine::ThemedParts::Centered;
using Engine::ThemedParts::Child;

Ref<Engine::Text> AddLabel(Engine::RectTransform& rect, std::string text, std::string_view style,
                           std::string_view color) {
    // Holding the shared pointer keeps this theme alive until the label is set up, even if the
    // current theme is replaced.
    const std::shared_ptr<const Theme> theme = Theme::Current();
    const Theme::TextStyle textStyle = theme->Text(style);
    Ref<Engine::Text> label = rect.GetGameObject().AddComponent<Engine::Text>();
    label->SetFontSize(textStyle.size);
    if (textStyle.bold) label->SetFontStyle(Engine::FontStyle::Bold);
    label->SetColor(theme->PaletteColor(color));
    label->SetAlignment(Engine::TextAnchor::MiddleCenter);
    label->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    // The label lies over its button or card and must not catch the pointer in their place.
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    return label;
}

void AddButton(Engine::Transform& parent, std::string_view name, std::string label, Engine::Vector2 position,
               float width, std::function<void()> onClick) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    // One style for both answers: neither is pushed over the other.
    const Theme::ButtonStyle style = theme->Button("accent");
    const Engine::Vector2 size{width, style.height};
    // Made before the button so that it is drawn underneath. The 24 extra units in each direction
    // let it reach 12 past every edge, and it sits 4 lower.
    Ref<Engine::RectTransform> shadow =
        Centered(parent, std::string(name) + "Shadow", position + Engine::Vector2{0.0f, -kShadowDrop},
                 size + Engine::Vector2{24.0f, 24.0f});
    AddImage(*shadow, "ui/shadow_pill", "shadow", false);
    Ref<Engine::RectTransform> rect = Centered(parent, std::string(name), position, size);
    Ref<Engine::Image> face = AddImage(*rect, "ui/pill", style.face, true);
    Ref<Engine::UiButton> button = rect->GetGameObject().AddComponent<Engine::UiButton>();
    button->SetTargetGraphic(face.Get());
    button->SetColors(theme->ColorBlockOf("accent"));
    // The listener owns the callback from here on. An empty one is accepted and makes the click do
    // nothing.
    button->OnClick().AddListener(System::Action<>([onClick = std::move(onClick)] {
        if (onClick) onClick();
    }));
    Ref<Engine::RectTransform> labelRect =
        Child(*rect, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 2.0f}, {-24.0f, -4.0f});
    AddLabel(*labelRect, std::move(label), "button", style.text);
}

}  // namespace

Ref<Engine::GameObject> TrackingPrompt::Open(std::function<void()> onAllow,
                                             std::function<void()> onAskNotToTrack) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    Ref<Engine::GameObject> root = Engine::GameObject::Create(std::string(ROOT_NAME));
    Ref<Engine::RectTransform> rootRect = root->AddComponent<Engine::RectTransform>();
    rootRect->SetAnchorMin({0.0f, 0.0f});
    rootRect->SetAnchorMax({1.0f, 1.0f});
    rootRect->SetSizeDelta({0.0f, 0.0f});
    Ref<Engine::Canvas> canvas = root->AddComponent<Engine::Canvas>();
    canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(SORTING_ORDER);
    Ref<Engine::CanvasScaler> scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(kReference);
    scaler->SetScreenMatch(Engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    scaler->SetMatchWidthOrHeight(0.0f);
    root->AddComponent<Engine::GraphicRaycaster>();
    // A scene load would otherwise destroy the prompt while requests still wait for its answer.
    Engine::Object::KeepAcrossSceneLoads(root);
    Engine::Transform& top = root->GetTransform();

    // Added before the card and the buttons, so it is drawn behind them.
    Ref<Engine::RectTransform> dim =
        Child(top, "Dim", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    AddImage(*dim, "", "dim", true);

    const float padding = theme->Spacing("xl");
    const float gap = theme->Spacing("m");
    const float buttonHeight = theme->Button("accent").height;
    // Summed from top to bottom: padding, title, small gap, message, padding, two buttons with a
    // gap between them, padding. With a padding of 24, a small gap of 8, buttons 48 high and 12
    // apart, that is 24 + 56 + 8 + 112 + 24 + 96 + 12 + 24 = 356. A part added below must be added
    // here too, or the contents no longer fit the card.
    const float height = padding + kTitleHeight + theme->Spacing("s") + kMessageHeight + padding +
                         2.0f * buttonHeight + gap + padding;
    const float contentWidth = kCardWidth - 2.0f * padding;

    Ref<Engine::RectTransform> shadow =
        Centered(top, "CardShadow", {0.0f, -kShadowDrop},
                 {kCardWidth + 2.0f * kShadowReach, height + 2.0f * kShadowReach});
    AddImage(*shadow, "ui/shadow_card", "shadow", false);
    Ref<Engine::RectTransform> card = Centered(top, "Card", {0.0f, 0.0f}, {kCardWidth, height});
    AddImage(*card, "ui/card", "card", true);

    // Positions are centers measured from the middle of the card, with y pointing up. At a height
    // of 356 the top edge is at 178, so the title's center is at 178 - 24 - 28 = 126.
    float y = height / 2.0f - padding - kTitleHeight / 2.0f;
    AddLabel(*Centered(*card, "Title", {0.0f, y}, {contentWidth, kTitleHeight}), kTitle, "heading", "ink");
    // From center to center: half the title, the small gap and half the message. With the same
    // numbers, 126 - (28 + 8 + 56) = 34.
    y -= kTitleHeight / 2.0f + theme->Spacing("s") + kMessageHeight / 2.0f;
    AddLabel(*Centered(*card, "Message", {0.0f, y}, {contentWidth, kMessageHeight}), kMessage, "body",
             "inkMuted");

    // The buttons are the root's own children (drawn over the card), so scripts name them by the root.
    const float bottom = -height / 2.0f + padding + buttonHeight / 2.0f;
    // The card is centered on the root, so the same coordinates hold for both parents. With the
    // numbers above, this lower button is centered at -178 + 24 + 24 = -130.
    AddButton(top, ASK_NOT_TO_TRACK_NAME, "Ask not to track", {0.0f, bottom}, contentWidth,
              std::move(onAskNotToTrack));
    // One button and one gap higher, at -130 + 48 + 12 = -70. Its top edge at -46 is then 24 below
    // the message's bottom at -22, which is the padding counted in the height.
    AddButton(top, ALLOW_NAME, "Allow", {0.0f, bottom + buttonHeight + gap}, contentWidth,
              std::move(onAllow));
    return root;
}

}  // namespace Sdks::Consent::Internal
