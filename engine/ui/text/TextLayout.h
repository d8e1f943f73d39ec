// Lines of a rich text in a box: wrapping, alignment, line spacing, vertical truncation and the line
// information callers read. Glyph sizes come from an ITextMeasure, so layout runs (and is tested and
// fuzzed) without fonts.
#pragma once

#include <vector>

#include "engine/ui/text/RichText.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class HorizontalWrapMode { Wrap, Overflow };
// What happens to lines below the box: drawn anyway, left out, or left out with the last shown line
// ending in "…". The first line always shows.
enum class VerticalWrapMode { Overflow, Truncate, Ellipsis };

// The face a run is measured and drawn in, markup applied. `size` in layout units.
struct RunFont {
    bool bold = false;
    bool italic = false;
    float size = 0.0f;
    friend bool operator==(const RunFont&, const RunFont&) = default;
};

// Vertical metrics of a face at a size, in layout units; `descent` is positive below the baseline.
struct FontMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineHeight = 0.0f;
};

class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    // The advance of `codePoint` after `previous` (0 at the start of a line or of a run), kerning included.
    virtual float Advance(char32_t previous, char32_t codePoint, const RunFont& font) = 0;
    virtual FontMetrics Metrics(const RunFont& font) = 0;
};

// One displayed line as callers read it.
struct LineInfo {
    // Code-point index into the text as set, markup included, where the line's source starts: the text
    // from one line's start to the next line's is exactly that line's source.
    int startCharIdx = 0;
    float height = 0.0f;
    // The line's top, in the layout's space (see TextLayout).
    float topY = 0.0f;
    friend bool operator==(const LineInfo&, const LineInfo&) = default;
};

struct TextLayoutSettings {
    // The box. Width matters for wrapping and alignment, height for vertical alignment and truncation.
    float width = 0.0f;
    float height = 0.0f;
    float fontSize = 14.0f;
    // The text's own style; markup adds to it.
    bool bold = false;
    bool italic = false;
    // Markup sizes are multiplied by it (auto-size scales them with the text).
    float markupSizeScale = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    // Multiplies each line's height for the distance to the next line.
    float lineSpacing = 1.0f;
};

// A placed character. `x` from the line's left edge.
struct LaidOutGlyph {
    char32_t codePoint = 0;
    // Index into the RichText's characters; -1 for the ellipsis that ends a truncated text.
    int character = 0;
    int styleId = 0;
    float x = 0.0f;
    float advance = 0.0f;
};

struct LaidOutLine {
    LineInfo info;
    int firstGlyph = 0;
    int glyphCount = 0;
    // The line's left edge after alignment, and its width up to the last visible character (spaces that
    // hang at a break do not count).
    float x = 0.0f;
    float width = 0.0f;
    // Baseline below the line's top.
    float ascent = 0.0f;
};

// Coordinates: origin at the box's upper-left corner, x right, y up, so lines lie at negative y.
class TextLayout {
public:
    // Auto-size never tries beyond this.
    static constexpr int kMaxBestFitSize = 10000;

    static TextLayout Compute(const RichText& text, const TextLayoutSettings& settings,
                              ITextMeasure& measure);

    // The largest whole size in [minSize, maxSize] at which the text fits the box when wrapped as set
    // (all lines, none truncated); minSize when none fits. Sizes are clamped to 1..kMaxBestFitSize; a
    // reversed range is read as minSize alone.
    static int BestFitSize(const RichText& text, TextLayoutSettings settings, int minSize, int maxSize,
                           ITextMeasure& measure);

    const std::vector<LaidOutLine>& Lines() const { return _lines; }
    const std::vector<LaidOutGlyph>& Glyphs() const { return _glyphs; }
    std::vector<LineInfo> LineInfos() const;
    // The widest line and the height of the shown lines.
    float Width() const { return _width; }
    float Height() const { return _height; }
    // Whether the shown lines fit the box's width and every line is shown within its height.
    bool Fits() const { return _fits; }

    // The font of a style under these settings.
    static RunFont FontOf(const TextStyle& style, const TextLayoutSettings& settings);

private:
    std::vector<LaidOutLine> _lines;
    std::vector<LaidOutGlyph> _glyphs;
    float _width = 0.0f;
    float _height = 0.0f;
    bool _fits = true;
};

}  // namespace Engine
