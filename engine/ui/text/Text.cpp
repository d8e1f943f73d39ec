#include "engine/ui/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <unordered_map>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Texture2D.h"
#include "engine/render/DrawContext.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Text, "Engine.Text", "Engine") { type.Base<Graphic>(); }

namespace {

constexpr int kMaxTextureSide = 16384;

float FiniteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Glyph sizes from the face at the canvas's pixel density, in canvas units. Without fonts (a missing
// package, already reported at start) text still lays out, at half an em a character, and draws nothing.
class FontMeasure : public ITextMeasure {
public:
    FontMeasure(Font* face, float scale) : _face(face), _scale(scale) {}

    float Advance(char32_t previous, char32_t codePoint, const RunFont& font) override {
        if (!(font.size > 0.0f)) return 0.0f;
        if (_face == nullptr) return codePoint == U'\n' ? 0.0f : font.size * 0.5f;
        const int pixels = Font::ClampPixelSize(font.size * _scale);
        return static_cast<float>(_face->Advance(previous, codePoint, pixels, font.bold, font.italic)) /
               _scale;
    }
    FontMetrics Metrics(const RunFont& font) override {
        if (!(font.size > 0.0f)) return {};
        if (_face == nullptr) return {font.size * 0.8f, font.size * 0.2f, font.size * 1.15f};
        const FontPixelMetrics metrics =
            _face->Metrics(Font::ClampPixelSize(font.size * _scale), font.bold, font.italic);
        return {static_cast<float>(metrics.ascent) / _scale, static_cast<float>(metrics.descent) / _scale,
                static_cast<float>(metrics.lineSkip) / _scale};
    }

private:
    Font* _face;
    float _scale;
};

Font* FaceOrWarn(Font* chosen) {
    if (chosen != nullptr) return chosen;
    Font* face = Font::Regular();
    static bool warned = false;
    if (face == nullptr && !warned) {
        warned = true;
        std::string error;
        Font::Initialize(error);
        Console::Warning("Text is not drawn: " + error);
    }
    return face;
}

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(FiniteOr(channel, 0.0f), 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Text::Text() = default;
Text::~Text() = default;

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Invalidate();
}

Engine::Font* Text::Font() const { return _font != nullptr ? _font : Engine::Font::Regular(); }

void Text::SetFont(Engine::Font* font) {
    if (font == _font) return;
    _font = font;
    Invalidate();
}

void Text::SetFontSize(float size) {
    if (!std::isfinite(size) || size < 0.0f) size = 0.0f;
    if (size == _fontSize) return;
    _fontSize = size;
    Invalidate();
}

void Text::SetFontStyle(Engine::FontStyle style) {
    if (style == _fontStyle) return;
    _fontStyle = style;
    Invalidate();
}

void Text::SetAlignment(TextAnchor alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    Invalidate();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode == _horizontalOverflow) return;
    _horizontalOverflow = mode;
    Invalidate();
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    if (mode == _verticalOverflow) return;
    _verticalOverflow = mode;
    Invalidate();
}

void Text::SetLineSpacing(float spacing) {
    spacing = FiniteOr(spacing, 1.0f);
    if (spacing == _lineSpacing) return;
    _lineSpacing = spacing;
    Invalidate();
}

void Text::SetResizeTextForBestFit(bool on) {
    if (on == _bestFit) return;
    _bestFit = on;
    Invalidate();
}

void Text::SetResizeTextMinSize(int size) {
    if (size == _minSize) return;
    _minSize = size;
    Invalidate();
}

void Text::SetResizeTextMaxSize(int size) {
    if (size == _maxSize) return;
    _maxSize = size;
    Invalidate();
}

void Text::SetSupportRichText(bool on) {
    if (on == _richText) return;
    _richText = on;
    Invalidate();
}

void Text::CopySettingsFrom(const Text& other) {
    if (&other == this) return;
    _text = other._text;
    _font = other._font;
    _fontSize = other._fontSize;
    _fontStyle = other._fontStyle;
    _alignment = other._alignment;
    _horizontalOverflow = other._horizontalOverflow;
    _verticalOverflow = other._verticalOverflow;
    _lineSpacing = other._lineSpacing;
    _bestFit = other._bestFit;
    _minSize = other._minSize;
    _maxSize = other._maxSize;
    _richText = other._richText;
    SetColor(other.Color());
    SetRaycastTarget(other.RaycastTarget());
    Invalidate();
}

