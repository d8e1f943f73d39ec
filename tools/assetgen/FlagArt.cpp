#include "tools/assetgen/FlagArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "tools/assetgen/Sdf.h"

namespace AssetGen {

namespace {

constexpr float kW = FlagArt::kWidth;
constexpr float kH = FlagArt::kHeight;
// Shapes that meet the flag's edge reach this far past it, so the outline's anti-aliasing is the only
// edge there and no background shows through a seam.
constexpr float kPast = 8;

struct Language {
    const char* code;
    int flags;
};
// The catalogue's order.
constexpr Language kLanguages[] = {{"en", 2},    {"de", 1}, {"fr", 1}, {"es", 1}, {"it", 1},
                                   {"pt-br", 1}, {"pt", 1}, {"nl", 1}, {"pl", 1}, {"sv", 1},
                                   {"nb", 1},    {"da", 1}, {"uk", 1}, {"bg", 1}};

Rgba Hex(std::uint32_t rgb) { return Rgba::FromHex(rgb); }

float Box(Point p, float x0, float y0, float x1, float y1) {
    return Sdf::RoundedBox(p, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 0);
}

// Paints one flag: every shape is clipped to the rounded outline, drawn over what is there.
class FlagCanvas {
public:
    explicit FlagCanvas(Raster& raster) : _raster(raster) {}

    static float Outline(Point p) {
        return Sdf::RoundedBox(p, kW / 2, kH / 2, kW / 2, kH / 2, FlagArt::kCornerRadius);
    }

    void Fill(Rgba color, const std::function<float(Point)>& shape) {
        _raster.Paint(color, [&](float x, float y) {
            const Point p{x, y};
            return EdgeCoverage(std::max(shape(p), Outline(p)));
        });
    }

    void Field(Rgba color) {
        Fill(color, [](Point) { return -kW; });
    }

    void Rect(Rgba color, float x0, float y0, float x1, float y1) {
        Fill(color, [=](Point p) { return Box(p, x0, y0, x1, y1); });
    }

    // Stripes from the top down, each `weight` parts of the height.
    void HorizontalStripes(std::initializer_list<std::pair<Rgba, float>> stripes) { Stripes(stripes, false); }
    // Stripes from the hoist (left) on, each `weight` parts of the width.
    void VerticalStripes(std::initializer_list<std::pair<Rgba, float>> stripes) { Stripes(stripes, true); }

    // An upright cross of bars `halfWidth` thick on each side of (cx, cy), reaching the edges.
    void Cross(Rgba color, float cx, float cy, float halfWidth) {
        Fill(color, [=](Point p) {
            return std::min(Box(p, cx - halfWidth, -kPast, cx + halfWidth, kH + kPast),
                            Box(p, -kPast, cy - halfWidth, kW + kPast, cy + halfWidth));
        });
    }

    // A diagonal cross from corner to corner.
    void Saltire(Rgba color, float halfWidth) {
        const float ox = kW * 0.1f, oy = kH * 0.1f;
        Fill(color, [=](Point p) {
            return std::min(Sdf::Segment(p, {-ox, -oy}, {kW + ox, kH + oy}, halfWidth),
                            Sdf::Segment(p, {kW + ox, -oy}, {-ox, kH + oy}, halfWidth));
        });
    }

    void Disc(Rgba color, float cx, float cy, float radius) {
        Fill(color, [=](Point p) { return Sdf::Circle(p, cx, cy, radius); });
    }

    // A thin dark rim and a faint sheen on the upper half, so light flags keep an edge on a light
    // glow and every flag reads as one glossy card.
    void Finish() {
        _raster.Paint(Rgba{0, 0, 0, 0.18f}, [](float x, float y) {
            const float d = Outline({x, y});
            return EdgeCoverage(std::max(d, -(d + 1.5f)));
        });
        _raster.PaintShaded(0, 0, _raster.Width(), _raster.Height(), [](float x, float y) {
            const float sheen = 0.12f * std::clamp(1.0f - y / (kH * 0.5f), 0.0f, 1.0f);
            return Rgba{1, 1, 1, sheen * EdgeCoverage(Outline({x, y}))};
        });
    }

private:
    void Stripes(std::initializer_list<std::pair<Rgba, float>> stripes, bool vertical) {
        float total = 0;
        for (const auto& stripe : stripes) total += stripe.second;
        const float length = vertical ? kW : kH;
        float at = 0;
        size_t index = 0;
        for (const auto& [color, weight] : stripes) {
            // Each stripe runs on to the far edge under the ones after it: two stripes that only met
            // would each half cover the pixels on their border and let the background show through.
            const float from = index == 0 ? -kPast : at;
            at += weight / total * length;
            const float to = length + kPast;
            if (vertical) {
                Rect(color, from, -kPast, to, kH + kPast);
            } else {
                Rect(color, -kPast, from, kW + kPast, to);
            }
            ++index;
        }
    }

