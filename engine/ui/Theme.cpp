#include "engine/ui/Theme.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "engine/Console.h"
#include "engine/Resources.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(Theme::NamedColor, "Theme+NamedColor", "Game") {
    RT_FIELD(name);
    RT_FIELD(color);
}
RT_DEFINE_TYPE(Theme::NamedValue, "Theme+NamedValue", "Game") {
    RT_FIELD(name);
    RT_FIELD(value);
}
RT_DEFINE_TYPE(Theme::TextStyle, "Theme+TextStyle", "Game") {
    RT_FIELD(name);
    RT_FIELD(size);
    RT_FIELD(bold);
}
RT_DEFINE_TYPE(Theme::ButtonStyle, "Theme+ButtonStyle", "Game") {
    RT_FIELD(name);
    RT_FIELD(face);
    RT_FIELD(text);
    RT_FIELD(normal);
    RT_FIELD(highlighted);
    RT_FIELD(pressed);
    RT_FIELD(selected);
    RT_FIELD(disabled);
    RT_FIELD(colorMultiplier);
    RT_FIELD(fadeDuration);
    RT_FIELD(pressedScale);
    RT_FIELD(height);
}
RT_DEFINE_TYPE(Theme::CellStyle, "Theme+CellStyle", "Game") {
    RT_FIELD(name);
    RT_FIELD(sprite);
    RT_FIELD(letter);
}
RT_DEFINE_TYPE(Theme::CurveKey, "Theme+CurveKey", "Game") {
    RT_FIELD(time);
    RT_FIELD(value);
    RT_FIELD(inTangent);
    RT_FIELD(outTangent);
}
RT_DEFINE_TYPE(Theme::ContrastPair, "Theme+ContrastPair", "Game") {
    RT_FIELD(text);
    RT_FIELD(background);
    RT_FIELD(size);
}
// A member added to the class in the header gets no entry here by itself.
RT_DEFINE_TYPE(Theme, "Theme", "Game") {
    RT_FIELD(palette);
    RT_FIELD(type);
    RT_FIELD(radii);
    RT_FIELD(spacing);
    RT_FIELD(buttons);
    RT_FIELD(cells);
    RT_FIELD(fades);
    RT_FIELD(popupCurve);
    RT_FIELD(contrast);
}

namespace {

std::shared_ptr<const Theme>& CurrentTheme() {
    static std::shared_ptr<const Theme> theme;
    return theme;
}

// Names already reported, so a template built every frame does not flood the console.
std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> reported;
    return reported;
}

double Linear(float channel) {
    const double c = std::clamp(static_cast<double>(channel), 0.0, 1.0);
    // Undoes the sRGB encoding, which is linear near black and a power curve above. A channel of
    // 0.463 (#76) comes out at about 0.181.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Engine::Color color) {
    // The weights add up to 1, so white has luminance 1 and black 0. Alpha plays no part; a
    // translucent colour has to be blended before it gets here.
    return 0.2126 * Linear(color.r) + 0.7152 * Linear(color.g) + 0.0722 * Linear(color.b);
}

}  // namespace

std::shared_ptr<const Theme> Theme::Current() {
    std::shared_ptr<const Theme>& theme = CurrentTheme();
    if (!theme) {
        std::shared_ptr<Theme> loaded = Engine::Resources::Load<Theme>(RESOURCE_NAME);
        // A failed load stores an empty theme rather than null, so callers can use the result
        // unchecked and later calls do not try the file again.
        theme = loaded ? std::shared_ptr<const Theme>(std::move(loaded)) : std::make_shared<const Theme>();
    }
    return theme;
}

void Theme::SetCurrentForTests(std::shared_ptr<const Theme> theme) {
    // Holders of the earlier theme keep it alive through their own pointers. The reported names go
    // too, so the next theme's gaps are logged afresh, and the resource is unloaded so that a null
    // theme leads to a new read.
    CurrentTheme() = std::move(theme);
    Reported().clear();
    Engine::Resources::Unload(RESOURCE_NAME);
}

void Theme::Missing(std::string_view kind, std::string_view name) const {
    std::string key = std::string(kind) + " '" + std::string(name) + "'";
    // The key joins kind and name, so a missing colour 'card' and a missing radius 'card' are
    // logged separately. The set does not tell one Theme object from another.
    if (Reported().contains(key)) return;
    Engine::Console::Error("Theme: no " + key + " in " + std::string(RESOURCE_NAME) + ".json");
    Reported().insert(std::move(key));
}

std::optional<Engine::Color> Theme::ParseColor(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return Engine::Color::ParseHtml(text);
}