const RichText& Text::Parsed() const {
    if (_parsedVersion != _version || !_parsed) {
        _parsed = std::make_shared<const RichText>(RichText::Parse(_text, _richText));
        _parsedVersion = _version;
    }
    return *_parsed;
}

float Text::RasterScale() const {
    // One walk to the topmost canvas: the root decides the scale of every canvas below it.
    const Canvas* root = nullptr;
    for (const Transform* at = &GetTransform(); at != nullptr; at = at->Parent()) {
        if (const Canvas* canvas = at->GetGameObject().CanvasComponent()) root = canvas;
    }
    const float scale = root != nullptr ? root->ScaleFactor() : 1.0f;
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

TextLayoutSettings Text::SettingsFor(float width, float height) const {
    TextLayoutSettings settings;
    settings.width = width;
    settings.height = height;
    settings.fontSize = _fontSize;
    const Engine::Font* face = Font();
    settings.bold = _fontStyle == Engine::FontStyle::Bold || _fontStyle == Engine::FontStyle::BoldItalic ||
                    (face != nullptr && face->IsBoldFace());
    settings.italic = _fontStyle == Engine::FontStyle::Italic || _fontStyle == Engine::FontStyle::BoldItalic;
    settings.alignment = _alignment;
    settings.horizontalOverflow = _horizontalOverflow;
    settings.verticalOverflow = _verticalOverflow;
    settings.lineSpacing = _lineSpacing;
    return settings;
}

TextLayoutKey Text::KeyFor(const TextLayoutSettings& settings, float scale, bool bestFit) const {
    TextLayoutKey key;
    key.measure = FaceOrWarn(_font);
    key.generation = Font::Generation();
    key.scale = scale;
    key.settings = settings;
    key.bestFit = bestFit;
    key.minSize = _minSize;
    key.maxSize = _maxSize;
    key.richText = _richText;
    key.text = _text;
    return key;
}

const TextLayout& Text::Layout() const {
    const RectTransform* rect = GetRectTransform();
    const Engine::Rect box = rect != nullptr ? rect->Rect() : Engine::Rect{};
    const LayoutKey key{_version, std::max(0.0f, FiniteOr(box.width, 0.0f)),
                        std::max(0.0f, FiniteOr(box.height, 0.0f)), RasterScale()};
    if (_layoutKey == key && _layout) return _layout->layout;
    FontMeasure measure(FaceOrWarn(_font), key.scale);
    _layout = TextLayoutCache::Shared().Layout(
        KeyFor(SettingsFor(key.width, key.height), key.scale, _bestFit), measure);
    _parsed = std::shared_ptr<const RichText>(_layout, &_layout->parsed);
    _parsedVersion = _version;
    _layoutKey = key;
    return _layout->layout;
}

float Text::AppliedFontSize() const { return Layout(), _layout->appliedSize; }

std::vector<LineInfo> Text::GetLines() const {
    std::vector<LineInfo> lines = Layout().LineInfos();
    const RectTransform* rect = GetRectTransform();
    const float top = rect != nullptr ? FiniteOr(rect->Rect().YMax(), 0.0f) : 0.0f;
    for (LineInfo& line : lines) line.topY += top;
    return lines;
}

float Text::PreferredWidth() const {
    const LayoutKey key{_version, 0.0f, 0.0f, RasterScale()};
    if (_preferredWidth && _preferredWidth->first == key) return _preferredWidth->second;
    TextLayoutSettings settings = SettingsFor(0.0f, 0.0f);
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    FontMeasure measure(FaceOrWarn(_font), key.scale);
    const float width =
        TextLayoutCache::Shared().Layout(KeyFor(settings, key.scale, false), measure)->layout.Width();
    _preferredWidth.emplace(key, width);
    return width;
}

float Text::PreferredHeight() const {
    const RectTransform* rect = GetRectTransform();
    const float width = rect != nullptr ? std::max(0.0f, FiniteOr(rect->Rect().width, 0.0f)) : 0.0f;
    const LayoutKey key{_version, width, 0.0f, RasterScale()};
    if (_preferredHeight && _preferredHeight->first == key) return _preferredHeight->second;
    TextLayoutSettings settings = SettingsFor(width, 0.0f);
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    FontMeasure measure(FaceOrWarn(_font), key.scale);
    const float height =
        TextLayoutCache::Shared().Layout(KeyFor(settings, key.scale, false), measure)->layout.Height();
    _preferredHeight.emplace(key, height);
    return height;
}

std::optional<std::string> Text::LinkAt(Vector2 screenPoint) const {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) return std::nullopt;
    const Vector3 upperLeft = rect->GetWorldCorners()[1];
    const Vector3 scale = rect->LossyScale();
    if (!(std::isfinite(scale.x) && std::isfinite(scale.y) && scale.x != 0.0f && scale.y != 0.0f)) {
        return std::nullopt;
    }
    const float x = (screenPoint.x - upperLeft.x) / scale.x;
    const float y = (screenPoint.y - upperLeft.y) / scale.y;
    const TextLayout& layout = Layout();
    const RichText& parsed = Parsed();
    for (const LaidOutLine& line : layout.Lines()) {
        if (!(y <= line.info.topY && y > line.info.topY - line.info.height)) continue;
        for (int i = 0; i < line.glyphCount; ++i) {
            const LaidOutGlyph& glyph = layout.Glyphs()[static_cast<std::size_t>(line.firstGlyph + i)];
            const float left = line.x + glyph.x;
            if (glyph.character < 0 || x < left || x >= left + glyph.advance) continue;
            const TextStyle& style = parsed.StyleOf(glyph.character);
            if (style.link) return style.link;
        }
    }
    return std::nullopt;
}

