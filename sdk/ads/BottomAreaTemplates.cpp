/*
 * Builds the two object trees of the bottom strip in code, so no prefab asset is needed.
 * RegisterDefaults stores the two builders by name, and a builder runs when its template is
 * instantiated, on the root object handed to it. A builder puts the rectangle and the owning
 * component on the root, hangs child rectangles under it, then writes the references the component
 * needs into its public fields. The root is switched off as the last step and handed back. The
 * small helpers share no state: what one makes travels to the next as a Ref.
 */
#include "sdk/ads/BottomAreaTemplates.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Template.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/UiButton.h"
#include "sdk/ads/BannerArea.h"
#include "sdk/ads/NoConnectionHardBanner.h"
#include "sdk/ads/PenaltySkin.h"
#include "sdk/ads/SafeArea.h"
#include "sdk/data/InternalLocalizedText.h"

namespace Zorv::Ostrel::Monetization::Internal {
namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Ref;
using Engine::Vector2;

// The SDK canvas is 1080 units wide; the Theme's sizes are for a 375-unit screen, so they are scaled up
// to look like the game's own cards.
constexpr float kUnit = 1080.0f / 375.0f;
// Theme units times 2.88: an inset of 8 becomes 23.04 canvas units, the 48-unit icon 138.24 and
// the 28-unit close button 80.64.
constexpr float kCardInsetX = 8.0f * kUnit;
constexpr float kCardInsetY = 4.0f * kUnit;
constexpr float kIconSide = 48.0f * kUnit;
constexpr float kLabelInset = 4.0f * kUnit;
constexpr float kLabelRight = 12.0f * kUnit;
constexpr float kCloseSide = 28.0f * kUnit;
constexpr float kCloseMargin = 4.0f * kUnit;

// Offsets are distances from the anchor corners, so a caller insets the left and bottom with
// positive values and the right and top with negative ones. The anchors are set first because the
// offsets are measured from them.
Ref<RectTransform> NewRect(GameObject& parent, std::string name, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 offsetMin, Vector2 offsetMax) {
    Ref<GameObject> object = GameObject::Create(std::move(name), &parent.GetTransform());
    Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetOffsetMin(offsetMin);
    rect->SetOffsetMax(offsetMax);
    return rect;
}

// A full-width rectangle of no height on the bottom edge, growing upwards as it is sized.
Ref<RectTransform> BottomEdge(GameObject& root) {
    // The anchors span x from 0 to 1 at y 0: the width follows the parent, while the height has to
    // be given from outside.
    Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 0.0f});
    // The pivot first, so the offsets keep the rectangle on the edge.
    rect->SetPivot({0.5f, 0.0f});
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
    return rect;
}