    Raster& _raster;
};

// Thirteen stripes and a canton of small discs in rows of six and five.
void PaintStripesAndCanton(FlagCanvas& flag) {
    const Rgba red = Hex(0xB22234), white = Hex(0xFFFFFF), blue = Hex(0x3C3B6E);
    flag.Field(white);
    const float stripe = kH / 13;
    for (int i = 0; i < 13; i += 2) {
        const float top = i == 0 ? -kPast : stripe * static_cast<float>(i);
        const float bottom = i == 12 ? kH + kPast : stripe * static_cast<float>(i + 1);
        flag.Rect(red, -kPast, top, kW + kPast, bottom);
    }
    const float cantonW = kW * 0.4f, cantonH = stripe * 7;
    flag.Rect(blue, -kPast, -kPast, cantonW, cantonH);
    const float dx = cantonW / 12, dy = cantonH / 10;
    for (int row = 0; row < 9; ++row) {
        const bool wide = row % 2 == 0;
        for (int column = 0; column < (wide ? 6 : 5); ++column) {
            const float x = dx * static_cast<float>(2 * column + (wide ? 1 : 2));
            flag.Disc(white, x, dy * static_cast<float>(row + 1), 2.4f);
        }
    }
}

// A blue field under a white and red saltire and a white-edged red cross.
void PaintCrosses(FlagCanvas& flag) {
    const Rgba blue = Hex(0x012169), white = Hex(0xFFFFFF), red = Hex(0xC8102E);
    flag.Field(blue);
    flag.Saltire(white, kH * 0.1f);
    flag.Saltire(red, kH * 0.035f);
    flag.Cross(white, kW / 2, kH / 2, kH * 0.17f);
    flag.Cross(red, kW / 2, kH / 2, kH * 0.1f);
}

// The Nordic cross sits towards the hoist.
void PaintNordic(FlagCanvas& flag, Rgba field, Rgba cross, float halfWidth) {
    flag.Field(field);
    flag.Cross(cross, kW * 0.36f, kH / 2, halfWidth);
}

// A green field, a yellow diamond, a blue disc crossed by a white arc.
void PaintDiamondAndDisc(FlagCanvas& flag) {
    flag.Field(Hex(0x009C3B));
    const Point diamond[] = {
        {kW * 0.085f, kH / 2}, {kW / 2, kH * 0.11f}, {kW * 0.915f, kH / 2}, {kW / 2, kH * 0.89f}};
    flag.Fill(Hex(0xFFDF00), [&](Point p) { return Sdf::Polygon(p, diamond); });
    const float cx = kW / 2, cy = kH / 2, radius = kH * 0.26f;
    flag.Disc(Hex(0x002776), cx, cy, radius);
    // A wide circle passing just below the disc's centre, so the band arches over it.
    const float bandX = kW * 0.42f, bandY = kH * 1.25f;
    const float bandRadius = std::hypot(cx - bandX, cy + 2 - bandY);
    flag.Fill(Hex(0xFFFFFF), [=](Point p) {
        const float band = std::fabs(Sdf::Circle(p, bandX, bandY, bandRadius)) - 3.2f;
        return std::max(band, Sdf::Circle(p, cx, cy, radius));
    });
}

// Green at the hoist, red beyond, rings of yellow, red and white on the line between.
void PaintSplitWithRings(FlagCanvas& flag) {
    flag.VerticalStripes({{Hex(0x006600), 2}, {Hex(0xFF0000), 3}});
    const float cx = kW * 0.4f, cy = kH / 2;
    flag.Disc(Hex(0xFFCC00), cx, cy, kH * 0.25f);
    flag.Disc(Hex(0xFF0000), cx, cy, kH * 0.18f);
    flag.Disc(Hex(0xFFFFFF), cx, cy, kH * 0.1f);
}

void Paint(FlagCanvas& flag, std::string_view code, int index) {
    const Rgba white = Hex(0xFFFFFF);
    if (code == "en") {
        index == 0 ? PaintStripesAndCanton(flag) : PaintCrosses(flag);
    } else if (code == "de") {
        flag.HorizontalStripes({{Hex(0x000000), 1}, {Hex(0xDD0000), 1}, {Hex(0xFFCE00), 1}});
    } else if (code == "fr") {
        flag.VerticalStripes({{Hex(0x0055A4), 1}, {white, 1}, {Hex(0xEF4135), 1}});
    } else if (code == "es") {
        flag.HorizontalStripes({{Hex(0xAA151B), 1}, {Hex(0xF1BF00), 2}, {Hex(0xAA151B), 1}});
    } else if (code == "it") {
        flag.VerticalStripes({{Hex(0x009246), 1}, {white, 1}, {Hex(0xCE2B37), 1}});
    } else if (code == "pt-br") {
        PaintDiamondAndDisc(flag);
    } else if (code == "pt") {
        PaintSplitWithRings(flag);
    } else if (code == "nl") {
        flag.HorizontalStripes({{Hex(0xAE1C28), 1}, {white, 1}, {Hex(0x21468B), 1}});
    } else if (code == "pl") {
        flag.HorizontalStripes({{white, 1}, {Hex(0xDC143C), 1}});
    } else if (code == "sv") {
        PaintNordic(flag, Hex(0x006AA7), Hex(0xFECC00), kH * 0.1f);
    } else if (code == "nb") {
        PaintNordic(flag, Hex(0xBA0C2F), white, kH * 0.14f);
        flag.Cross(Hex(0x00205B), kW * 0.36f, kH / 2, kH * 0.07f);
    } else if (code == "da") {
        PaintNordic(flag, Hex(0xC8102E), white, kH * 0.1f);
    } else if (code == "uk") {
        flag.HorizontalStripes({{Hex(0x0057B7), 1}, {Hex(0xFFD700), 1}});
    } else if (code == "bg") {
        flag.HorizontalStripes({{white, 1}, {Hex(0x00966E), 1}, {Hex(0xD62612), 1}});
    }
    flag.Finish();
}

}  // namespace

const std::vector<std::string>& FlagArt::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Language& language : kLanguages) {
            for (int i = 0; i < language.flags; ++i) {
                all.push_back("flags/" + std::string(language.code) + "_" + std::to_string(i));
            }
        }
        return all;
    }();
    return names;
}