void Text::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    if (const auto key = LinkAt(eventData.position)) LinkClicked._chain.Invoke(*key);
}

namespace {

// Blends one glyph's coverage into `target` (width x height, rows from the bottom, cleared before the
// first glyph) with its upper-left corner at (originX, originY) from the texture's top-left, clipped to
// the texture.
void Stamp(const GlyphBitmap& glyph, int originX, int originY, Color32 ink, std::span<Color32> target,
           int width, int height) {
    const int gx0 = std::max(0, -originX);
    const int gx1 = std::min(glyph.width, width - originX);
    const int gy0 = std::max(0, -originY);
    const int gy1 = std::min(glyph.height, height - originY);
    if (gx0 >= gx1 || gy0 >= gy1) return;
    const bool opaqueInk = ink.a == 255;
    // The ink's colour as the pixel's word, alpha left out: with opaque ink over pixels of alpha 0, a
    // pixel becomes the ink with the coverage as alpha, or stays as it was where the coverage is 0.
    std::uint32_t inkWord = 0;
    const Color32 inkRgb{ink.r, ink.g, ink.b, 0};
    std::memcpy(&inkWord, static_cast<const void*>(&inkRgb), sizeof(inkWord));
    for (int gy = gy0; gy < gy1; ++gy) {
        const std::uint8_t* coverage = glyph.coverage.data() + static_cast<std::size_t>(gy * glyph.width);
        // Rows of a texture run from the bottom up.
        // The glyph's row within the texture's row, from its first visible column: gx0 is where the
        // glyph enters the texture, so `row` never points before the texture.
        Color32* row =
            target.data() + static_cast<std::size_t>((height - 1 - (originY + gy)) * width) + (originX + gx0);
        coverage += gx0;
        const int count = gx1 - gx0;
        if (opaqueInk) {
            // Most rows of a glyph touch no other glyph's ink: those take the straight copy. A pixel
            // nothing was stamped on is all zero (a stamped one has alpha), so whole words are tested and
            // written, which vectorises.
            std::uint32_t touched = 0;
            for (int gx = 0; gx < count; ++gx) {
                std::uint32_t word = 0;
                std::memcpy(&word, static_cast<const void*>(&row[gx]), sizeof(word));
                touched |= word;
            }
            if (touched == 0) {
                for (int gx = 0; gx < count; ++gx) {
                    const std::uint32_t value = coverage[gx];
                    const std::uint32_t word = value == 0 ? 0u : (inkWord | value << 24);
                    std::memcpy(static_cast<void*>(&row[gx]), &word, sizeof(word));
                }
                continue;
            }
        }
        for (int gx = 0; gx < count; ++gx) {
            const int value = coverage[gx];
            if (value == 0) continue;
            Color32& pixel = row[gx];
            const int alpha = opaqueInk ? value : value * ink.a / 255;
            if (pixel.a == 0) {
                pixel = Color32{ink.r, ink.g, ink.b, static_cast<std::uint8_t>(alpha)};
                continue;
            }
            const int under = pixel.a * (255 - alpha) / 255;
            const int total = alpha + under;
            if (total == 0) continue;
            pixel.r = static_cast<std::uint8_t>((ink.r * alpha + pixel.r * under) / total);
            pixel.g = static_cast<std::uint8_t>((ink.g * alpha + pixel.g * under) / total);
            pixel.b = static_cast<std::uint8_t>((ink.b * alpha + pixel.b * under) / total);
            pixel.a = static_cast<std::uint8_t>(total);
        }
    }
}

// memcpy for the few bytes of a glyph's row: two fixed-size copies that overlap in the middle, inlined,
// rather than a call per row.
inline void CopyRow(std::uint8_t* to, const std::uint8_t* from, int count) {
    const std::size_t n = static_cast<std::size_t>(count);
    if (n >= 16 && n <= 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8 && n < 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

// Adds one glyph's coverage to a plain line's (one byte a pixel, rows from the bottom, cleared before the
// first glyph), placed and clipped as Stamp places it. White over white: a pixel's alpha becomes the
// glyph's coverage over what it had, a + p * (255 - a) / 255, as Stamp composes white ink. `inkRight`
// is where the glyphs stamped so far end on the right (texture columns): nothing right of it has ink
// yet, so there the coverage is copied as it is, and only the columns a glyph shares with earlier ones
// are blended.
void StampCoverage(const GlyphBitmap& glyph, int originX, int originY, std::span<std::uint8_t> target,
                   int width, int height, int& inkRight) {
    const int gx0 = std::max(0, -originX);
    const int gx1 = std::min(glyph.width, width - originX);
    const int gy0 = std::max(0, -originY);
    const int gy1 = std::min(glyph.height, height - originY);
    if (gx0 >= gx1 || gy0 >= gy1) return;
    // The glyph's columns from where it enters the texture: those that may meet earlier ink, then the rest.
    const int count = gx1 - gx0;
    const int shared = std::clamp(inkRight - originX, gx0, gx1) - gx0;
    for (int gy = gy0; gy < gy1; ++gy) {
        const std::uint8_t* coverage =
            glyph.coverage.data() + static_cast<std::size_t>(gy * glyph.width) + gx0;
        // From the glyph's first visible column, so `row` never points before the texture.
        std::uint8_t* row =
            target.data() + static_cast<std::size_t>((height - 1 - (originY + gy)) * width) + (originX + gx0);
        for (int gx = 0; gx < shared; ++gx) {
            const std::uint16_t value = coverage[gx];
            // under / 255, exact for every product of two bytes, in 16 bits.
            const std::uint16_t under = static_cast<std::uint16_t>(row[gx] * (255 - value));
            row[gx] = static_cast<std::uint8_t>(value + ((under + 1 + (under >> 8)) >> 8));
        }
        CopyRow(row + shared, coverage + shared, count - shared);
    }
    inkRight = std::max(inkRight, originX + gx1);
}

// Composes a line's textures from its glyphs; a raster of width 0 for a line with no ink. Each texture
// is composed straight into the storage it then owns (cleared once, never copied).
std::shared_ptr<const TextLineRaster> RasteriseLine(Font& face, const std::vector<PlacedGlyph>& placed,
                                                    int baseline, bool anyPlain, bool anyColored) {
    auto raster = std::make_shared<TextLineRaster>();
    // The ink's bounds first. Fetching a glyph that was never rasterised may drop other strikes of the
    // atlas, and with them bitmaps fetched before: the bitmaps are then fetched again when stamped.
    GlyphAtlas& atlas = FontLibrary::Instance().Atlas();
    const std::uint64_t evictedBefore = atlas.Counters().evictedStrikes;
    // Kept between calls (UI work is main-thread only).
    static std::vector<const GlyphBitmap*> glyphs;
    glyphs.clear();
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const PlacedGlyph& entry : placed) {
        const GlyphBitmap* glyph = face.Glyph(entry.codePoint, entry.pixelSize, entry.bold, entry.italic);
        glyphs.push_back(glyph);
        if (glyph == nullptr) continue;
        const int x = entry.penX + glyph->left;
        const int y = baseline - glyph->top;
        if (!any) {
            left = x, top = y, right = x + glyph->width, bottom = y + glyph->height;
            any = true;
        } else {
            left = std::min(left, x), top = std::min(top, y);
            right = std::max(right, x + glyph->width), bottom = std::max(bottom, y + glyph->height);
        }
    }
    if (!any) return raster;
    const bool refetch = atlas.Counters().evictedStrikes != evictedBefore;
    const int width = std::clamp(right - left, 1, kMaxTextureSide);
    const int height = std::clamp(bottom - top, 1, kMaxTextureSide);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> plain(anyPlain ? pixels : 0);
    std::vector<Color32> colored(anyColored ? pixels : 0);
    int inkRight = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const PlacedGlyph& entry = placed[i];
        const GlyphBitmap* glyph =
            refetch ? face.Glyph(entry.codePoint, entry.pixelSize, entry.bold, entry.italic) : glyphs[i];
        if (glyph == nullptr) continue;
        const int x = entry.penX + glyph->left - left;
        const int y = baseline - glyph->top - top;
        if (entry.colored) {
            Stamp(*glyph, x, y, entry.ink, colored, width, height);
        } else {
            StampCoverage(*glyph, x, y, plain, width, height, inkRight);
        }
    }
    raster->offsetX = left;
    raster->offsetY = top;
    raster->width = width;
    raster->height = height;
    if (anyPlain) {
        raster->plain.emplace(width, height, std::move(plain));
        raster->plain->Apply();
    }
    if (anyColored) {
        raster->colored.emplace(width, height, std::move(colored));
        raster->colored->Apply();
    }
    return raster;
}

}  // namespace

