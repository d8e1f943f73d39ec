/*
 * Breaks styled text into lines inside a box, places each glyph along its line, cuts lines that
 * fall below the box and aligns what is left. Compute works in passes that depend on their order:
 * measure advances, choose line ranges, build glyphs and line heights, truncate, then align.
 * Glyphs of all lines sit in one array in line order, and each line names its slice by first index
 * and count. BestFitSize runs Compute repeatedly at different sizes and reads only whether the
 * result fits.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Engine {

namespace {

// Widths that agree to this much count as equal, so a text measured to fit exactly still fits.
constexpr float kTolerance = 1e-3f;
constexpr char32_t kEllipsis = U'\u2026';

// A no-break space is not listed, so it neither offers a break nor hangs past the edge; it is
// measured like a letter.
bool IsBreakingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// Applied to settings and measured values before they are summed, since one NaN or infinity would
// spread to every later pen position.
float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Ranges are contiguous: each starts at the previous one's `next`. `end` and `next` differ only at
// a '\n', which belongs to its line but gets no glyph.
struct LineRange {
    int start;
    int end;   // exclusive; the line's glyphs
    int next;  // where the next line's characters begin (past a '\n')
};

class MetricsCache {
public:
    MetricsCache(ITextMeasure& measure) : _measure(measure) {}
    FontMetrics Of(const RunFont& font) {
        for (const auto& [key, metrics] : _entries) {
            if (key == font) return metrics;
        }
        const FontMetrics metrics = _measure.Metrics(font);
        // Fuzzed markup can name many sizes; the cache only needs to spare the common few.
        if (_entries.size() < 16) _entries.emplace_back(font, metrics);
        return metrics;
    }

private:
    ITextMeasure& _measure;
    std::vector<std::pair<RunFont, FontMetrics>> _entries;
};

}  // namespace

// Markup can add bold or italic but not remove them. A markup size replaces the base size instead
// of scaling it, so it needs its own factor: size 30 at scale 0.5 gives 15.
RunFont TextLayout::FontOf(const TextStyle& style, const TextLayoutSettings& settings) {
    RunFont font;
    font.bold = settings.bold || style.bold;
    font.italic = settings.italic || style.italic;
    font.size = style.size ? *style.size * settings.markupSizeScale : settings.fontSize;
    if (!std::isfinite(font.size) || font.size < 0.0f) font.size = 0.0f;
    return font;
}

TextLayout TextLayout::Compute(const RichText& text, const TextLayoutSettings& settings,
                               ITextMeasure& measure) {
    TextLayout layout;
    const std::u32string& characters = text.Characters();
    const int count = text.Count();
    const float boxWidth = std::max(0.0f, Finite(settings.width, 0.0f));
    const float boxHeight = std::max(0.0f, Finite(settings.height, 0.0f));
    const float lineSpacing = std::max(0.0f, Finite(settings.lineSpacing, 1.0f));
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    // With an infinite limit only '\n' ends a line, and the ellipsis step below drops no visible
    // characters for width.
    const float limit = wrap ? boxWidth : std::numeric_limits<float>::infinity();

    // Advances with kerning against the previous character of the same style; a line's first character
    // is measured again on its own once the lines are known. The kerning of a pair moves the pair's second
    // glyph, so it is kept apart as well: the glyph is drawn that far from the pen.
    // Scratch kept between layouts on each thread, so a layout allocates only what it returns.
    thread_local std::vector<float> advances;
    // Because the scratch is shared per thread, `measure` must not run another layout from inside
    // its calls; that would overwrite these values midway.
    thread_local std::vector<float> kernings;
    advances.assign(static_cast<std::size_t>(count), 0.0f);
    kernings.assign(static_cast<std::size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        const char32_t c = characters[static_cast<std::size_t>(i)];
        if (c == U'\n') continue;
        // Kerning stops at a style change or a newline; such a character is measured as if it
        // started a run.
        const bool joined = i > 0 && text.StyleIdOf(i - 1) == text.StyleIdOf(i) &&
                            characters[static_cast<std::size_t>(i - 1)] != U'\n';
        const char32_t previous = joined ? characters[static_cast<std::size_t>(i - 1)] : 0;
        const RunFont font = FontOf(text.StyleOf(i), settings);
        const float advance = std::max(0.0f, Finite(measure.Advance(previous, c, font), 0.0f));
        advances[static_cast<std::size_t>(i)] = advance;
        if (previous != 0) {
            kernings[static_cast<std::size_t>(i)] =
                advance - std::max(0.0f, Finite(measure.Advance(0, c, font), 0.0f));
        }
    }
    // The stored advance of a wrapped character may include kerning against a character now on the
    // line above, so both the breaking and the placing pass use this for a line's first character.
    auto startAdvance = [&](int i) {
        return std::max(0.0f, Finite(measure.Advance(0, characters[static_cast<std::size_t>(i)],
                                                     FontOf(text.StyleOf(i), settings)),
                                     0.0f));
    };

    thread_local std::vector<LineRange> ranges;
    ranges.clear();
    int start = 0;
    bool afterNewline = false;
    while (true) {
        // "ab" yields one range, while "ab\n" yields {0, 2, 3} and then the empty {3, 3, 3}.
        if (start == count) {
            // An empty text, or one ending in '\n', still has a (last) line.
            if (ranges.empty() || afterNewline) ranges.push_back({count, count, count});
            break;
        }
        float x = 0.0f;
        int lastBreak = -1;
        bool hasContent = false;
        // Stands if the scan meets neither a newline nor the limit: the line takes the rest of the
        // text.
        LineRange range{start, count, count};
        afterNewline = false;
        for (int i = start; i < count; ++i) {
            const char32_t c = characters[static_cast<std::size_t>(i)];
            if (c == U'\n') {
                range = {start, i, i + 1};
                afterNewline = true;
                break;
            }
            const float advance = i == start ? startAdvance(i) : advances[static_cast<std::size_t>(i)];
            if (IsBreakingSpace(c)) {
                x += advance;  // spaces hang past the edge rather than start a line
                continue;
            }
            // The break point is the first character after the spaces, so they stay on the upper
            // line. Spaces that open a line give no break point.
            if (hasContent && IsBreakingSpace(characters[static_cast<std::size_t>(i - 1)])) lastBreak = i;
            // Requiring i > start puts at least one character on each line, so the outer loop
            // advances even in a box of zero width.
            if (i > start && x + advance > limit + kTolerance) {
                // With advances of 10 and a limit of 45, "ab cde" overflows at 'd' (40 + 10) and
                // breaks back at 'c', which is then scanned again as a line start. Without a
                // space, the word splits at the overflowing character.
                const int breakAt = lastBreak > start ? lastBreak : i;
                range = {start, breakAt, breakAt};
                break;
            }
            x += advance;
            hasContent = true;
        }
        ranges.push_back(range);
        start = range.next;
    }

    // Glyphs and vertical metrics per line.
    MetricsCache metricsCache(measure);
    const RunFont baseFont = FontOf(TextStyle{}, settings);
    float top = 0.0f;
    for (const LineRange& range : ranges) {
        LaidOutLine line;
        // Counting from just past the previous character, not from this line's own first one,
        // gives markup tags between the two to this line.
        line.info.startCharIdx = range.start == 0 ? 0 : text.SourceIndexOf(range.start - 1) + 1;
        line.firstGlyph = static_cast<int>(layout._glyphs.size());
        float x = 0.0f;
        for (int i = range.start; i < range.end; ++i) {
            const float advance = i == range.start ? startAdvance(i) : advances[static_cast<std::size_t>(i)];
            const float kerning = i == range.start ? 0.0f : kernings[static_cast<std::size_t>(i)];
            const char32_t c = characters[static_cast<std::size_t>(i)];
            // If a glyph advances 10 alone and 8 after its neighbour, kerning is -2: it is drawn
            // at x - 2 with advance 10, and its end still meets the pen at x + 8.
            layout._glyphs.push_back({c, i, text.StyleIdOf(i), x + kerning, advance - kerning});
            x += advance;
            if (!IsBreakingSpace(c)) line.width = x;
        }
        line.glyphCount = static_cast<int>(layout._glyphs.size()) - line.firstGlyph;
        FontMetrics metrics{};
        bool any = false;
        // Runs to `next`, not `end`, so a newline's own style counts towards the height and a
        // blank line between two newlines is not flat.
        for (int i = range.start; i < range.next; ++i) {
            const FontMetrics m = metricsCache.Of(FontOf(text.StyleOf(i), settings));
            metrics.ascent = std::max(metrics.ascent, Finite(m.ascent, 0.0f));
            metrics.descent = std::max(metrics.descent, Finite(m.descent, 0.0f));
            metrics.lineHeight = std::max(metrics.lineHeight, Finite(m.lineHeight, 0.0f));
            any = true;
        }
        if (!any) {
            // An empty line keeps the size of the markup it lies in.
            const RunFont font = range.start > 0 ? FontOf(text.StyleOf(range.start - 1), settings) : baseFont;
            metrics = metricsCache.Of(font);
        }
        line.ascent = std::max(0.0f, Finite(metrics.ascent, 0.0f));
        line.info.height = std::max(0.0f, Finite(metrics.lineHeight, 0.0f));
        line.info.topY = top;
        // Spacing stretches the step between lines, not the lines: three lines of height 20 at
        // spacing 1.5 have tops 0, -30 and -60, and the block is 80 tall.
        top -= line.info.height * lineSpacing;
        layout._lines.push_back(line);
    }

    // Lines below the box.
    std::size_t shown = layout._lines.size();
    bool allShown = true;
    // Distance from the box's top down to the line's bottom. It holds only until alignment shifts
    // topY, so the block height is taken before that.
    const auto bottomOf = [](const LaidOutLine& line) { return -line.info.topY + line.info.height; };
    if (settings.verticalOverflow != VerticalWrapMode::Overflow) {
        shown = 0;
        while (shown < layout._lines.size() && bottomOf(layout._lines[shown]) <= boxHeight + kTolerance)
            ++shown;
        // The first line always shows: a rect a little shorter than the font's line must not hide its text.
        shown = std::max<std::size_t>(shown, std::min<std::size_t>(1, layout._lines.size()));
        allShown = shown == layout._lines.size();
        if (!allShown && settings.verticalOverflow == VerticalWrapMode::Ellipsis) {
            LaidOutLine& last = layout._lines[shown - 1];
            int end = last.firstGlyph + last.glyphCount;
            const int lineStart = ranges[shown - 1].start;
            // The ellipsis takes the style of the line's last glyph, or on an empty line that of
            // the character before it.
            const int styleCharacter = last.glyphCount > 0
                                           ? layout._glyphs[static_cast<std::size_t>(end - 1)].character
                                           : std::max(0, lineStart - 1);
            const int styleId = count > 0 ? text.StyleIdOf(styleCharacter) : 0;
            const RunFont font = count > 0 ? FontOf(text.StyleOf(styleCharacter), settings) : baseFont;
            const float ellipsisAdvance = std::max(0.0f, Finite(measure.Advance(0, kEllipsis, font), 0.0f));
            // Drop characters from the end until the ellipsis fits; trailing spaces go with them.
            auto contentEnd = [&](int glyphEnd) {
                while (glyphEnd > last.firstGlyph &&
                       IsBreakingSpace(layout._glyphs[static_cast<std::size_t>(glyphEnd - 1)].codePoint)) {
                    --glyphEnd;
                }
                return glyphEnd;
            };
            end = contentEnd(end);
            // With glyphs and ellipsis 10 wide and a limit of 50, "abcde" needs 60, so 'e' goes
            // and "abcd" plus the ellipsis fits. If nothing fits, the ellipsis stands alone, even
            // when wider than the box.
            while (end > last.firstGlyph) {
                const LaidOutGlyph& glyph = layout._glyphs[static_cast<std::size_t>(end - 1)];
                if (glyph.x + glyph.advance + ellipsisAdvance <= limit + kTolerance) break;
                end = contentEnd(end - 1);
            }
            const float x = end > last.firstGlyph
                                ? layout._glyphs[static_cast<std::size_t>(end - 1)].x +
                                      layout._glyphs[static_cast<std::size_t>(end - 1)].advance
                                : 0.0f;
            // Later lines' glyphs follow in the same array, so this removes them along with the
            // trimmed ones. `x` has to be read first.
            layout._glyphs.resize(static_cast<std::size_t>(end));
            layout._glyphs.push_back({kEllipsis, -1, styleId, x, ellipsisAdvance});
            last.glyphCount = end + 1 - last.firstGlyph;
            last.width = x + ellipsisAdvance;
        } else if (!allShown) {
            const LaidOutLine& last = layout._lines[shown - 1];
            layout._glyphs.resize(static_cast<std::size_t>(last.firstGlyph + last.glyphCount));
        }
        // Done last, because `last` refers into this vector.
        layout._lines.resize(shown);
    }

    // Alignment.
    const int column = static_cast<int>(settings.alignment) % 3;
    const int row = static_cast<int>(settings.alignment) / 3;
    float blockHeight = 0.0f;
    if (!layout._lines.empty()) blockHeight = bottomOf(layout._lines.back());
    // A block taller than the box gives a negative offset: 40 in a box of 20, centred, starts 10
    // above the box's top.
    const float verticalOffset = row == 0   ? 0.0f
                                 : row == 1 ? (boxHeight - blockHeight) / 2.0f
                                            : boxHeight - blockHeight;
    for (LaidOutLine& line : layout._lines) {
        line.x = column == 0 ? 0.0f : column == 1 ? (boxWidth - line.width) / 2.0f : boxWidth - line.width;
        line.info.topY -= verticalOffset;
        layout._width = std::max(layout._width, line.width);
    }
    layout._height = blockHeight;
    // The height test still matters when all lines are shown, since overflow mode cuts nothing and
    // the first line is kept even if too tall.
    layout._fits =
        allShown && layout._width <= boxWidth + kTolerance && blockHeight <= boxHeight + kTolerance;
    return layout;
}

std::vector<LineInfo> TextLayout::LineInfos() const {
    std::vector<LineInfo> infos;
    infos.reserve(_lines.size());
    for (const LaidOutLine& line : _lines) infos.push_back(line.info);
    return infos;
}

// A binary search, which takes it that a text fitting at one size also fits at smaller ones. For
// 10 to 40 with 23 the largest fit, it tries 10, 25, 17, 21, 23 and 24.
int TextLayout::BestFitSize(const RichText& text, TextLayoutSettings settings, int minSize, int maxSize,
                            ITextMeasure& measure) {
    minSize = std::clamp(minSize, 1, kMaxBestFitSize);
    // Clamped after minSize so the bounds are in order; a range of 30 to 20 becomes 30 to 30.
    maxSize = std::clamp(maxSize, minSize, kMaxBestFitSize);
    // Saved because each trial overwrites settings.fontSize, and the markup scale must stay
    // relative to the original size.
    const float baseSize = settings.fontSize;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    auto fits = [&](int size) {
        settings.fontSize = static_cast<float>(size);
        settings.markupSizeScale = baseSize > 0.0f && std::isfinite(baseSize) ? size / baseSize : 1.0f;
        return Compute(text, settings, measure).Fits();
    };
    // Establishes that `low` fits, which the loop then preserves.
    if (!fits(minSize)) return minSize;
    int low = minSize;       // fits
    int high = maxSize + 1;  // does not fit, or past the range
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

}  // namespace Engine
