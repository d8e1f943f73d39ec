#include "tools/assetgen/SpriteArt.h"

#include <cmath>
#include <string>

#include "tools/assetgen/FlagArt.h"
#include "tools/assetgen/LogoArt.h"
#include "tools/assetgen/Sdf.h"
#include "tools/assetgen/StrokeFont.h"

namespace AssetGen {

namespace {

constexpr float kUnit = SpriteArt::kPixelsPerUnitScale;
constexpr float kPi = 3.14159265358979f;
constexpr float kCardRadius = 22 * kUnit;
constexpr float kPanelRadius = 12 * kUnit;
constexpr float kPillHeight = 52 * kUnit;
constexpr float kTileRadius = 14 * kUnit;
constexpr int kTileSide = 40 * 3;
// The progress bars on the objective cards: a thin capsule.
constexpr float kBarHeight = 12 * kUnit;
// The darker bottom edge of pills and tiles: how far the face stands above it, and its grey (tinted
// along with the face, so it reads as a darker shade of whatever colour the button has; the coloured
// cells multiply their face by it for the same look untinted).
constexpr float kLipHeight = 4 * kUnit;
constexpr float kLipGrey = 0.74f;
// Pixels of plain middle a sliced sprite keeps between its borders.
constexpr int kSliceMiddle = 8;

const Rgba kWhite{1, 1, 1, 1};
const Rgba kBlack{0, 0, 0, 1};

int Px(float pixels) { return static_cast<int>(std::lround(pixels)); }

// A rounded box filling the raster, minus `inset` pixels on every side.
float FullBox(const Raster& r, Point p, float radius, float inset = 0) {
    return Sdf::RoundedBox(p, static_cast<float>(r.Width()) / 2, static_cast<float>(r.Height()) / 2,
                           static_cast<float>(r.Width()) / 2 - inset,
                           static_cast<float>(r.Height()) / 2 - inset, radius);
}

// A rounded shape whose face stands kLipHeight above a darker copy of itself: the face is the shape
// intersected with itself moved up, so both share the outline and the lip shows only at the bottom.
void PaintLipped(Raster& r, float radius, Rgba color = kWhite) {
    r.PaintShaded(0, 0, r.Width(), r.Height(), [&](float x, float y) {
        const float outline = EdgeCoverage(FullBox(r, {x, y}, radius));
        if (outline <= 0) return Rgba{0, 0, 0, 0};
        const float face = std::min(outline, EdgeCoverage(FullBox(r, {x, y + kLipHeight}, radius)));
        const float grey = (face + (outline - face) * kLipGrey) / outline;
        return Rgba{color.r * grey, color.g * grey, color.b * grey, outline};
    });
}

// A soft shadow of a rounded box: the box's edge blurred by a Gaussian of `sigma` pixels (the error
// function of the distance), full black inside so the theme's shadow colour sets its strength.
void PaintShadow(Raster& r, float radius, float margin, float sigma) {
    r.Paint(kBlack, [&](float x, float y) {
        const float d = FullBox(r, {x, y}, radius, margin);
        return 0.5f * std::erfc(d / (sigma * std::sqrt(2.0f)));
    });
}

// A blank square with the slice borders of a rounded rect of `radius`.
SpriteAsset RoundedRectCanvas(std::string name, float radius) {
    const int border = Px(radius) + 2;
    const int side = 2 * border + kSliceMiddle;
    return {std::move(name), Raster(side, side), {border, border, border, border}};
}

SpriteAsset RoundedRect(std::string name, float radius) {
    SpriteAsset sprite = RoundedRectCanvas(std::move(name), radius);
    sprite.raster.Paint(kWhite, [&](float x, float y) {
        return EdgeCoverage(FullBox(sprite.raster, {x, y}, radius));
    });
    return sprite;
}

// A capsule as high as the raster, sliced across only so its caps keep their shape at any width.
SpriteAsset CapsuleOf(std::string name, float height, Rgba color) {
    const int cap = Px(height) / 2;
    SpriteAsset sprite{std::move(name), Raster(2 * cap + kSliceMiddle, Px(height)), {cap, 0, cap, 0}};
    sprite.raster.Paint(color, [&](float x, float y) {
        return EdgeCoverage(FullBox(sprite.raster, {x, y}, height / 2));
    });
    return sprite;
}

SpriteAsset LippedTile(std::string name, Rgba color) {
    const int corner = Px(kTileRadius);
    SpriteAsset sprite{
        std::move(name), Raster(kTileSide, kTileSide), {corner, corner + Px(kLipHeight), corner, corner}};
    PaintLipped(sprite.raster, kTileRadius, color);
    return sprite;
}

Rgba FromHsv(float hue, float saturation, float value) {
    const float h = (hue - std::floor(hue)) * 6.0f;
    const int sector = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    const float p = value * (1 - saturation), q = value * (1 - saturation * f),
                t = value * (1 - saturation * (1 - f));
    switch (sector) {
        case 0:
            return {value, t, p, 1};
        case 1:
            return {q, value, p, 1};
        case 2:
            return {p, value, t, 1};
        case 3:
            return {p, q, value, 1};
        case 4:
            return {t, p, value, 1};
        default:
            return {value, p, q, 1};
    }
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::vector<Point> StarCorners(float cx, float cy, float outer, float inner) {
    std::vector<Point> corners;
    for (int i = 0; i < 10; ++i) {
        const float angle = -kPi / 2 + static_cast<float>(i) * kPi / 5;  // first point straight up
        const float radius = i % 2 == 0 ? outer : inner;
        corners.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return corners;
}

constexpr int kBadgeSide = 64 * 3;

// The badge's disc in two tones of `base` (a darker rim, a face lighter towards the top), a white
// star and, when given, the number under it.
SpriteAsset PaintBadge(std::string name, Rgba base, const std::string& number) {
    SpriteAsset sprite{std::move(name), Raster(kBadgeSide, kBadgeSide), {}};
    Raster& r = sprite.raster;
    const float c = kBadgeSide / 2.0f;
    const float outer = c - 4, face = outer - 9;
    const Rgba rim = Mix(base, kBlack, 0.3f);
    r.Paint(rim, [&](float x, float y) { return EdgeCoverage(Sdf::Circle({x, y}, c, c, outer)); });
    r.PaintShaded(0, 0, r.Width(), r.Height(), [&](float x, float y) {
        Rgba shade =
            Mix(Mix(base, kWhite, 0.22f), base, std::clamp((y - (c - face)) / (2 * face), 0.0f, 1.0f));
        shade.a = EdgeCoverage(Sdf::Circle({x, y}, c, c, face));
        return shade;
    });
    const bool numbered = !number.empty();
    const std::vector<Point> star =
        StarCorners(c, numbered ? c - 16 : c + 4, numbered ? 50 : 62, numbered ? 20 : 25);
    // The star's bounds with room for its shadow, 4 px lower.
    const int x0 = Px(c - 66), x1 = Px(c + 66), y0 = Px(star[0].y - 2), y1 = Px(star[4].y + 8);
    r.Paint(x0, y0, x1, y1, Rgba{rim.r, rim.g, rim.b, 0.35f}, [&](float x, float y) {
        return EdgeCoverage(Sdf::Polygon({x, y - 4}, star));
    });
    r.Paint(x0, y0, x1, y1, kWhite, [&](float x, float y) {
        return EdgeCoverage(Sdf::Polygon({x, y}, star));
    });
    if (numbered) {
        const float height = 34, stroke = 7.5f, baseline = c + 62;
        StrokeFont::Draw(r, number, c, baseline + 3, height, stroke, Rgba{rim.r, rim.g, rim.b, 0.5f});
        StrokeFont::Draw(r, number, c, baseline, height, stroke, kWhite);
    }
    return sprite;
}

// The objective cards' faces, one per game type.
struct ObjectiveType {
    const char* name;
    std::uint32_t color;
};
constexpr ObjectiveType kObjectiveTypes[] = {
    {"classic", 0x3D8BFF}, {"rationalist", 0x1F9D61}, {"idealist", 0xFF4F64}};

}  // namespace

SpriteAsset SpriteArt::Card() { return RoundedRect("ui/card", kCardRadius); }

SpriteAsset SpriteArt::Panel() { return RoundedRect("ui/panel", kPanelRadius); }

SpriteAsset SpriteArt::Pill() {
    // Sliced only across: the caps keep their shape at any width; the height is the pill's own.
    const int height = Px(kPillHeight);
    const int cap = height / 2;
    SpriteAsset sprite{"ui/pill", Raster(2 * cap + kSliceMiddle, height), {cap, 0, cap, 0}};
    PaintLipped(sprite.raster, kPillHeight / 2);
    return sprite;
}

SpriteAsset SpriteArt::Capsule() { return CapsuleOf("ui/capsule", kPillHeight, kWhite); }

SpriteAsset SpriteArt::Tile() { return LippedTile("ui/tile", kWhite); }

std::vector<SpriteAsset> SpriteArt::Cells() {
    struct State {
        const char* name;
        std::uint32_t color;
    };
    static constexpr State kStates[] = {{"default", 0xFFFFFF},
                                        {"selected", 0xFFC83D},
                                        {"correct", 0x1F9D61},
                                        {"wrong", 0xFF4F64},
                                        {"solution", 0x7B4DFF}};
    std::vector<SpriteAsset> cells;
    for (const State& state : kStates)
        cells.push_back(LippedTile(std::string("ui/cell_") + state.name, Rgba::FromHex(state.color)));
    return cells;
}

std::vector<SpriteAsset> SpriteArt::Objectives() {
    std::vector<SpriteAsset> objectives;
    for (const ObjectiveType& type : kObjectiveTypes) {
        SpriteAsset sprite = RoundedRectCanvas(std::string("ui/objective_") + type.name, kCardRadius);
        // The sheen fades out across the top border, so the card keeps it at whatever height it is
        // sliced to and the stretched middle is the plain colour.
        const Rgba base = Rgba::FromHex(type.color), top = Mix(base, kWhite, 0.14f);
        const float fadeEnd = static_cast<float>(sprite.border[3]);
        Raster& r = sprite.raster;
        r.PaintShaded(0, 0, r.Width(), r.Height(), [&](float x, float y) {
            Rgba shade = Mix(top, base, std::clamp(y / fadeEnd, 0.0f, 1.0f));
            shade.a = EdgeCoverage(FullBox(r, {x, y}, kCardRadius));
            return shade;
        });
        objectives.push_back(std::move(sprite));
    }
    return objectives;
}

std::vector<SpriteAsset> SpriteArt::Bars() {
    // Near white, so the fill stands out on its track (white at 30 % over the card), with enough of
    // the type's colour to belong to its card.
    std::vector<SpriteAsset> bars;
    for (const ObjectiveType& type : kObjectiveTypes) {
        bars.push_back(CapsuleOf(std::string("ui/bar_") + type.name, kBarHeight,
                                 Mix(kWhite, Rgba::FromHex(type.color), 0.15f)));
    }
    return bars;
}

SpriteAsset SpriteArt::Circle() {
    SpriteAsset sprite{"ui/circle", Raster(192, 192), {}};
    sprite.raster.Paint(kWhite, [](float x, float y) {
        return EdgeCoverage(Sdf::Circle({x, y}, 96, 96, 96));
    });
    return sprite;
}

SpriteAsset SpriteArt::Ring() {
    SpriteAsset sprite{"ui/ring", Raster(192, 192), {}};
    const float halfStroke = 1.5f * kUnit;
    sprite.raster.Paint(kWhite, [&](float x, float y) {
        return EdgeCoverage(std::fabs(Sdf::Circle({x, y}, 96, 96, 96 - halfStroke)) - halfStroke);
    });
    return sprite;
}

SpriteAsset SpriteArt::Check() {
    SpriteAsset sprite{"ui/check", Raster(96, 96), {}};
    const Point a{20, 50}, b{40, 70}, c{77, 28};
    sprite.raster.Paint(kWhite, [&](float x, float y) {
        return EdgeCoverage(std::min(Sdf::Segment({x, y}, a, b, 7), Sdf::Segment({x, y}, b, c, 7)));
    });
    return sprite;
}

SpriteAsset SpriteArt::Cross() {
    SpriteAsset sprite{"ui/cross", Raster(96, 96), {}};
    const Point a{27, 27}, b{69, 69}, c{69, 27}, d{27, 69};
    sprite.raster.Paint(kWhite, [&](float x, float y) {
        return EdgeCoverage(std::min(Sdf::Segment({x, y}, a, b, 7), Sdf::Segment({x, y}, c, d, 7)));
    });
    return sprite;
}

SpriteAsset SpriteArt::CardShadow() {
    // Reaches 18 units past the card on each side: draw it over the card's rect grown by that much.
    const float sigma = 6 * kUnit, margin = 3 * sigma;
    const int border = Px(margin + kCardRadius) + 2;
    const int side = 2 * border + kSliceMiddle;
    SpriteAsset sprite{"ui/shadow_card", Raster(side, side), {border, border, border, border}};
    PaintShadow(sprite.raster, kCardRadius, margin, sigma);
    return sprite;
}

SpriteAsset SpriteArt::PillShadow() {
    // Reaches 12 units past the pill on each side.
    const float sigma = 4 * kUnit, margin = 3 * sigma;
    const int height = Px(kPillHeight + 2 * margin);
    const int cap = height / 2;
    SpriteAsset sprite{"ui/shadow_pill", Raster(2 * cap + kSliceMiddle, height), {cap, 0, cap, 0}};
    PaintShadow(sprite.raster, kPillHeight / 2, margin, sigma);
    return sprite;
}

SpriteAsset SpriteArt::CircleShadow() {
    // A 64-unit circle's shadow, reaching 12 units past it.
    const float sigma = 4 * kUnit, margin = 3 * sigma;
    const int side = 192 + 2 * Px(margin);
    SpriteAsset sprite{"ui/shadow_circle", Raster(side, side), {}};
    PaintShadow(sprite.raster, 96, margin, sigma);
    return sprite;
}

SpriteAsset SpriteArt::Background() {
    // Stretched over the screen; a column this tall interpolates smoothly at any screen height.
    SpriteAsset sprite{"ui/background", Raster(8, 512), {}};
    const Rgba top = Rgba::FromHex(0x3B1F7A), bottom = Rgba::FromHex(0x1E0F45);
    const float last = static_cast<float>(sprite.raster.Height() - 1);
    sprite.raster.PaintShaded(0, 0, sprite.raster.Width(), sprite.raster.Height(),
                              [&](float, float y) { return Mix(top, bottom, (y - 0.5f) / last); });
    return sprite;
}

Rgba SpriteArt::BadgeColor(int index) {
    // 24 hues visited seven apart, so neighbours sit about 105 degrees apart on the wheel; each further
    // round of 24 uses another saturation and value, so no two of the first 96 badges share a colour.
    struct Tone {
        float saturation, value;
    };
    static constexpr Tone kTones[] = {{0.62f, 0.86f}, {0.82f, 0.66f}, {0.5f, 0.76f}, {0.75f, 0.52f}};
    constexpr int kHues = 24;
    const int wrapped = ((index % (4 * kHues)) + 4 * kHues) % (4 * kHues);
    const float hue = static_cast<float>((wrapped * 7) % kHues) / kHues;
    const Tone tone = kTones[wrapped / kHues];
    return FromHsv(hue, tone.saturation, tone.value);
}

SpriteAsset SpriteArt::Badge(int index) {
    return PaintBadge("AchievementIcons/achievement_" + std::to_string(index), BadgeColor(index),
                      std::to_string(index));
}

SpriteAsset SpriteArt::DefaultBadge() {
    return PaintBadge("AchievementIcons/achievement_default", Rgba::FromHex(0x9A94B0), "");
}

std::vector<SpriteAsset> SpriteArt::All() {
    std::vector<SpriteAsset> all;
    all.push_back(Card());
    all.push_back(Panel());
    all.push_back(Pill());
    all.push_back(Capsule());
    all.push_back(Tile());
    all.push_back(Circle());
    all.push_back(Ring());
    all.push_back(Check());
    all.push_back(Cross());
    for (SpriteAsset& cell : Cells()) all.push_back(std::move(cell));
    for (SpriteAsset& objective : Objectives()) all.push_back(std::move(objective));
    for (SpriteAsset& bar : Bars()) all.push_back(std::move(bar));
    all.push_back(CardShadow());
    all.push_back(PillShadow());
    all.push_back(CircleShadow());
    all.push_back(Background());
    for (int i = 0; i < kBadgeCount; ++i) all.push_back(Badge(i));
    all.push_back(DefaultBadge());
    for (SpriteAsset& flag : FlagArt::All()) all.push_back(std::move(flag));
    for (SpriteAsset& logo : LogoArt::All()) all.push_back(std::move(logo));
    return all;
}

}  // namespace AssetGen