void Text::DescribeLine(const LaidOutLine& line, float scale, LineGlyphs& out) const {
    const TextLayout& layout = _layout->layout;
    const RichText& parsed = _layout->parsed;
    TextLayoutSettings sized = SettingsFor(0.0f, 0.0f);
    sized.fontSize = _layout->appliedSize;
    sized.markupSizeScale = _fontSize > 0.0f ? _layout->appliedSize / _fontSize : 1.0f;
    out.placed.clear();
    // At most five code units a glyph after the baseline, written in place and cut to length at the end.
    out.signature.resize(static_cast<std::size_t>(std::max(0, line.glyphCount)) * 5 + 1);
    char32_t* unit = out.signature.data();
    out.baseline = static_cast<int>(std::lround(line.ascent * scale));
    *unit++ = static_cast<char32_t>(out.baseline);
    out.anyColored = false;
    out.anyPlain = false;
    int lastStyle = -1;
    RunFont font;
    int pixelSize = 0;
    for (int i = 0; i < line.glyphCount; ++i) {
        const LaidOutGlyph& glyph = layout.Glyphs()[static_cast<std::size_t>(line.firstGlyph + i)];
        const TextStyle& style = parsed.Style(glyph.styleId);
        if (glyph.styleId != lastStyle) {
            font = TextLayout::FontOf(style, sized);
            pixelSize = Font::ClampPixelSize(font.size * scale);
            lastStyle = glyph.styleId;
        }
        if (!(font.size > 0.0f)) continue;
        PlacedGlyph entry{glyph.codePoint,
                          pixelSize,
                          font.bold,
                          font.italic,
                          static_cast<int>(std::lround(glyph.x * scale)),
                          style.color.has_value(),
                          Color32{255, 255, 255, 255}};
        out.anyColored = out.anyColored || entry.colored;
        out.anyPlain = out.anyPlain || !entry.colored;
        *unit++ = entry.codePoint;
        *unit++ = static_cast<char32_t>(entry.penX);
        *unit++ = static_cast<char32_t>(entry.pixelSize * 4 + (entry.bold ? 1 : 0) + (entry.italic ? 2 : 0));
        if (entry.colored) {
            entry.ink = Color32{ToByte(style.color->r), ToByte(style.color->g), ToByte(style.color->b),
                                ToByte(style.color->a)};
            *unit++ =
                static_cast<char32_t>(entry.ink.r << 24 | entry.ink.g << 16 | entry.ink.b << 8 | entry.ink.a);
        }
        *unit++ = entry.colored ? 1 : 0;
        out.placed.push_back(entry);
    }
    out.signature.resize(static_cast<std::size_t>(unit - out.signature.data()));
}