// An empty `sprite` gives an image with a colour and no picture. Touches are off by default, so
// decoration does not take them; a caller that wants them turns them on again through the returned
// Ref.
Ref<Engine::Image> AddImage(RectTransform& rect, std::string_view sprite, Engine::Color color) {
    Ref<Engine::Image> image = rect.GetGameObject().AddComponent<Engine::Image>();
    if (!sprite.empty()) {
        std::shared_ptr<Engine::Sprite> loaded = Engine::Resources::LoadSprite(sprite);
        // Slicing keeps the corners of a bordered sprite undistorted when it is stretched. The
        // border has to be read before the next line moves `loaded` away, and a sprite that did
        // not load skips the question.
        if (loaded && loaded->HasBorder()) image->SetType(Engine::ImageType::Sliced);
        image->SetSprite(std::move(loaded));
    }
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// Frame 1 gives "penalty/hard_1".
std::string HardPicture(int frame) {
    return std::string(BottomAreaTemplates::HARD_PICTURE_PREFIX) + std::to_string(frame);
}

// What BuildSafeArea needs afterwards: the object to switch on and off, and the image whose
// picture can change.
struct Banner {
    Ref<GameObject> object;
    Ref<Engine::Image> icon;
};

// One banner of the skin: a Theme card across the strip with the picture at the left and the SDK text
// `key` beside it, in bold body type that shrinks to the caption size on the lower tablet strip.
Banner AddBanner(GameObject& skin, std::string name, std::string_view face, std::string_view ink,
                 std::string_view key) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    Ref<RectTransform> card = NewRect(skin, std::move(name), {0.0f, 0.0f}, {1.0f, 1.0f},
                                      {kCardInsetX, kCardInsetY}, {-kCardInsetX, -kCardInsetY});
    // The card is the one graphic of the banner that takes touches; the icon and label leave them
    // to it.
    AddImage(*card, "ui/card", theme->PaletteColor(face))->SetRaycastTarget(true);

    // Anchored to the card's left edge and stretched vertically: the width is fixed at 138.24, and
    // the height is the card's less 11.52 at top and bottom. Keeping the aspect stops the picture
    // from being squashed on a low strip.
    Ref<RectTransform> iconRect =
        NewRect(card->GetGameObject(), "Icon", {0.0f, 0.0f}, {0.0f, 1.0f}, {kCardInsetX, kCardInsetY},
                {kCardInsetX + kIconSide, -kCardInsetY});
    // Both banners start with picture 0. BuildSafeArea hands only the hard banner's icon on for
    // cycling.
    Ref<Engine::Image> icon = AddImage(*iconRect, HardPicture(0), Engine::Color::White());
    icon->SetPreserveAspect(true);

    // The text starts at 2 * 23.04 + 138.24 = 184.32 from the card's left, one inset beyond the
    // icon's right edge at 161.28.
    Ref<RectTransform> labelRect =
        NewRect(card->GetGameObject(), "Label", {0.0f, 0.0f}, {1.0f, 1.0f},
                {2.0f * kCardInsetX + kIconSide, kLabelInset}, {-kLabelRight, -kLabelInset});
    Ref<Engine::Text> text = labelRect->GetGameObject().AddComponent<Engine::Text>();
    // Whole sizes: the best fit works in whole steps and keeps the full size only when it is one.
    const float bodySize = std::round(theme->Text("body").size * kUnit);
    text->SetFontSize(bodySize);
    text->SetFontStyle(Engine::FontStyle::Bold);
    text->SetColor(theme->PaletteColor(ink));
    text->SetAlignment(Engine::TextAnchor::MiddleLeft);
    text->SetRaycastTarget(false);
    // Wrapping and truncating hold the text to its rectangle, which gives the best fit a limit to
    // shrink against.
    text->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    text->SetVerticalOverflow(Engine::VerticalWrapMode::Truncate);
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(static_cast<int>(std::round(theme->Text("caption").size * kUnit)));
    text->SetResizeTextMaxSize(static_cast<int>(bodySize));
    // No string is set on the text here; the localizing component gets the text and the key
    // instead. The key is copied, as `key` is only a view.
    Ref<Tools::Internal::InternalLocalizedText> label =
        labelRect->GetGameObject().AddComponent<Tools::Internal::InternalLocalizedText>();
    label->_text = text;
    label->_key = std::string(key);

    Ref<GameObject> banner(&card->GetGameObject());
    banner->SetActive(false);
    return {banner, icon};
}

