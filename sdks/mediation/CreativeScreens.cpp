/*
 * Builds the test ads and the test panel from plain UI parts on one overlay canvas, made when
 * first needed. Under it sit a container for banners, at most one full-screen creative and at most
 * one panel, and sibling order decides what draws on top. Opening builds a view anew, updating
 * writes only what changed, and closing hides it, queues its destruction and clears the
 * references. Buttons just run the handlers passed in, so the owner decides when to close; the
 * Press methods work those same buttons from code.
 */
#include "sdks/mediation/CreativeScreens.h"

#include <cmath>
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

namespace Sdks::Mediation::Internal {
namespace {

using Engine::Ref;

// Sizes are in canvas units, which the scaler multiplies by the density: a card 300 wide covers
// 900 pixels at density 3.
constexpr float kCardWidth = 300.0f;
// The heights follow from the rows in OpenFullscreen. The last interstitial row ends at 148 + 40 =
// 188 and the last rewarded one at 204 + 48 = 252, which leaves 28 below each, the same as above
// the title. Adding or moving a row means changing these.
constexpr float kInterstitialCardHeight = 216.0f;
constexpr float kRewardedCardHeight = 280.0f;
constexpr float kCloseSize = 44.0f;
constexpr float kMargin = 16.0f;

using Engine::ThemedParts::AddImage;
using Engine::ThemedParts::Centered;
using Engine::ThemedParts::Child;
using Engine::ThemedParts::Stretched;

// Takes size and weight from a named text style and the colour from the palette. Long text wraps
// and then ends in an ellipsis, so an ad unit id of any length stays in its row.
Ref<Engine::Text> AddLabel(Engine::RectTransform& rect, std::string text, std::string_view style,
                           std::string_view color,
                           Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    const Theme::TextStyle textStyle = theme->Text(style);
    Ref<Engine::Text> label = rect.GetGameObject().AddComponent<Engine::Text>();
    label->SetFontSize(textStyle.size);
    if (textStyle.bold) label->SetFontStyle(Engine::FontStyle::Bold);
    label->SetColor(theme->PaletteColor(color));
    label->SetAlignment(alignment);
    label->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    label->SetVerticalOverflow(Engine::VerticalWrapMode::Ellipsis);
    // Labels lie over buttons and cards; as raycast targets they would take the taps meant for
    // those.
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    return label;
}

// The face image is both what the pointer hits and what the button tints, so it has to exist
// before the button is pointed at it.
Ref<Engine::GameObject> AddButton(Engine::RectTransform& rect, std::string_view styleName, std::string label,
                                  std::string_view sprite, std::function<void()> onClick) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    const Theme::ButtonStyle style = theme->Button(styleName);
    Ref<Engine::Image> face = AddImage(rect, sprite, style.face, true);
    Ref<Engine::UiButton> button = rect.GetGameObject().AddComponent<Engine::UiButton>();
    button->SetTargetGraphic(face.Get());
    button->SetColors(theme->ColorBlockOf(styleName));
    button->OnClick().AddListener(System::Action<>([onClick = std::move(onClick)] {
        // Calling an empty std::function throws, so a button without a handler does nothing when
        // clicked.
        if (onClick) onClick();
    }));
    // The label is 8 narrower and 2 shorter than the button and raised by 1, which puts the spare
    // height at the bottom.
    Ref<Engine::RectTransform> labelRect =
        Child(rect, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {-8.0f, -2.0f});
    AddLabel(*labelRect, std::move(label), "button", style.text);
    return Ref<Engine::GameObject>(&rect.GetGameObject());
}

// The "×" in the creative's top-right corner, hidden until the creative lets it show.
Ref<Engine::GameObject> AddCloseButton(Engine::Transform& root, std::function<void()> onClose) {
    // The centre lies 16 + 22 = 38 in from the top and the right, so the outer edges keep a margin
    // of 16.
    Ref<Engine::RectTransform> rect =
        Child(root, "CloseButton", {1.0f, 1.0f}, {1.0f, 1.0f},
              {-kMargin - kCloseSize / 2.0f, -kMargin - kCloseSize / 2.0f}, {kCloseSize, kCloseSize});
    // The sign is written as its UTF-8 bytes, so it does not depend on the source file's encoding.
    // The button comes back visible; hiding it is up to the caller.
    Ref<Engine::GameObject> button = AddButton(*rect, "card", "\xC3\x97", "ui/pill", std::move(onClose));
    return button;
}

// Refuses a button that is missing, or inactive itself or through a parent, so code cannot press
// what a player could not see. True means the press was passed on.
bool PressIfShown(const Ref<Engine::GameObject>& object) {
    if (!object || !object->IsActiveInHierarchy()) return false;
    Ref<Engine::UiButton> button = object->GetComponent<Engine::UiButton>();
    if (!button) return false;
    button->Press();
    return true;
}

// The newline goes before a line and not after it, so "a" and "b" give "a\nb" with no empty last
// line.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

}  // namespace