void Text::UpdateRasters(float scale) const {
    if (_rasterKey == _layoutKey) return;
    Engine::Font* face = FaceOrWarn(_font);
    const TextLayout& layout = _layout->layout;
    // The lines drawn before, with the layout their signatures belong to.
    auto previous = std::move(_rasters);
    const std::shared_ptr<const CachedTextLayout> previousLayout = std::move(_rasterLayout);
    _rasters.clear();
    _rasterLayout = _layout;
    _rasterKey = _layoutKey;
    if (face == nullptr) return;

    // A line's signature follows from the layout's key alone (face, density, sizes, styles), so the
    // layout keeps its lines' signatures: a text shown before finds its textures without describing its
    // glyphs again.
    // Lines described to make their signatures are kept for the lines then rasterised (scratch kept
    // between calls: UI work is main-thread only).
    static std::vector<LineGlyphs> describedLines;
    std::size_t describedCount = 0;
    LineGlyphs described;
    if (!_layout->lineSignatures) {
        std::vector<LineSignature> signatures;
        signatures.reserve(layout.Lines().size());
        if (describedLines.size() < layout.Lines().size()) describedLines.resize(layout.Lines().size());
        for (const LaidOutLine& line : layout.Lines()) {
            LineGlyphs& lineGlyphs = describedLines[describedCount++];
            DescribeLine(line, scale, lineGlyphs);
            // Rasterising needs the described glyphs, not the code units.
            signatures.emplace_back(std::move(lineGlyphs.signature));
        }
        _layout->lineSignatures = std::move(signatures);
    }
    const std::vector<LineSignature>& signatures = *_layout->lineSignatures;
    // The line this component drew before with the same signature, if any: texts have few lines, so a
    // look along the previous ones is enough.
    auto takePrevious = [&](const LineSignature& signature) -> std::shared_ptr<const TextLineRaster> {
        if (!previousLayout || !previousLayout->lineSignatures) return nullptr;
        const std::vector<LineSignature>& held = *previousLayout->lineSignatures;
        for (std::size_t i = 0; i < previous.size() && i < held.size(); ++i) {
            if (previous[i] && held[i] == signature) return std::move(previous[i]);
        }
        return nullptr;
    };

    LineRasterCache& cache = LineRasterCache::Shared();
    const std::uint64_t generation = Font::Generation();
    for (std::size_t i = 0; i < layout.Lines().size(); ++i) {
        const LineSignature& signature = signatures[i];
        if (auto held = takePrevious(signature)) {
            _rasters.push_back(std::move(held));
            continue;
        }
        std::shared_ptr<const TextLineRaster> raster =
            cache.Find(LineRasterProbe{face, generation, &signature});
        if (!raster) {
            const LineGlyphs* glyphs = &described;
            if (i < describedCount) {
                glyphs = &describedLines[i];
            } else {
                DescribeLine(layout.Lines()[i], scale, described);
            }
            raster =
                RasteriseLine(*face, glyphs->placed, glyphs->baseline, glyphs->anyPlain, glyphs->anyColored);
            cache.Insert(LineRasterKey{face, generation, signature}, raster);
        }
        if (raster->width > 0) ++_rasterisedLines;
        _rasters.push_back(std::move(raster));
    }
}

