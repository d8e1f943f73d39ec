/*
 * Builds interface pieces in layers: Rect makes a child object and places it, while Stretch,
 * Centered and TopLeft are shorthands for it with fixed anchors. AddImage and AddLabel put
 * graphics on such a rect, and cards, pills and the close button combine these. Theme values are
 * looked up while a piece is built and copied onto its components. Shadows are separate siblings
 * created before the piece they lie under, and they take no raycasts.
 */
#include "game/look/UiKit.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/render/Font.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"

namespace {

// Shadows reach this far past what they lie under (the generated shadow sprites are drawn so).
constexpr float kCardShadowReach = 18.0f;
constexpr float kPillShadowReach = 12.0f;
// Shadows fall a little below, as from a light above the screen.
constexpr float kShadowDrop = 4.0f;

Engine::Ref<Engine::RectTransform> NewRect(Engine::Transform& parent, std::string name) {
    Engine::Ref<Engine::GameObject> object = Engine::GameObject::Create(std::move(name), &parent);
    return object->AddComponent<Engine::RectTransform>();
}

}  // namespace

// `size` is the size itself only where both anchors are the same point. With anchors apart it is
// added to the span between them, so -24 across a 300-unit parent gives a width of 276.
Engine::Ref<Engine::RectTransform> UiKit::Rect(Engine::Transform& parent, std::string name,
                                               Engine::Vector2 anchorMin, Engine::Vector2 anchorMax,
                                               Engine::Vector2 position, Engine::Vector2 size,
                                               Engine::Vector2 pivot) {
    Engine::Ref<Engine::RectTransform> rect = NewRect(parent, std::move(name));
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

Engine::Ref<Engine::RectTransform> UiKit::Stretch(Engine::Transform& parent, std::string name, float inset) {
    // The inset counts twice per axis, once for each side: an inset of 10 in a 200 by 100 parent
    // leaves 180 by 80, centred by the default pivot.
    return Rect(parent, std::move(name), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f},
                {-2.0f * inset, -2.0f * inset});
}

Engine::Ref<Engine::RectTransform> UiKit::Centered(Engine::Transform& parent, std::string name,
                                                   Engine::Vector2 position, Engine::Vector2 size) {
    return Rect(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

Engine::Ref<Engine::Image> UiKit::AddImage(Engine::RectTransform& rect, std::string_view sprite,
                                           std::string_view color) {
    return AddImage(rect, sprite, Theme::Current()->PaletteColor(color));
}

Engine::Ref<Engine::Image> UiKit::AddImage(Engine::RectTransform& rect, std::string_view sprite,
                                           Engine::Color color) {
    Engine::Ref<Engine::Image> image = rect.GetGameObject().AddComponent<Engine::Image>();
    if (!sprite.empty()) {
        std::shared_ptr<Engine::Sprite> loaded = Engine::Resources::LoadSprite(sprite);
        // The border is checked before the sprite is moved into the image, because `loaded` is
        // null after the move. A sprite that did not load skips the slicing and still gives a
        // tinted image.
        if (loaded && loaded->HasBorder()) image->SetType(Engine::ImageType::Sliced);
        image->SetSprite(std::move(loaded));
    }
    image->SetColor(color);
    return image;
}

Engine::Ref<Engine::Text> UiKit::AddLabel(Engine::RectTransform& rect, std::string text,
                                          std::string_view style, std::string_view color,
                                          Engine::TextAnchor alignment) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    const Theme::TextStyle textStyle = theme->Text(style);
    Engine::Ref<Engine::Text> label = rect.GetGameObject().AddComponent<Engine::Text>();
    label->SetFontSize(textStyle.size);
    // A style that isn't bold leaves the new element's own font style as it is.
    if (textStyle.bold) label->SetFontStyle(Engine::FontStyle::Bold);
    label->SetColor(theme->PaletteColor(color));
    label->SetAlignment(alignment);
    // Labels let pointer hits through to what lies under them, such as the face of a button.
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    return label;
}

Engine::Ref<Engine::Text> UiKit::Label(Engine::Transform& parent, std::string name, std::string text,
                                       std::string_view style, std::string_view color,
                                       Engine::TextAnchor alignment) {
    // Stretch returns a reference to the new child's rect, and the label fills the whole parent
    // since no inset is given.
    return AddLabel(*Stretch(parent, std::move(name)), std::move(text), style, color, alignment);
}

Engine::Ref<Engine::RectTransform> UiKit::Card(Engine::Transform& parent, std::string name,
                                               Engine::Vector2 position, Engine::Vector2 size,
                                               std::string_view color) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    // Created before the card so that the card draws over it, and while `name` is still intact, as
    // it is moved into the card below. A 300 by 200 card at (0, 0) gets a 336 by 236 shadow
    // centred at (0, -4), which shows 18 units at the sides, 14 above and 22 below.
    Engine::Ref<Engine::RectTransform> shadow =
        Centered(parent, name + "Shadow", position + Engine::Vector2{0.0f, -kShadowDrop},
                 size + Engine::Vector2{2.0f * kCardShadowReach, 2.0f * kCardShadowReach});
    AddImage(*shadow, "ui/shadow_card", "shadow")->SetRaycastTarget(false);
    Engine::Ref<Engine::RectTransform> card = Centered(parent, std::move(name), position, size);
    AddImage(*card, "ui/card", color);
    return card;
}

