// The UI's one text widget, plain or rich (markup styles runs; a tap on a link reports its key): face,
// size, style, alignment, wrapping, vertical overflow, line spacing and auto-size. Lines are laid out when
// read, from the current rect, and drawn as one cached texture per line, rasterised at the canvas's pixel
// density; the colour modulates the texture, so colour tweens re-rasterise nothing. Layouts and line
// textures come from caches shared by all texts (TextLayoutCache, LineRasterCache), so a text shown
// before, here or on another widget, is neither laid out nor rasterised again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/events/EventHandlers.h"
#include "engine/ui/events/EventTriggerType.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/text/LineRasterCache.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/TextLayoutCache.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace Engine {

class Texture2D;

class Text : public Graphic, public ILayoutElement, public IPointerClickHandler, public IEventKindFilter {
public:
    RT_CLASS(Text);
    using LinkListener = System::Action<std::string>;

    Text();
    ~Text() override;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);

    // The regular or the bold UI face (null, the default, means the regular one). A bold style draws in
    // the face's bold face; italic is synthesised.
    Engine::Font* Font() const;
    void SetFont(Engine::Font* font);
    float FontSize() const { return _fontSize; }
    // Non-finite or negative sizes count as 0 (nothing shows).
    void SetFontSize(float size);
    Engine::FontStyle FontStyle() const { return _fontStyle; }
    void SetFontStyle(Engine::FontStyle style);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment);
    HorizontalWrapMode HorizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    // Multiplies the distance from one line to the next.
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    // Auto-size: the largest whole size between the minimum and the maximum at which the text fits its
    // rect replaces FontSize() (markup sizes scale with it).
    bool ResizeTextForBestFit() const { return _bestFit; }
    void SetResizeTextForBestFit(bool on);
    int ResizeTextMinSize() const { return _minSize; }
    void SetResizeTextMinSize(int size);
    int ResizeTextMaxSize() const { return _maxSize; }
    void SetResizeTextMaxSize(int size);
    bool SupportRichText() const { return _richText; }
    void SetSupportRichText(bool on);

    // Takes every setting of `other` (text, face, sizes, style, layout, colour, raycast flag), none of its
    // listeners: what copying a widget copies.
    void CopySettingsFrom(const Text& other);

    // The size the text is laid out at: FontSize(), or the best fit's choice.
    float AppliedFontSize() const;

    // The shown lines, laid out now from the current rect. Each line's first-character index is a
    // code-point index into GetText(), markup included; `topY` is in the rect's local space (y up).
    std::vector<LineInfo> GetLines() const;
    // The text's characters after markup, and the layout, for callers that place things by glyph. Both are
    // shared with other texts and stay valid until this text's content, settings or rect next change.
    const RichText& Parsed() const;
    const TextLayout& Layout() const;

    // The width of the text unwrapped, and its height wrapped at the current width (all lines), at
    // FontSize(): what a layout group or a size fitter gives this text.
    float PreferredWidth() const override;
    float PreferredHeight() const override;

    // Raised with a link's key by a click on the link's glyphs; only the text raises it.
    class LinkClickedEvent {
    public:
        void Add(const LinkListener& listener) { _chain.Add(listener); }
        void Remove(const LinkListener& listener) { _chain.Remove(listener); }
        std::size_t Count() const { return _chain.Count(); }

    private:
        friend class Text;
        System::Chain<LinkListener> _chain;
    };
    LinkClickedEvent LinkClicked;

    // Whether the text shows a link. A text without one takes no click, so the click goes on to the
    // objects above it (a button's label must not take its button's click).
    bool HasLinks() const { return Parsed().HasLinks(); }
    bool TakesEvent(EventTriggerType kind) const override {
        return kind != EventTriggerType::PointerClick || HasLinks();
    }
    // The link key at a screen point (pixels, origin bottom-left), if any.
    std::optional<std::string> LinkAt(Vector2 screenPoint) const;
    void OnPointerClick(PointerEventData& eventData) override;

    void Draw(DrawContext& context, const DrawState& state) const override;

    // How many line textures this component has taken on since it was made: each line it did not already
    // draw, rasterised or found in the shared line cache (a cache check for tests and benchmarks; the
    // shared cache counts what was really rasterised).
    int RasterisedLineCount() const { return _rasterisedLines; }

private:
    struct LayoutKey {
        std::uint64_t textVersion = 0;
        float width = 0, height = 0, scale = 0;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };
    void Invalidate() { ++_version; }
    TextLayoutSettings SettingsFor(float width, float height) const;
    TextLayoutKey KeyFor(const TextLayoutSettings& settings, float scale, bool bestFit) const;
    // A shown line's glyphs as rasterised: pixel sizes, pen positions and inks, and the signature that
    // names the line's pixels in the shared line cache.
    struct LineGlyphs {
        std::u32string signature;
        std::vector<PlacedGlyph> placed;
        int baseline = 0;
        bool anyPlain = false;
        bool anyColored = false;
    };
    void DescribeLine(const LaidOutLine& line, float scale, LineGlyphs& out) const;
    float RasterScale() const;
    void UpdateRasters(float scale) const;

    std::string _text;
    Engine::Font* _font = nullptr;
    float _fontSize = 14.0f;
    Engine::FontStyle _fontStyle = Engine::FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
    float _lineSpacing = 1.0f;
    bool _bestFit = false;
    int _minSize = 10;
    int _maxSize = 40;
    bool _richText = true;

    // Everything below follows from the settings and is rebuilt when they change.
    std::uint64_t _version = 1;
    mutable std::uint64_t _parsedVersion = 0;
    mutable std::shared_ptr<const RichText> _parsed;
    mutable std::optional<LayoutKey> _layoutKey;
    mutable std::shared_ptr<const CachedTextLayout> _layout;
    mutable std::optional<LayoutKey> _rasterKey;
    // One per shown line of _rasterLayout, whose signatures name them.
    mutable std::vector<std::shared_ptr<const TextLineRaster>> _rasters;
    mutable std::shared_ptr<const CachedTextLayout> _rasterLayout;
    mutable int _rasterisedLines = 0;
    mutable std::optional<std::pair<LayoutKey, float>> _preferredWidth;
    mutable std::optional<std::pair<LayoutKey, float>> _preferredHeight;
};

}  // namespace Engine