std::optional<SpriteAsset> FlagArt::Flag(std::string_view code, int index) {
    const auto* language = std::find_if(std::begin(kLanguages), std::end(kLanguages),
                                        [&](const Language& l) { return code == l.code; });
    if (language == std::end(kLanguages) || index < 0 || index >= language->flags) return std::nullopt;
    SpriteAsset sprite{
        "flags/" + std::string(code) + "_" + std::to_string(index), Raster(kWidth, kHeight), {}};
    FlagCanvas canvas(sprite.raster);
    Paint(canvas, code, index);
    return sprite;
}

SpriteAsset FlagArt::Glow() {
    SpriteAsset sprite{"flags/glow", Raster(kWidth + 2 * kGlowReach, kHeight + 2 * kGlowReach), {}};
    const float cx = static_cast<float>(sprite.raster.Width()) / 2;
    const float cy = static_cast<float>(sprite.raster.Height()) / 2;
    const float sigma = static_cast<float>(kGlowReach) / 3.5f;
    auto falloff = [&](float d) { return std::exp(-0.5f * (d / sigma) * (d / sigma)); };
    // Shifted and rescaled so it reaches exactly zero at the sprite's edge: no hard rim where it stops.
    const float atEdge = falloff(static_cast<float>(kGlowReach));
    sprite.raster.Paint(Rgba{1, 1, 1, 1}, [&](float x, float y) {
        const float d = Sdf::RoundedBox({x, y}, cx, cy, kW / 2, kH / 2, kCornerRadius);
        if (d <= 0) return 1.0f;
        return std::max(0.0f, (falloff(d) - atEdge) / (1 - atEdge));
    });
    return sprite;
}

std::vector<SpriteAsset> FlagArt::All() {
    std::vector<SpriteAsset> all;
    for (const Language& language : kLanguages) {
        for (int i = 0; i < language.flags; ++i) all.push_back(*Flag(language.code, i));
    }
    all.push_back(Glow());
    return all;
}

}  // namespace AssetGen