void Text::Draw(DrawContext& context, const DrawState& state) const {
    if (!(state.color.a > 0.0f)) return;
    const float pixelScale = state.pixelScale;
    if (!std::isfinite(pixelScale) || !(pixelScale > 0.0f)) return;
    const TextLayout& layout = Layout();
    const float scale = _layoutKey->scale;
    UpdateRasters(scale);
    // Screen pixels per texture pixel: 1 unless a local scale (a press, a pop-in) sizes the text.
    const float ratio = pixelScale / scale;
    const bool oneToOne = std::fabs(ratio - 1.0f) < 1e-4f;
    const Engine::Color coloredTint{1.0f, 1.0f, 1.0f, state.color.a};
    for (std::size_t i = 0; i < layout.Lines().size() && i < _rasters.size(); ++i) {
        const TextLineRaster* raster = _rasters[i].get();
        if (raster == nullptr || raster->width == 0) continue;
        const LaidOutLine& line = layout.Lines()[i];
        float left = state.screenRect.x + line.x * pixelScale + static_cast<float>(raster->offsetX) * ratio;
        float top = state.screenRect.YMax() + line.info.topY * pixelScale -
                    static_cast<float>(raster->offsetY) * ratio;
        if (oneToOne) {
            left = std::round(left);
            top = std::round(top);
        }
        const float width = static_cast<float>(raster->width);
        const float height = static_cast<float>(raster->height);
        const Engine::Rect source{0.0f, 0.0f, width, height};
        const Engine::Rect target{left, top - height * ratio, width * ratio, height * ratio};
        if (raster->plain) context.DrawTexture(*raster->plain, source, target, state.color);
        if (raster->colored) context.DrawTexture(*raster->colored, source, target, coloredTint);
    }
}

}  // namespace Engine