// Root, then skin, then its two banners. Each component is wired as soon as the objects it refers
// to exist.
Ref<GameObject> BuildSafeArea(GameObject& root) {
    BottomEdge(root);
    Ref<SafeArea> area = root.AddComponent<SafeArea>();

    Ref<RectTransform> skinRect =
        NewRect(root, "PenaltySkin", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    Ref<Tools::Internal::PenaltySkin> skin =
        skinRect->GetGameObject().AddComponent<Tools::Internal::PenaltySkin>();
    const Banner soft =
        AddBanner(skinRect->GetGameObject(), "SoftBanner", "card", "ink", BottomAreaTemplates::SOFT_TEXT_KEY);
    const Banner hard = AddBanner(skinRect->GetGameObject(), "HardBanner", "accent", "accentText",
                                  BottomAreaTemplates::HARD_TEXT_KEY);
    // Both fields are filled before DeactivateAll runs on the skin below.
    skin->_softBanner = soft.object;
    skin->_hardBanner = hard.object;
    Ref<Tools::Internal::NoConnectionHardBanner> cycle =
        hard.object->AddComponent<Tools::Internal::NoConnectionHardBanner>();
    cycle->_bannerImage = hard.icon;
    // Pictures 0 to 2 are appended in order, so a list index equals its frame number. A load
    // result is stored unchecked, which keeps that true even if one is null.
    for (int frame = 0; frame < BottomAreaTemplates::HARD_PICTURE_COUNT; ++frame) {
        cycle->_hardBannerImages.push_back(Engine::Resources::LoadSprite(HardPicture(frame)));
    }
    skin->DeactivateAll();
    area->_penaltySkin = skin;

    root.SetActive(false);
    return Ref<GameObject>(&root);
}

// The root carries the background image itself; the close button is its child and so moves with
// the area's top edge as that is resized.
Ref<GameObject> BuildBannerArea(GameObject& root) {
    Ref<RectTransform> rect = BottomEdge(root);
    Ref<BannerArea> area = root.AddComponent<BannerArea>();
    // Transparent until the settings' colour is applied at start-up.
    area->_bg = AddImage(*rect, "", Engine::Color::Clear());

    // A round button just above the banner's top-right corner: the banner itself covers its own area.
    const std::shared_ptr<const Theme> theme = Theme::Current();
    // Both anchors are the area's top-right corner and the pivot is the button's own bottom-right
    // corner. With the margin the button therefore spans 11.52 to 92.16 units above the edge,
    // outside the parent rectangle.
    Ref<RectTransform> closeRect =
        NewRect(root, "CloseButton", {1.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    closeRect->SetPivot({1.0f, 0.0f});
    closeRect->SetAnchoredPosition({-kCloseMargin, kCloseMargin});
    closeRect->SetSizeDelta({kCloseSide, kCloseSide});
    Ref<Engine::Image> face = AddImage(*closeRect, "ui/circle", theme->PaletteColor("card"));
    // AddImage turned touches off, but the button needs its face to receive the clicks.
    face->SetRaycastTarget(true);
    Ref<Engine::UiButton> button = closeRect->GetGameObject().AddComponent<Engine::UiButton>();
    button->SetTargetGraphic(face.Get());
    button->SetTransition(Engine::Transition::ColorTint);
    button->SetColors(theme->ColorBlockOf("card"));
    // A quarter of 80.64 is 20.16 on each side, leaving a 40.32-unit cross in the middle.
    const float crossInset = kCloseSide * 0.25f;
    Ref<RectTransform> cross = NewRect(closeRect->GetGameObject(), "Cross", {0.0f, 0.0f}, {1.0f, 1.0f},
                                       {crossInset, crossInset}, {-crossInset, -crossInset});
    AddImage(*cross, "ui/cross", theme->PaletteColor("ink"))->SetPreserveAspect(true);
    // The button stays hidden until a close listener is added to the area.
    closeRect->GetGameObject().SetActive(false);
    area->_closeButton = button;

    root.SetActive(false);
    return Ref<GameObject>(&root);
}

}  // namespace

// The builders are local to this namespace, so the registered names are the way to reach them. The
// names are copied into the templates.
void BottomAreaTemplates::RegisterDefaults() {
    Engine::Templates::Register(
        Engine::Template<GameObject>(std::string(SAFE_AREA_TEMPLATE), &BuildSafeArea));
    Engine::Templates::Register(
        Engine::Template<GameObject>(std::string(BANNER_AREA_TEMPLATE), &BuildBannerArea));
}

}  // namespace Zorv::Ostrel::Monetization::Internal
