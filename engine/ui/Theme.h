// The game's look in one place, read from assets/ui/theme.json: the palette, the type scale, radii,
// spacing, each button style's colours and tint block, the board cells' looks, fade durations and the
// popup curve. Templates take every colour and size from here. A name the file lacks gives a loud
// fallback (magenta, or the body size) with one console error per name, never a crash.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/tween/AnimationBlock.h"
#include "engine/ui/tween/AnimationCurve.h"
#include "engine/ui/widgets/ColorBlock.h"
#include "runtime/TypeRegistration.h"

class Theme {
    RT_CLASS(Theme);

public:
    // Colours are "#RRGGBB" or "#RRGGBBAA" text, as a designer writes them.
    struct NamedColor {
        RT_STRUCT(NamedColor);

    public:
        std::string name;
        std::string color;
    };
    // Canvas units or seconds, by name.
    struct NamedValue {
        RT_STRUCT(NamedValue);

    public:
        std::string name;
        float value = 0.0f;
    };
    struct TextStyle {
        RT_STRUCT(TextStyle);

    public:
        std::string name;
        float size = 15.0f;
        bool bold = false;
    };
    // A button's face and label colours (palette names) and its state tints (multiplied with the face).
    struct ButtonStyle {
        RT_STRUCT(ButtonStyle);

    public:
        std::string name;
        std::string face;
        std::string text;
        std::string normal = "#FFFFFF";
        std::string highlighted = "#FFFFFF";
        std::string pressed = "#D9D9D9";
        std::string selected = "#FFFFFF";
        std::string disabled = "#FFFFFF73";
        float colorMultiplier = 1.0f;
        float fadeDuration = 0.1f;
        float pressedScale = 0.96f;
        float height = 52.0f;
    };
    struct CurveKey {
        RT_STRUCT(CurveKey);

    public:
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
    };
    // One look of a board cell (its state, e.g. "selected"): the sprite drawn untinted, since it carries
    // its own colour, and the palette name of the letter on it.
    struct CellStyle {
        RT_STRUCT(CellStyle);

    public:
        std::string name;
        std::string sprite;
        std::string letter;
    };
    // Text in palette colour `text` on `background` at `size` units: it must stay readable.
    struct ContrastPair {
        RT_STRUCT(ContrastPair);

    public:
        std::string text;
        std::string background;
        float size = 15.0f;
    };

    // The resource the theme is read from.
    static constexpr std::string_view RESOURCE_NAME = "ui/theme";
    // Drawn for a colour the theme lacks or cannot read, so the mistake shows.
    static constexpr Engine::Color FALLBACK_COLOR{1.0f, 0.0f, 1.0f, 1.0f};
    // Text from this size (canvas units) on counts as large: 3:1 contrast is enough.
    static constexpr float LARGE_TEXT_SIZE = 18.0f;

    std::vector<NamedColor> palette;
    std::vector<TextStyle> type;
    std::vector<NamedValue> radii;
    std::vector<NamedValue> spacing;
    std::vector<ButtonStyle> buttons;
    std::vector<CellStyle> cells;
    std::vector<NamedValue> fades;
    std::vector<CurveKey> popupCurve;
    std::vector<ContrastPair> contrast;

    // The theme file, read once; a missing or unreadable file gives an empty theme (every lookup then
    // falls back) after the reader's console error.
    static std::shared_ptr<const Theme> Current();
    // For tests: forgets the theme read, or uses `theme` in its place (null: read the file again).
    static void SetCurrentForTests(std::shared_ptr<const Theme> theme);

    Engine::Color PaletteColor(std::string_view name) const;
    // The body style when the name is unknown.
    TextStyle Text(std::string_view name) const;
    float Radius(std::string_view name) const { return Value(radii, "radius", name); }
    float Spacing(std::string_view name) const { return Value(spacing, "spacing", name); }
    float Fade(std::string_view name) const { return Value(fades, "fade", name); }
    // An unknown style is a white pill with ink text.
    ButtonStyle Button(std::string_view name) const;
    // An unknown state is the plain "ui/tile" with no letter colour, so the letter shows the fallback.
    CellStyle Cell(std::string_view name) const;
    // The style's tints as a selectable's colour block, and as its animated look (the press shrinks).
    Engine::ColorBlock ColorBlockOf(std::string_view buttonStyle) const;
    Engine::AnimationBlock AnimationBlockOf(std::string_view buttonStyle) const;
    // The keys as a curve; a linear 0-to-1 curve when the theme has none.
    Engine::AnimationCurve PopupCurve() const;

    // "#RRGGBB[AA]" (or any colour the engine parses) to a colour; nullopt when it is none.
    static std::optional<Engine::Color> ParseColor(std::string_view text);
    // WCAG contrast of two opaque colours: 1 (equal) to 21 (black on white).
    static double ContrastRatio(Engine::Color first, Engine::Color second);

private:
    float Value(const std::vector<NamedValue>& values, std::string_view kind, std::string_view name) const;
    Engine::Color Tint(const std::string& text, std::string_view what) const;
    void Missing(std::string_view kind, std::string_view name) const;
};
