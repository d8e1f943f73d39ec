#include "tools/assetgen/StrokeFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace AssetGen {

namespace {

constexpr float kPi = 3.14159265358979f;
// Advance between glyph boxes, in glyph units (the box is 1 wide).
constexpr float kAdvance = 1.45f;

using Polyline = StrokeFont::Polyline;

// Points along an elliptical arc from angle a0 to a1 (degrees, counter-clockwise positive).
void AppendArc(Polyline& line, float cx, float cy, float rx, float ry, float a0, float a1, int steps = 18) {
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
    AppendArc(two, 0.5f, 1.48f, 0.48f, 0.52f, 165, -35);
    two.push_back({0.0f, 0.0f});
    two.push_back({1.0f, 0.0f});
    digits[2] = {two};

    Polyline three;
    AppendArc(three, 0.48f, 1.5f, 0.44f, 0.5f, 150, -90);
    AppendArc(three, 0.48f, 0.52f, 0.5f, 0.52f, 90, -150);
    digits[3] = {three};

    digits[4] = {{{0.78f, 0.0f}, {0.78f, 2.0f}, {0.0f, 0.62f}, {1.0f, 0.62f}}};

    Polyline five{{0.92f, 2.0f}, {0.14f, 2.0f}, {0.08f, 1.12f}};
    AppendArc(five, 0.48f, 0.64f, 0.5f, 0.64f, 128, -145);
    digits[5] = {five};

    digits[6] = Six();

    digits[7] = {{{0.0f, 2.0f}, {1.0f, 2.0f}, {0.32f, 0.0f}}};

    Polyline upper;
    AppendArc(upper, 0.5f, 1.53f, 0.42f, 0.47f, -90, 270, 28);
    Polyline lower;
    AppendArc(lower, 0.5f, 0.55f, 0.5f, 0.55f, 90, 450, 28);
    digits[8] = {upper, lower};

    // Nine is six turned half round.
    for (Polyline line : Six()) {
        for (Point& p : line) p = {1.0f - p.x, 2.0f - p.y};
        digits[9].push_back(line);
    }
    return digits;
}

}  // namespace

const std::vector<Polyline>& StrokeFont::Glyph(char c) {
    static const std::array<std::vector<Polyline>, 10> digits = BuildDigits();
    static const std::vector<Polyline> none;
    return c >= '0' && c <= '9' ? digits[static_cast<size_t>(c - '0')] : none;
}

float StrokeFont::TextWidth(std::string_view text, float height, float strokeWidth) {
    if (text.empty()) return 0.0f;
    const float unit = height / 2.0f;
    return (static_cast<float>(text.size() - 1) * kAdvance + 1.0f) * unit + strokeWidth;
}

void StrokeFont::Draw(Raster& raster, std::string_view text, float centreX, float baselineY, float height,
                      float strokeWidth, Rgba color) {
    struct Stroke {
        Point a, b;
    };
    const float unit = height / 2.0f;
    const float left = centreX - (TextWidth(text, height, strokeWidth) - strokeWidth) / 2.0f;
    std::vector<Stroke> strokes;
    for (size_t i = 0; i < text.size(); ++i) {
        const float originX = left + static_cast<float>(i) * kAdvance * unit;
        for (const Polyline& line : Glyph(text[i])) {
            for (size_t k = 1; k < line.size(); ++k) {
                strokes.push_back({{originX + line[k - 1].x * unit, baselineY - line[k - 1].y * unit},
                                   {originX + line[k].x * unit, baselineY - line[k].y * unit}});
            }
        }
    }
    if (strokes.empty()) return;
    const float halfWidth = strokeWidth / 2.0f;
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Stroke& s : strokes) {
        minX = std::min({minX, s.a.x, s.b.x});
        maxX = std::max({maxX, s.a.x, s.b.x});
        minY = std::min({minY, s.a.y, s.b.y});
        maxY = std::max({maxY, s.a.y, s.b.y});
    }
    raster.Paint(
        static_cast<int>(std::floor(minX - halfWidth - 1)),
        static_cast<int>(std::floor(minY - halfWidth - 1)), static_cast<int>(std::ceil(maxX + halfWidth + 1)),
        static_cast<int>(std::ceil(maxY + halfWidth + 1)), color, [&](float x, float y) {
            // Nearest stroke by squared distance, one square root per pixel.
            float nearest = std::numeric_limits<float>::max();
            for (const Stroke& s : strokes) {
                const float ex = s.b.x - s.a.x, ey = s.b.y - s.a.y, wx = x - s.a.x, wy = y - s.a.y;
                const float lengthSquared = ex * ex + ey * ey;
                const float t =
                    lengthSquared > 0 ? std::clamp((wx * ex + wy * ey) / lengthSquared, 0.0f, 1.0f) : 0.0f;
                const float dx = wx - ex * t, dy = wy - ey * t;
                nearest = std::min(nearest, dx * dx + dy * dy);
            }
            return EdgeCoverage(std::sqrt(nearest) - halfWidth);
        });
}

}  // namespace AssetGen