// Banners, creative and panel are children of the overlay, so destroying it takes them along.
CreativeScreens::~CreativeScreens() {
    if (_overlay) Engine::Object::DestroyImmediate(_overlay.Get());
}

// Returns the existing overlay or builds one; callers go through here and so need no separate
// set-up step. After the engine has destroyed the object the reference tests false, and the next
// call builds it again.
Engine::GameObject& CreativeScreens::Overlay() {
    if (_overlay) return *_overlay;
    _overlay = Engine::GameObject::Create(std::string(OVERLAY_NAME));
    Ref<Engine::RectTransform> rect = _overlay->AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    Ref<Engine::Canvas> canvas = _overlay->AddComponent<Engine::Canvas>();
    canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(SORTING_ORDER);
    Ref<Engine::CanvasScaler> scaler = _overlay->AddComponent<Engine::CanvasScaler>();
    scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ConstantPixelSize);
    // A density set before the overlay existed was only stored; this is where it takes effect.
    scaler->SetScaleFactor(_density);
    _overlay->AddComponent<Engine::GraphicRaycaster>();
    // Without this a scene change would take an open creative down with the old scene.
    Engine::Object::KeepAcrossSceneLoads(_overlay);
    // Banners first, so a full-screen creative and the panel draw over them.
    _banners = Stretched(_overlay->GetTransform(), "Banners")->GetGameObject();
    _fullscreen = {};
    return *_overlay;
}

// May be called before anything is shown: the value is kept for Overlay to use. An existing scaler
// is written only when the factor differs, so repeated calls with the same density change nothing.
void CreativeScreens::SetDensity(float density) {
    _density = density;
    if (!_overlay) return;
    Ref<Engine::CanvasScaler> scaler = _overlay->GetComponent<Engine::CanvasScaler>();
    if (scaler && scaler->ScaleFactor() != density) scaler->SetScaleFactor(density);
}

void CreativeScreens::OpenFullscreen(Creative creative) {
    // Must come first: it clears the references that the lines below fill, and it keeps two
    // creatives from being open together.
    CloseFullscreen();
    Engine::GameObject& overlay = Overlay();
    _rewarded = creative.rewarded;
    Ref<Engine::RectTransform> root =
        Stretched(overlay.GetTransform(), std::string(creative.rewarded ? REWARDED_NAME : INTERSTITIAL_NAME));
    // The backdrop takes every pointer: nothing below the creative can be tapped while it shows.
    AddImage(*root, "", "backgroundBottom", true);
    _fullscreen = Ref<Engine::GameObject>(&root->GetGameObject());
    Engine::Transform& top = root->GetTransform();

    const float cardHeight = creative.rewarded ? kRewardedCardHeight : kInterstitialCardHeight;
    Ref<Engine::RectTransform> card = Centered(top, "Card", {0.0f, 24.0f}, {kCardWidth, cardHeight});
    AddImage(*card, "ui/card", "card", true);
    Ref<Engine::UiButton> body = card->GetGameObject().AddComponent<Engine::UiButton>();
    // The whole card is the ad's clickable area; without this it would change its look like an
    // ordinary button when pressed.
    body->SetTransition(Engine::Transition::None);
    // The click handler is copied, while the skip and close handlers are moved out of the creative
    // further down.
    body->OnClick().AddListener(System::Action<>([onClick = creative.onClick] {
        if (onClick) onClick();
    }));
    _body = Ref<Engine::GameObject>(&card->GetGameObject());
    const float contentWidth = kCardWidth - 2.0f * kMargin;
    Engine::Transform& cardTransform = card->GetTransform();
    // Rows from the card's top edge down.
    const auto row = [&](std::string name, float fromTop, float height) {
        // Anchored to the card's top edge, with the position naming the row's centre. The title,
        // 28 from the top and 44 high, is centred 50 down and spans 28 to 72; the network row then
        // starts at 84.
        return Child(cardTransform, std::move(name), {0.5f, 1.0f}, {0.5f, 1.0f},
                     {0.0f, -fromTop - height / 2.0f}, {contentWidth, height});
    };
    AddLabel(*row("Title", 28.0f, 44.0f), creative.rewarded ? "Test rewarded ad" : "Test interstitial",
             "title", "ink");
    AddLabel(*row("Network", 84.0f, 28.0f), creative.network, "heading", "primary");
    AddLabel(*row("Ecpm", 116.0f, 28.0f), "eCPM " + creative.ecpmText, "body", "ink");
    AddLabel(*row("Unit", 148.0f, 40.0f), creative.adUnitId, "caption", "inkMuted");
    // For an interstitial the countdown and skip references stay empty, as CloseFullscreen left
    // them; UpdateFullscreen and PressSkip rely on that to pass them over.
    if (creative.rewarded) {
        _countdown = AddLabel(*row("Countdown", 204.0f, 48.0f), "", "title", "accent");
        // A child of the root and not of the card: centred 64 above the screen's bottom and 52
        // high, it spans 38 to 90.
        Ref<Engine::RectTransform> skip =
            Child(top, "SkipButton", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 64.0f}, {200.0f, 52.0f});
        _skipButton = AddButton(*skip, "accent", "Skip", "ui/pill", std::move(creative.onSkip));
    }
    _closeButton = AddCloseButton(top, std::move(creative.onClose));
    // It stays hidden until UpdateFullscreen is called with closeAvailable set, so the owner has
    // to keep updating an open creative.
    _closeButton->SetActive(false);
    // The panel, when open, stays above.
    if (_panel) _panel->GetTransform().SetAsLastSibling();
}

