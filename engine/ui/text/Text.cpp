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

// One line's pixels: white coverage for runs that take the text's colour, and the runs whose markup sets
// a colour apart, drawn with only the text's alpha, so markup colours stay what they say.
struct Text::LineRaster {
    std::u32string signature;
    std::unique_ptr<Texture2D> plain;
    std::unique_ptr<Texture2D> colored;
    // The textures' upper-left corner from the line's upper-left corner, in pixels (y down).
    int offsetX = 0;
    int offsetY = 0;
    int width = 0;
    int height = 0;
};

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
    if (_parsedVersion != _version) {
        _parsed = RichText::Parse(_text, _richText);
        _parsedVersion = _version;
    }
    return _parsed;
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

const TextLayout& Text::Layout() const {
    const RectTransform* rect = GetRectTransform();
    const Engine::Rect box = rect != nullptr ? rect->Rect() : Engine::Rect{};
    const LayoutKey key{_version, std::max(0.0f, FiniteOr(box.width, 0.0f)),
                        std::max(0.0f, FiniteOr(box.height, 0.0f)), RasterScale()};
    if (_layoutKey == key) return _layout;
    const RichText& parsed = Parsed();
    FontMeasure measure(FaceOrWarn(_font), key.scale);
    TextLayoutSettings settings = SettingsFor(key.width, key.height);
    if (_bestFit) {
        const int size = TextLayout::BestFitSize(parsed, settings, _minSize, _maxSize, measure);
        settings.markupSizeScale = _fontSize > 0.0f ? static_cast<float>(size) / _fontSize : 1.0f;
        settings.fontSize = static_cast<float>(size);
    }
    _appliedSize = settings.fontSize;
    _layout = TextLayout::Compute(parsed, settings, measure);
    _layoutKey = key;
    return _layout;
}

float Text::AppliedFontSize() const {
    Layout();
    return _appliedSize;
}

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
    const float width = TextLayout::Compute(Parsed(), settings, measure).Width();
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
    const float height = TextLayout::Compute(Parsed(), settings, measure).Height();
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