Engine::Color Theme::PaletteColor(std::string_view name) const {
    for (const NamedColor& entry : palette) {
        if (entry.name != name) continue;
        // An entry with unreadable text ends the search; a later entry of the same name is not
        // tried. Its own kind of message tells a bad value from an absent name.
        if (std::optional<Engine::Color> color = ParseColor(entry.color)) return *color;
        Missing("readable colour", name);
        return FALLBACK_COLOR;
    }
    Missing("colour", name);
    return FALLBACK_COLOR;
}

Theme::TextStyle Theme::Text(std::string_view name) const {
    for (const TextStyle& style : type) {
        if (style.name == name) return style;
    }
    Missing("text style", name);
    for (const TextStyle& style : type) {
        if (style.name == "body") return style;
    }
    return TextStyle{};
}

float Theme::Value(const std::vector<NamedValue>& values, std::string_view kind,
                   std::string_view name) const {
    for (const NamedValue& entry : values) {
        if (entry.name == name) return entry.value;
    }
    Missing(kind, name);
    return 0.0f;
}

Theme::ButtonStyle Theme::Button(std::string_view name) const {
    for (const ButtonStyle& style : buttons) {
        if (style.name == name) return style;
    }
    Missing("button style", name);
    // The tints, height and fade keep the struct's defaults. The face and text are palette names,
    // still to be resolved through PaletteColor.
    ButtonStyle fallback;
    fallback.name = std::string(name);
    fallback.face = "card";
    fallback.text = "ink";
    return fallback;
}

Theme::CellStyle Theme::Cell(std::string_view name) const {
    for (const CellStyle& style : cells) {
        if (style.name == name) return style;
    }
    Missing("cell style", name);
    return CellStyle{std::string(name), "ui/tile", ""};
}

Engine::Color Theme::Tint(const std::string& text, std::string_view what) const {
    // Tints are colour text, not palette names, so they skip the palette. The second argument
    // serves just the message, such as "primary.pressed".
    if (std::optional<Engine::Color> color = ParseColor(text)) return *color;
    Missing("readable tint", what);
    return FALLBACK_COLOR;
}

Engine::ColorBlock Theme::ColorBlockOf(std::string_view buttonStyle) const {
    const ButtonStyle style = Button(buttonStyle);
    Engine::ColorBlock block;
    block.normalColor = Tint(style.normal, style.name + ".normal");
    block.highlightedColor = Tint(style.highlighted, style.name + ".highlighted");
    block.pressedColor = Tint(style.pressed, style.name + ".pressed");
    block.selectedColor = Tint(style.selected, style.name + ".selected");
    block.disabledColor = Tint(style.disabled, style.name + ".disabled");
    block.colorMultiplier = style.colorMultiplier;
    block.fadeDuration = style.fadeDuration;
    return block;
}

Engine::AnimationBlock Theme::AnimationBlockOf(std::string_view buttonStyle) const {
    const ButtonStyle style = Button(buttonStyle);
    // This looks the style up a second time; for an unknown name the second miss adds no console
    // line.
    const Engine::ColorBlock tints = ColorBlockOf(buttonStyle);
    Engine::AnimationBlock block;
    block.normal = {tints.normalColor, 1.0f};
    block.highlighted = {tints.highlightedColor, 1.0f};
    // Pressing is the one state that changes scale: at 0.96 a button 52 high shows about 50 high.
    block.pressed = {tints.pressedColor, style.pressedScale};
    block.selected = {tints.selectedColor, 1.0f};
    block.disabled = {tints.disabledColor, 1.0f};
    block.fadeDuration = style.fadeDuration;
    return block;
}

Engine::AnimationCurve Theme::PopupCurve() const {
    if (popupCurve.empty()) return Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Keys are passed on in the order they are listed; nothing here sorts them by time.
    std::vector<Engine::Keyframe> keys;
    keys.reserve(popupCurve.size());
    for (const CurveKey& key : popupCurve)
        keys.push_back({key.time, key.value, key.inTangent, key.outTangent});
    return Engine::AnimationCurve(std::move(keys));
}

double Theme::ContrastRatio(Engine::Color first, Engine::Color second) {
    double lighter = Luminance(first);
    double darker = Luminance(second);
    if (lighter < darker) std::swap(lighter, darker);
    // The 0.05 keeps the divisor above zero for black and sets the range: white on black is 1.05 /
    // 0.05 = 21. #767676 on white gives about 1.05 / 0.231 = 4.54.
    return (lighter + 0.05) / (darker + 0.05);
}