// Meant to be called repeatedly while a creative is open, and does nothing otherwise. It shows the
// state it is given; timing and granting the reward are decided by the caller.
void CreativeScreens::UpdateFullscreen(double secondsLeft, bool closeAvailable) {
    if (!_fullscreen) return;
    if (_countdown) {
        // Rounds up, so 4.2 seconds shows 5 and 0.1 still shows 1; the text turns to "Reward
        // granted" only once no time is left.
        const int whole = secondsLeft > 0.0 ? static_cast<int>(std::ceil(secondsLeft)) : 0;
        const std::string text = whole > 0 ? "Reward in " + std::to_string(whole) : "Reward granted";
        // The text is the same for many frames in a row, so the label is touched only when the
        // shown second changes.
        if (_countdown->GetText() != text) _countdown->SetText(text);
    }
    if (_closeButton && _closeButton->IsActiveSelf() != closeAvailable)
        _closeButton->SetActive(closeAvailable);
}

// Does no harm when nothing is open. The references go at once although the object lives until the
// frame ends, so FullscreenOpen is false straight away and a new creative can be opened in the
// same frame.
void CreativeScreens::CloseFullscreen() {
    if (_fullscreen) {
        // Hidden at once, destroyed at the end of the frame: the click that closes it is still running.
        _fullscreen->SetActive(false);
        Engine::Object::Destroy(_fullscreen.Get());
    }
    _fullscreen = {};
    _countdown = {};
    _closeButton = {};
    _skipButton = {};
    _body = {};
}

bool CreativeScreens::FullscreenOpen() const { return static_cast<bool>(_fullscreen); }
bool CreativeScreens::PressClose() { return PressIfShown(_closeButton); }
bool CreativeScreens::PressSkip() { return PressIfShown(_skipButton); }
// Runs the same handler as a tap on the card, which stands for a click on the ad.
bool CreativeScreens::PressBody() { return PressIfShown(_body); }