void Text::UpdateRasters(float scale) const {
    if (_rasterKey == _layoutKey) return;
    Engine::Font* face = FaceOrWarn(_font);
    const TextLayout& layout = _layout;
    const RichText& parsed = Parsed();
    std::unordered_map<std::u32string, std::shared_ptr<LineRaster>> previous;
    for (auto& raster : _rasters) {
        if (raster) previous.emplace(raster->signature, std::move(raster));
    }
    _rasters.clear();
    _rasterKey = _layoutKey;
    if (face == nullptr) return;

    struct Placed {
        char32_t codePoint;
        int pixelSize;
        bool bold, italic;
        int penX;
        std::optional<Engine::Color> color;
    };
    std::vector<Placed> placed;
    const TextLayoutSettings settings = SettingsFor(0.0f, 0.0f);
    for (const LaidOutLine& line : layout.Lines()) {
        placed.clear();
        std::u32string signature;
        const int baseline = static_cast<int>(std::lround(line.ascent * scale));
        signature.push_back(static_cast<char32_t>(baseline));
        bool anyColored = false;
        bool anyPlain = false;
        for (int i = 0; i < line.glyphCount; ++i) {
            const LaidOutGlyph& glyph = layout.Glyphs()[static_cast<std::size_t>(line.firstGlyph + i)];
            const TextStyle& style = parsed.Style(glyph.styleId);
            TextLayoutSettings sized = settings;
            sized.fontSize = _appliedSize;
            sized.markupSizeScale = _fontSize > 0.0f ? _appliedSize / _fontSize : 1.0f;
            const RunFont font = TextLayout::FontOf(style, sized);
            if (!(font.size > 0.0f)) continue;
            Placed entry{glyph.codePoint, Font::ClampPixelSize(font.size * scale),        font.bold,
                         font.italic,     static_cast<int>(std::lround(glyph.x * scale)), style.color};
            anyColored = anyColored || style.color.has_value();
            anyPlain = anyPlain || !style.color.has_value();
            signature.push_back(entry.codePoint);
            signature.push_back(static_cast<char32_t>(entry.penX));
            signature.push_back(
                static_cast<char32_t>(entry.pixelSize * 4 + (entry.bold ? 1 : 0) + (entry.italic ? 2 : 0)));
            if (entry.color) {
                signature.push_back(
                    static_cast<char32_t>(ToByte(entry.color->r) << 24 | ToByte(entry.color->g) << 16 |
                                          ToByte(entry.color->b) << 8 | ToByte(entry.color->a)));
            }
            signature.push_back(entry.color ? 1 : 0);
            placed.push_back(entry);
        }
        if (auto found = previous.find(signature); found != previous.end()) {
            _rasters.push_back(found->second);
            continue;
        }
        auto raster = std::make_shared<LineRaster>();
        raster->signature = std::move(signature);
        // The ink's bounds first; the bitmaps are fetched again when drawn, one at a time, since the
        // glyph cache may drop entries while it fills.
        int left = 0, top = 0, right = 0, bottom = 0;
        bool any = false;
        for (const Placed& entry : placed) {
            const GlyphBitmap* glyph =
                face->Glyph(entry.codePoint, entry.pixelSize, entry.bold, entry.italic);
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
        if (any) {
            const int width = std::clamp(right - left, 1, kMaxTextureSide);
            const int height = std::clamp(bottom - top, 1, kMaxTextureSide);
            const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            // Scratch rows kept between calls (UI work is main-thread only), cleared with one fill.
            static std::vector<Color32> plainScratch;
            static std::vector<Color32> coloredScratch;
            auto prepare = [pixels](std::vector<Color32>& scratch, bool used) {
                if (!used) return std::span<Color32>();
                if (scratch.size() < pixels) scratch.resize(pixels);
                std::memset(static_cast<void*>(scratch.data()), 0, pixels * sizeof(Color32));
                return std::span<Color32>(scratch.data(), pixels);
            };
            const std::span<Color32> plain = prepare(plainScratch, anyPlain);
            const std::span<Color32> colored = prepare(coloredScratch, anyColored);
            for (const Placed& entry : placed) {
                const GlyphBitmap* glyph =
                    face->Glyph(entry.codePoint, entry.pixelSize, entry.bold, entry.italic);
                if (glyph == nullptr) continue;
                const int originX = entry.penX + glyph->left - left;
                const int originY = baseline - glyph->top - top;
                const Color32 ink = entry.color ? Color32{ToByte(entry.color->r), ToByte(entry.color->g),
                                                          ToByte(entry.color->b), ToByte(entry.color->a)}
                                                : Color32{255, 255, 255, 255};
                const std::span<Color32> target = entry.color ? colored : plain;
                for (int gy = 0; gy < glyph->height; ++gy) {
                    const int row = originY + gy;
                    if (row < 0 || row >= height) continue;
                    for (int gx = 0; gx < glyph->width; ++gx) {
                        const int column = originX + gx;
                        if (column < 0 || column >= width) continue;
                        const int coverage =
                            glyph->coverage[static_cast<std::size_t>(gy * glyph->width + gx)];
                        if (coverage == 0) continue;
                        // Rows of a texture run from the bottom up.
                        Color32& pixel =
                            target[static_cast<std::size_t>((height - 1 - row) * width + column)];
                        const int alpha = coverage * ink.a / 255;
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
            raster->offsetX = left;
            raster->offsetY = top;
            raster->width = width;
            raster->height = height;
            if (anyPlain) {
                raster->plain = std::make_unique<Texture2D>(width, height);
                raster->plain->SetPixels32(plain);
                raster->plain->Apply();
            }
            if (anyColored) {
                raster->colored = std::make_unique<Texture2D>(width, height);
                raster->colored->SetPixels32(colored);
                raster->colored->Apply();
            }
            ++_rasterisedLines;
        }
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
        const LineRaster* raster = _rasters[i].get();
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
