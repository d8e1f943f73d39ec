/*
 * Builds glyphs from hand-placed points, arcs and curves, and paints text by measuring how far
 * each pixel lies from the nearest stroke. The glyph tables are made once, on the first Glyph
 * call, and only read afterwards. UTF-8 text passes through Decode to code points; Draw then
 * spaces the glyphs kAdvance apart, turns their polylines into pixel segments with y flipped, and
 * hands the whole list to one Paint call. TextWidth repeats Draw's spacing sum for unwidened text,
 * so the two must change together.
 */
#include "tools/assetgen/StrokeFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace AssetGen {

namespace {

constexpr float kPi = 3.14159265358979f;
// Advance between glyph boxes, in glyph units (the box is 1 wide).
constexpr float kAdvance = 1.45f;

using Polyline = StrokeFont::Polyline;

// Points along an elliptical arc from angle a0 to a1 (degrees, counter-clockwise positive).
void AppendArc(Polyline& line, float cx, float cy, float rx, float ry, float a0, float a1, int steps = 18) {
    // Both ends are included: 18 steps give 19 points, and a sweep of 0 to 360 comes back to its
    // first point and closes the loop. With a1 below a0 the arc runs clockwise. If the line
    // already holds points, a straight segment links the last one to the arc's start.
    for (int i = 0; i <= steps; ++i) {
        const float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180.0f;
        line.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
}

void AppendQuadratic(Polyline& line, Point from, Point control, Point to, int steps = 12) {
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float u = 1 - t;
        line.push_back({u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                        u * u * from.y + 2 * u * t * control.y + t * t * to.y});
    }
}

// The hook ends at (0.02, 0.62), next to the loop's leftmost point (0.02, 0.6), so the two strokes
// meet without sharing a point. BuildDigits uses the result twice, so a change here alters both 6
// and 9.
std::vector<Polyline> Six() {
    Polyline hook;
    AppendQuadratic(hook, {0.88f, 1.92f}, {0.02f, 1.75f}, {0.02f, 0.62f});
    Polyline loop;
    AppendArc(loop, 0.5f, 0.6f, 0.48f, 0.6f, 0, 360, 28);
    return {hook, loop};
}

std::array<std::vector<Polyline>, 10> BuildDigits() {
    std::array<std::vector<Polyline>, 10> digits;

    Polyline zero;
    AppendArc(zero, 0.5f, 1.0f, 0.5f, 1.0f, 0, 360, 32);
    digits[0] = {zero};

    digits[1] = {{{0.18f, 1.55f}, {0.58f, 2.0f}, {0.58f, 0.0f}}, {{0.2f, 0.0f}, {0.95f, 0.0f}}};

    Polyline two;
    // Runs clockwise over the top and stops at about (0.89, 1.18); the next point draws the
    // slanted neck down to the base line.
    AppendArc(two, 0.5f, 1.48f, 0.48f, 0.52f, 165, -35);
    two.push_back({0.0f, 0.0f});
    two.push_back({1.0f, 0.0f});
    digits[2] = {two};

    Polyline three;
    AppendArc(three, 0.48f, 1.5f, 0.44f, 0.5f, 150, -90);
    // The upper bowl ends at (0.48, 1.0) and this one starts at (0.48, 1.04), so the short link
    // between them becomes the waist.
    AppendArc(three, 0.48f, 0.52f, 0.5f, 0.52f, 90, -150);
    digits[3] = {three};

    // One unbroken line: up the stem, down the slant, then along the bar, which crosses the stem
    // at (0.78, 0.62).
    digits[4] = {{{0.78f, 0.0f}, {0.78f, 2.0f}, {0.0f, 0.62f}, {1.0f, 0.62f}}};

    Polyline five{{0.92f, 2.0f}, {0.14f, 2.0f}, {0.08f, 1.12f}};
    // The bowl begins at about (0.17, 1.14), just beside the end of the downstroke, and runs
    // clockwise to the lower left.
    AppendArc(five, 0.48f, 0.64f, 0.5f, 0.64f, 128, -145);
    digits[5] = {five};

    digits[6] = Six();

    digits[7] = {{{0.0f, 2.0f}, {1.0f, 2.0f}, {0.32f, 0.0f}}};

    Polyline upper;
    // The upper loop reaches down to 1.06 and the lower one up to 1.10, so they overlap slightly
    // and leave no gap at the waist.
    AppendArc(upper, 0.5f, 1.53f, 0.42f, 0.47f, -90, 270, 28);
    Polyline lower;
    AppendArc(lower, 0.5f, 0.55f, 0.5f, 0.55f, 90, 450, 28);
    digits[8] = {upper, lower};

    // Nine is six turned half round.
    for (Polyline line : Six()) {
        // Turns about the box centre (0.5, 1): the hook's start (0.88, 1.92) lands at (0.12,
        // 0.08).
        for (Point& p : line) p = {1.0f - p.x, 2.0f - p.y};
        digits[9].push_back(line);
    }
    return digits;
}

Polyline Arc(float cx, float cy, float rx, float ry, float a0, float a1, int steps = 18) {
    Polyline line;
    AppendArc(line, cx, cy, rx, ry, a0, a1, steps);
    return line;
}

// Draw links consecutive points, so the end of `head` gets a straight segment to the start of
// `tail`. The letters below rely on this for stems and bars that run into arcs. `head` is a copy,
// which lets calls be nested.
Polyline Joined(Polyline head, const Polyline& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Capitals are drawn as plain geometric strokes; where a Cyrillic capital looks like a Latin one it
// shares its strokes, so a word mixing scripts never shows two styles of one shape.
std::map<char32_t, std::vector<Polyline>> BuildLetters() {
    std::map<char32_t, std::vector<Polyline>> g;
    g[U'A'] = {{{0.0f, 0.0f}, {0.5f, 2.0f}, {1.0f, 0.0f}}, {{0.2f, 0.72f}, {0.8f, 0.72f}}};
    // Two closed outlines that share the middle bar at 1.06; the lower bowl reaches 1.0 across,
    // the upper one 0.94.
    g[U'B'] = {Joined(Joined({{0.0f, 1.06f}, {0.0f, 2.0f}}, Arc(0.52f, 1.53f, 0.42f, 0.47f, 90, -90)),
                      {{0.0f, 1.06f}}),
               Joined(Arc(0.56f, 0.53f, 0.44f, 0.53f, 90, -90), {{0.0f, 0.0f}, {0.0f, 1.06f}})};
    g[U'C'] = {Arc(0.54f, 1.0f, 0.54f, 1.0f, 48, 312, 26)};
    g[U'D'] = {Joined(
        Joined({{0.0f, 0.0f}, {0.0f, 2.0f}, {0.38f, 2.0f}}, Arc(0.38f, 1.0f, 0.62f, 1.0f, 90, -90, 22)),
        {{0.0f, 0.0f}})};
    g[U'E'] = {{{1.0f, 2.0f}, {0.0f, 2.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}}, {{0.0f, 1.04f}, {0.8f, 1.04f}}};
    g[U'F'] = {{{1.0f, 2.0f}, {0.0f, 2.0f}, {0.0f, 0.0f}}, {{0.0f, 1.04f}, {0.8f, 1.04f}}};
    // The arc ends at its rightmost point, (1.02, 1.0), and the added point draws the bar inwards
    // from there.
    g[U'G'] = {Joined(Arc(0.52f, 1.0f, 0.5f, 1.0f, 45, 360, 26), {{0.56f, 1.0f}})};
    g[U'H'] = {{{0.0f, 0.0f}, {0.0f, 2.0f}}, {{1.0f, 0.0f}, {1.0f, 2.0f}}, {{0.0f, 1.04f}, {1.0f, 1.04f}}};
    g[U'I'] = {{{0.5f, 0.0f}, {0.5f, 2.0f}}, {{0.2f, 2.0f}, {0.8f, 2.0f}}, {{0.2f, 0.0f}, {0.8f, 0.0f}}};
    g[U'J'] = {{{0.3f, 2.0f}, {0.9f, 2.0f}},
               Joined({{0.75f, 2.0f}}, Arc(0.4f, 0.5f, 0.35f, 0.5f, 0, -180, 14))};
    g[U'K'] = {{{0.0f, 0.0f}, {0.0f, 2.0f}}, {{0.95f, 2.0f}, {0.0f, 0.75f}}, {{0.32f, 1.2f}, {1.0f, 0.0f}}};
    g[U'L'] = {{{0.05f, 2.0f}, {0.05f, 0.0f}, {0.95f, 0.0f}}};
    // Ł: the stem moves right to leave room for the bar across it.
    g[U'\u0141'] = {{{0.3f, 2.0f}, {0.3f, 0.0f}, {1.0f, 0.0f}}, {{0.0f, 0.78f}, {0.62f, 1.28f}}};
    g[U'M'] = {{{0.0f, 0.0f}, {0.0f, 2.0f}, {0.5f, 0.75f}, {1.0f, 2.0f}, {1.0f, 0.0f}}};
    g[U'N'] = {{{0.0f, 0.0f}, {0.0f, 2.0f}, {1.0f, 0.0f}, {1.0f, 2.0f}}};
    g[U'O'] = {Arc(0.5f, 1.0f, 0.5f, 1.0f, 0, 360, 32)};
    g[U'P'] = {
        Joined(Joined({{0.0f, 0.0f}, {0.0f, 2.0f}, {0.5f, 2.0f}}, Arc(0.5f, 1.5f, 0.48f, 0.5f, 90, -90)),
               {{0.0f, 1.0f}})};
    // The tail dips to -0.05, a little below the baseline.
    g[U'Q'] = {Arc(0.5f, 1.0f, 0.5f, 1.0f, 0, 360, 32), {{0.6f, 0.45f}, {1.0f, -0.05f}}};
    g[U'R'] = {
        Joined(Joined({{0.0f, 0.0f}, {0.0f, 2.0f}, {0.5f, 2.0f}}, Arc(0.5f, 1.5f, 0.48f, 0.5f, 90, -90)),
               {{0.0f, 1.0f}}),
        {{0.45f, 1.0f}, {1.0f, 0.0f}}};
    // The upper arc turns counter-clockwise to its bottom and the lower one clockwise from its
    // top; both are at (0.5, 1.0) there, so the curve changes direction without a break.
    g[U'S'] = {Joined(Arc(0.5f, 1.5f, 0.45f, 0.5f, 25, 270, 16), Arc(0.5f, 0.5f, 0.5f, 0.5f, 90, -155, 16))};
    g[U'T'] = {{{0.0f, 2.0f}, {1.0f, 2.0f}}, {{0.5f, 2.0f}, {0.5f, 0.0f}}};
    g[U'U'] = {Joined(Joined({{0.0f, 2.0f}}, Arc(0.5f, 0.5f, 0.5f, 0.5f, 180, 360, 16)), {{1.0f, 2.0f}})};
    g[U'V'] = {{{0.0f, 2.0f}, {0.5f, 0.0f}, {1.0f, 2.0f}}};
    g[U'W'] = {{{0.0f, 2.0f}, {0.25f, 0.0f}, {0.5f, 1.3f}, {0.75f, 0.0f}, {1.0f, 2.0f}}};
    g[U'X'] = {{{0.0f, 2.0f}, {1.0f, 0.0f}}, {{1.0f, 2.0f}, {0.0f, 0.0f}}};
    g[U'Y'] = {{{0.0f, 2.0f}, {0.5f, 1.0f}, {1.0f, 2.0f}}, {{0.5f, 1.0f}, {0.5f, 0.0f}}};
    g[U'Z'] = {{{0.0f, 2.0f}, {1.0f, 2.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}}};

    // These lines copy finished entries, so they must stay below the Latin ones: operator[] on a
    // letter not yet set would insert an empty glyph and copy that.
    g[U'\u0410'] = g[U'A'];
    g[U'\u0412'] = g[U'B'];
    g[U'\u041C'] = g[U'M'];
    g[U'\u041E'] = g[U'O'];
    g[U'\u0421'] = g[U'C'];
    // Д: a roof on two legs standing on a base whose feet reach below the baseline.
    g[U'\u0414'] = {{{0.0f, -0.35f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, -0.35f}},
                    {{0.1f, 0.0f}, {0.24f, 0.7f}, {0.3f, 2.0f}, {0.88f, 2.0f}, {0.88f, 0.0f}}};
    g[U'\u041B'] = {{{0.0f, 0.0f}, {0.14f, 0.12f}, {0.24f, 0.7f}, {0.3f, 2.0f}, {1.0f, 2.0f}, {1.0f, 0.0f}}};
    g[U'\u0423'] = {{{1.0f, 2.0f}, {0.28f, 0.0f}, {0.06f, 0.0f}}, {{0.0f, 2.0f}, {0.56f, 0.78f}}};
    return g;
}

}  // namespace

// The tables are function statics, built on first use and kept until the program ends, so the
// returned reference stays valid. An unknown code point gets the shared empty glyph, and nothing
// is added to the map.
const std::vector<Polyline>& StrokeFont::Glyph(char32_t c) {
    static const std::array<std::vector<Polyline>, 10> digits = BuildDigits();
    static const std::map<char32_t, std::vector<Polyline>> letters = BuildLetters();
    static const std::vector<Polyline> none;
    if (c >= U'0' && c <= U'9') return digits[static_cast<size_t>(c - U'0')];
    const auto it = letters.find(c);
    return it == letters.end() ? none : it->second;
}

// Takes the length and the top bits from the lead byte, then adds six bits from each following
// byte. For Ł, C5 81: 0xC5 & 0x1F is 5, and 5 << 6 | 1 is 0x141. Leads that cannot start a
// sequence, such as 80 to C1 or F5 to FF, leave `length` at 0 and are refused.
std::u32string StrokeFont::Decode(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07u;
        }
        // The length is checked against the text before the loop reads further bytes, so a cut-off
        // sequence never reads past the end. The loop stops at the first byte that is not a
        // continuation.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0u) == 0x80u;
            c = (c << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are refused like any other bad sequence.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // kSmallest is indexed by length: E0 80 AF adds up to 0x2F, below the 0x800 that three
        // bytes must reach, and is refused.
        if (valid && (c < kSmallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) valid = false;
        if (!valid) {
            out.push_back(U'\uFFFD');
            // Steps over one byte, not the whole sequence, so a good character right after a
            // broken lead is still read: D0 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(length);
    }
    return out;
}

float StrokeFont::TextWidth(std::string_view text, float height, float strokeWidth) {
    const size_t count = Decode(text).size();
    // Without this, empty text would wrap count - 1 round to a huge number.
    if (count == 0) return 0.0f;
    const float unit = height / 2.0f;
    // The last glyph adds its box of 1 instead of a full advance. Five characters at height 40 and
    // stroke 6 give (4 * 1.45 + 1) * 20 + 6 = 142 pixels. Undrawn characters count like any other.
    return (static_cast<float>(count - 1) * kAdvance + 1.0f) * unit + strokeWidth;
}

void StrokeFont::Draw(Raster& raster, std::string_view text, float centreX, float baselineY, float height,
                      float strokeWidth, Rgba color) {
    // The decoded string is a temporary that lives until the end of this statement, so the view
    // stays valid for the whole call.
    Draw(raster, std::u32string_view(Decode(text)), centreX, baselineY, height, strokeWidth, color);
}

void StrokeFont::Draw(Raster& raster, std::u32string_view codePoints, float centreX, float baselineY,
                      float height, float strokeWidth, Rgba color, float widen) {
    struct Stroke {
        Point a, b;
    };
    const float unit = height / 2.0f;
    // Only the glyphs' x is stretched; the strokes stay round.
    const float across = unit * std::clamp(widen, 0.1f, 10.0f);
    // Must come before size() - 1 below, which would wrap for an empty view.
    if (codePoints.empty()) return;
    const float widthInUnits = static_cast<float>(codePoints.size() - 1) * kAdvance + 1.0f;
    const float left = centreX - widthInUnits * across / 2.0f;
    std::vector<Stroke> strokes;
    for (size_t i = 0; i < codePoints.size(); ++i) {
        const float originX = left + static_cast<float>(i) * kAdvance * across;
        for (const Polyline& line : Glyph(codePoints[i])) {
            for (size_t k = 1; k < line.size(); ++k) {
                // Glyph y points up and raster y down, hence the subtraction from the baseline.
                // Points below the baseline, like the feet of Д at -0.35, come out lower in the
                // picture.
                strokes.push_back({{originX + line[k - 1].x * across, baselineY - line[k - 1].y * unit},
                                   {originX + line[k].x * across, baselineY - line[k].y * unit}});
            }
        }
    }
    // Text made up of undrawn characters, such as spaces, has no strokes and would leave the
    // bounds below at their starting extremes.
    if (strokes.empty()) return;
    const float halfWidth = strokeWidth / 2.0f;
    // Starts inverted, so the first stroke sets all four sides.
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Stroke& s : strokes) {
        minX = std::min({minX, s.a.x, s.b.x});
        maxX = std::max({maxX, s.a.x, s.b.x});
        minY = std::min({minY, s.a.y, s.b.y});
        maxY = std::max({maxY, s.a.y, s.b.y});
    }
    // The box comes from the strokes themselves, not the glyph boxes, so descenders and wide
    // glyphs fit. It grows by half the stroke plus one pixel for the soft edge.
    raster.Paint(
        static_cast<int>(std::floor(minX - halfWidth - 1)),
        static_cast<int>(std::floor(minY - halfWidth - 1)), static_cast<int>(std::ceil(maxX + halfWidth + 1)),
        static_cast<int>(std::ceil(maxY + halfWidth + 1)), color, [&](float x, float y) {
            // Nearest stroke by squared distance, one square root per pixel.
            float nearest = std::numeric_limits<float>::max();
            for (const Stroke& s : strokes) {
                const float ex = s.b.x - s.a.x, ey = s.b.y - s.a.y, wx = x - s.a.x, wy = y - s.a.y;
                const float lengthSquared = ex * ex + ey * ey;
                // Position of the closest point along the segment, held to its ends, which is what
                // makes the caps round. On a segment from (0, 0) to (40, 0), the point (50, 0)
                // gives 2000 / 1600 = 1.25, held to 1, so the distance is 10. Two equal points in
                // a row have no length; t is then 0 to avoid dividing by zero.
                const float t =
                    lengthSquared > 0 ? std::clamp((wx * ex + wy * ey) / lengthSquared, 0.0f, 1.0f) : 0.0f;
                const float dx = wx - ex * t, dy = wy - ey * t;
                nearest = std::min(nearest, dx * dx + dy * dy);
            }
            // Distance to the stroke's edge: negative inside, positive outside.
            return EdgeCoverage(std::sqrt(nearest) - halfWidth);
        });
}

}  // namespace AssetGen