// Replaces an open panel. The new root is added last among the overlay's children and so covers a
// creative that is already showing; one opened later moves the panel back to the top itself.
void CreativeScreens::OpenPanel(const std::vector<std::string>& lines, std::function<void()> onClose) {
    ClosePanel();
    Engine::GameObject& overlay = Overlay();
    Ref<Engine::RectTransform> root = Stretched(overlay.GetTransform(), std::string(PANEL_NAME));
    AddImage(*root, "", "card", true);
    _panel = Ref<Engine::GameObject>(&root->GetGameObject());
    // On a panel 400 wide, the title below spans 16 to 324 and the close button begins at 340, so
    // one margin stays between them.
    Engine::Transform& top = root->GetTransform();
    // Left-aligned beside the close button, which takes the top-right corner.
    AddLabel(*Child(top, "Title", {0.0f, 1.0f}, {1.0f, 1.0f},
                    {-kCloseSize / 2.0f - kMargin / 2.0f, -kMargin - 22.0f},
                    {-3.0f * kMargin - kCloseSize, 44.0f}),
             "Mediation test panel", "heading", "ink", Engine::TextAnchor::MiddleLeft);
    // The offsets leave 16 free at the sides and the bottom and 96 at the top, which clears the
    // title row ending 60 down.
    Ref<Engine::RectTransform> text = Child(top, "State", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, -40.0f},
                                            {-2.0f * kMargin, -2.0f * kMargin - 80.0f});
    _panelText = AddLabel(*text, Joined(lines), "caption", "ink", Engine::TextAnchor::UpperLeft);
    // Left visible, unlike a creative's close button: the panel can be closed from the start.
    _panelClose = AddCloseButton(top, std::move(onClose));
}

// Takes the full set of lines each time and joins them anew; the label is written only if the
// result differs. Without an open panel it does nothing.
void CreativeScreens::UpdatePanel(const std::vector<std::string>& lines) {
    if (!_panelText) return;
    std::string text = Joined(lines);
    if (_panelText->GetText() != text) _panelText->SetText(std::move(text));
}

// Hidden now and destroyed later for the same reason as the full-screen creative: the click on its
// close button may still be running.
void CreativeScreens::ClosePanel() {
    if (_panel) {
        _panel->SetActive(false);
        Engine::Object::Destroy(_panel.Get());
    }
    _panel = {};
    _panelText = {};
    _panelClose = {};
}

bool CreativeScreens::PanelOpen() const { return static_cast<bool>(_panel); }

Engine::Ref<Engine::GameObject> CreativeScreens::CreateBannerView(std::function<void()> onClick) {
    // Called for its effect: it makes sure that the banner container used on the next line exists.
    Overlay();
    Ref<Engine::GameObject> view =
        Engine::GameObject::Create(std::string(BANNER_NAME), &_banners->GetTransform());
    Ref<Engine::RectTransform> rect = view->AddComponent<Engine::RectTransform>();
    // With both anchors and the pivot in the bottom-left corner, the position is that corner and
    // the size delta is the real size. LayoutBannerView passes its numbers straight through on
    // that basis.
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({0.0f, 0.0f});
    rect->SetPivot({0.0f, 0.0f});
    AddImage(*rect, "", "primary", true);
    Ref<Engine::UiButton> button = view->AddComponent<Engine::UiButton>();
    button->SetTransition(Engine::Transition::None);
    button->OnClick().AddListener(System::Action<>([onClick = std::move(onClick)] {
        if (onClick) onClick();
    }));
    // Must stay the first child, because LayoutBannerView finds the label by index 0.
    AddLabel(*Stretched(view->GetTransform(), "Label"), "", "caption", "primaryText");
    // Comes back hidden and not yet laid out, and no reference is kept here: the caller places it,
    // shows it and destroys it.
    view->SetActive(false);
    return view;
}

// Takes canvas units measured from the screen's bottom-left corner, so at density 2 a width of 320
// covers 640 pixels. Position, size and text are compared first, which makes it cheap to call
// every frame.
void CreativeScreens::LayoutBannerView(Engine::GameObject& view, float left, float bottom, float width,
                                       float height, const std::string& text) {
    Ref<Engine::RectTransform> rect = view.GetComponent<Engine::RectTransform>();
    if (rect) {
        const Engine::Vector2 position{left, bottom};
        const Engine::Vector2 size{width, height};
        if (rect->AnchoredPosition() != position) rect->SetAnchoredPosition(position);
        if (rect->SizeDelta() != size) rect->SetSizeDelta(size);
    }
    // A view without children has no label to write, and asking for child 0 would then be out of
    // range.
    if (view.GetTransform().ChildCount() == 0) return;
    Ref<Engine::Text> labelText =
        view.GetTransform().GetChild(0).GetGameObject().GetComponent<Engine::Text>();
    if (labelText && labelText->GetText() != text) labelText->SetText(text);
}

}  // namespace Sdks::Mediation::Internal