Engine::Ref<Zorv::Tovak::View::Button> UiKit::PillButton(Engine::Transform& parent, std::string name,
                                                         std::string label, std::string_view style,
                                                         Engine::Vector2 position, float width) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    const Theme::ButtonStyle buttonStyle = theme->Button(style);
    // The caller picks only the width; the height belongs to the theme's button style.
    const Engine::Vector2 size{width, buttonStyle.height};
    Engine::Ref<Engine::RectTransform> shadow =
        Centered(parent, name + "Shadow", position + Engine::Vector2{0.0f, -kShadowDrop},
                 size + Engine::Vector2{2.0f * kPillShadowReach, 2.0f * kPillShadowReach});
    AddImage(*shadow, "ui/shadow_pill", "shadow")->SetRaycastTarget(false);
    Engine::Ref<Engine::RectTransform> rect = Centered(parent, std::move(name), position, size);
    Engine::Ref<Engine::Image> face = AddImage(*rect, "ui/pill", buttonStyle.face);
    Engine::Ref<Zorv::Tovak::View::Button> button =
        rect->GetGameObject().AddComponent<Zorv::Tovak::View::Button>();
    // The button's state changes act on the face image, so the face has to exist before the button
    // is set up.
    button->SetTargetGraphic(face.Get());
    button->SetTransition(Engine::Transition::Animation);
    button->SetAnimation(theme->AnimationBlockOf(style));
    button->SetColors(theme->ColorBlockOf(style));
    // The label sits on the face, above its darker bottom edge.
    Engine::Ref<Engine::RectTransform> labelRect =
        Rect(*rect, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 2.0f}, {-24.0f, -4.0f});
    // The label's rect is 4 units shorter than the face and raised by 2, so its top meets the
    // face's top and the bottom 4 units stay free: on a 56-unit face it spans 4 to 56. The sides
    // keep 12 units each. Font size and weight come from the text style "button", the colour from
    // the button's own style.
    AddLabel(*labelRect, std::move(label), "button", buttonStyle.text);
    return button;
}

// Works on an object that already exists, unlike Stretch, which makes a child. A size of zero with
// the anchors in opposite corners means exactly the parent's size.
void UiKit::StretchRoot(Engine::GameObject& root) {
    Engine::Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
}

void UiKit::ScreenRoot(Engine::GameObject& root) {
    StretchRoot(root);
    // Needs StretchRoot first: it adds the rect that is dereferenced here.
    AddImage(*root.GetComponent<Engine::RectTransform>(), "ui/background", "card");
}

Engine::Ref<Engine::RectTransform> UiKit::TopLeft(Engine::Transform& parent, std::string name, float x,
                                                  float y, float width, float height) {
    // Callers count y downwards, while anchored positions grow upwards, hence the minus: (12, 10)
    // becomes (12, -10). The pivot in the top-left corner makes that the position of the corner
    // and not of the centre.
    return Rect(parent, std::move(name), {0.0f, 1.0f}, {0.0f, 1.0f}, {x, -y}, {width, height}, {0.0f, 1.0f});
}

void UiKit::FitDown(Engine::Text& text, int minSize) {
    text.SetResizeTextForBestFit(true);
    text.SetResizeTextMinSize(minSize);
    // The upper limit is the font size at the time of the call, so the label must have its style
    // before this runs; a size set later does not raise the limit. The cast drops any fraction.
    text.SetResizeTextMaxSize(static_cast<int>(text.FontSize()));
}

// Call it before building the rect it belongs to, so that the shadow lies behind. For a rect at
// (20, 100) of 300 by 80 the shadow starts at (6, 88) and measures 328 by 112, reaching 14 units
// past the sides, 12 above and 20 below.
void UiKit::ShadowBehind(Engine::Transform& parent, const std::string& name, float x, float y, float width,
                         float height) {
    Engine::Ref<Engine::RectTransform> shadow =
        TopLeft(parent, name + "Shadow", x - 14.0f, y - 12.0f, width + 28.0f, height + 32.0f);
    AddImage(*shadow, "ui/shadow_card", "shadow")->SetRaycastTarget(false);
}

Engine::Ref<Zorv::Tovak::View::Button> UiKit::CloseCross(Engine::Transform& screen) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    Engine::Ref<Engine::RectTransform> close = TopLeft(screen, "CloseButton", 12.0f, 10.0f, 44.0f, 44.0f);
    Engine::Ref<Engine::Image> face = AddImage(*close, "ui/circle", "chip");
    Engine::Ref<Zorv::Tovak::View::Button> button =
        close->GetGameObject().AddComponent<Zorv::Tovak::View::Button>();
    button->SetTargetGraphic(face.Get());
    button->SetTransition(Engine::Transition::Animation);
    // Here "card" names a button style, not the palette colour that Card and ScreenRoot use under
    // the same name.
    button->SetAnimation(theme->AnimationBlockOf("card"));
    button->SetColors(theme->ColorBlockOf("card"));
    // Centred in the 44-unit circle, the 18-unit cross keeps 13 units on each side. It takes no
    // raycasts, so a press on it reaches the circle, which is the button's graphic.
    AddImage(*Centered(*close, "Cross", {0.0f, 0.0f}, {18.0f, 18.0f}), "ui/cross", "onBackground")
        ->SetRaycastTarget(false);
    return button;
}

Engine::Ref<Zorv::Tovak::View::Button> UiKit::CloseCrossAtRight(Engine::Transform& screen) {
    Engine::Ref<Zorv::Tovak::View::Button> button = CloseCross(screen);
    // The cast to a reference throws std::bad_cast on any other transform; it relies on CloseCross
    // building its object with a rect.
    auto& rect = dynamic_cast<Engine::RectTransform&>(button->GetTransform());
    // Anchors and pivot all move to the top-right corner, so the offset below mirrors the left
    // one: in an 800-unit wide screen the button spans 744 to 788. Changing the anchors alone
    // would leave the pivot at the left edge and push the button out of the screen.
    rect.SetAnchorMin({1.0f, 1.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetPivot({1.0f, 1.0f});
    rect.SetAnchoredPosition({-12.0f, -10.0f});
    return button;
}
