// Builders for the game's templates: rects, images, labels, cards with shadows and pill buttons, every
// colour and size taken from the Theme by name. Positions and sizes are canvas units of the game canvas.
#pragma once

#include <string>
#include <string_view>

#include "engine/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/text/TextLayout.h"

namespace Engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class UiKit {
public:
    UiKit() = delete;

    // A child with a rect between `anchorMin` and `anchorMax`, placed by `position` and sized by `size`.
    static Engine::Ref<Engine::RectTransform> Rect(Engine::Transform& parent, std::string name,
                                                   Engine::Vector2 anchorMin, Engine::Vector2 anchorMax,
                                                   Engine::Vector2 position, Engine::Vector2 size,
                                                   Engine::Vector2 pivot = {0.5f, 0.5f});
    // A child filling its parent, less `inset` units on every side.
    static Engine::Ref<Engine::RectTransform> Stretch(Engine::Transform& parent, std::string name,
                                                      float inset = 0.0f);
    // A child of fixed size centred on `position` from the parent's centre.
    static Engine::Ref<Engine::RectTransform> Centered(Engine::Transform& parent, std::string name,
                                                       Engine::Vector2 position, Engine::Vector2 size);

    // An image on `rect`'s object: the sprite by resource name (none: a flat colour), sliced when the
    // sprite has borders, tinted with palette colour `color`.
    static Engine::Ref<Engine::Image> AddImage(Engine::RectTransform& rect, std::string_view sprite,
                                               std::string_view color);
    static Engine::Ref<Engine::Image> AddImage(Engine::RectTransform& rect, std::string_view sprite,
                                               Engine::Color color);
    // A label filling `rect`: the theme's text style `style` in palette colour `color`.
    static Engine::Ref<Engine::Text> AddLabel(
        Engine::RectTransform& rect, std::string text, std::string_view style, std::string_view color,
        Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);
    // A label on a stretched child of `parent`.
    static Engine::Ref<Engine::Text> Label(Engine::Transform& parent, std::string name, std::string text,
                                           std::string_view style, std::string_view color,
                                           Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);

    // A white card (radius from the theme) over its soft shadow, as children "Shadow" and `name` of
    // `parent`; returns the card's rect, where content goes.
    static Engine::Ref<Engine::RectTransform> Card(Engine::Transform& parent, std::string name,
                                                   Engine::Vector2 position, Engine::Vector2 size,
                                                   std::string_view color = "card");
    // A screen's root stretched over its parent, with nothing painted: the scene's background shows.
    static void StretchRoot(Engine::GameObject& root);
    // A screen's root: stretched over its parent, with the opaque background painted on it.
    static void ScreenRoot(Engine::GameObject& root);
    // A rect anchored at its parent's top left, with its own top-left corner at (x, y) down from there.
    static Engine::Ref<Engine::RectTransform> TopLeft(Engine::Transform& parent, std::string name, float x,
                                                      float y, float width, float height);
    // Best fit from the label's size down to `minSize`.
    static void FitDown(Engine::Text& text, int minSize);
    // A card's soft shadow behind the rect at (x, y) of `parent` placed as TopLeft places it.
    static void ShadowBehind(Engine::Transform& parent, const std::string& name, float x, float y,
                             float width, float height);
    // The screens' close button "CloseButton": a 44-unit circle with a white cross, at the top left.
    static Engine::Ref<Zorv::Tovak::View::Button> CloseCross(Engine::Transform& screen);
    // The same button at the top right: the menu's own screens (settings, profile, achievements) close
    // on the side of the menu's settings button.
    static Engine::Ref<Zorv::Tovak::View::Button> CloseCrossAtRight(Engine::Transform& screen);

    // A pill button of theme style `style` with its shadow and label; the press darkens and shrinks it.
    static Engine::Ref<Zorv::Tovak::View::Button> PillButton(Engine::Transform& parent, std::string name,
                                                             std::string label, std::string_view style,
                                                             Engine::Vector2 position, float width);
};
