#include "tools/assetgen/SpriteArt.h"

#include <cmath>
#include <limits>
#include <string>

#include "tools/assetgen/FlagArt.h"
#include "tools/assetgen/LogoArt.h"
#include "tools/assetgen/PenaltyArt.h"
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
// The results rows' game-type labels: a small capsule.
constexpr float kRowLabelHeight = 24 * kUnit;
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

SpriteAsset RoundedRect(std::string name, float radius, Rgba color = kWhite) {
    SpriteAsset sprite = RoundedRectCanvas(std::move(name), radius);
    sprite.raster.Paint(color, [&](float x, float y) {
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

// The objective cards' sheen: `base` a little lighter at the top, fading to the plain colour by
// `fadeEnd` pixels down.
Rgba CardSheen(Rgba base, float y, float fadeEnd) {
    return Mix(Mix(base, kWhite, 0.14f), base, std::clamp(y / fadeEnd, 0.0f, 1.0f));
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

// The badge's disc: a darker rim round a face lighter towards the top. Returns the rim's colour, which
// the badge's shadows are drawn in.
Rgba PaintBadgeDisc(Raster& r, Rgba base) {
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
    return rim;
}

// The badge's disc in two tones of `base`, a white star and, when given, the number under it.
SpriteAsset PaintBadge(std::string name, Rgba base, const std::string& number) {
    SpriteAsset sprite{std::move(name), Raster(kBadgeSide, kBadgeSide), {}};
    Raster& r = sprite.raster;
    const float c = kBadgeSide / 2.0f;
    const Rgba rim = PaintBadgeDisc(r, base);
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

// The lobby's and results' pictures are laid out in canvas units: a shape's distance in units times
// kUnit is its distance in pixels, so these read like the design's measurements.
Point InUnits(float x, float y) { return {x / kUnit, y / kUnit}; }
float CoverageInUnits(float distanceInUnits) { return EdgeCoverage(distanceInUnits * kUnit); }

Rgba Darker(Rgba base, float amount) { return Mix(base, kBlack, amount); }
Rgba Lighter(Rgba base, float amount) { return Mix(base, kWhite, amount); }
Rgba WithAlpha(Rgba color, float alpha) { return {color.r, color.g, color.b, alpha}; }

// The part of `shape` outside `hole` grown by `gap`: two shapes that touch stay apart by a clear line.
float CutAround(float shape, float hole, float gap) { return std::max(shape, gap - hole); }

// The game-type badges: a rounded square in the type's colour over a darker lip, lighter at the top,
// with the type's pictogram in white on a faint shadow. Units on the 96-unit badge.
constexpr float kTypeBadgeSide = 96;
constexpr float kTypeBadgeRadius = 26;
constexpr float kTypeBadgeLip = 5;
constexpr float kPictogramShadowDrop = 2;
// Tiles of the Classic pictogram: a 2 x 2 board, each tile standing on a lip like the board's.
constexpr float kPictogramTileHalf = 12.5f, kPictogramTileStep = 29.5f, kPictogramTileLip = 2.5f;

// The Classic board's tiles raised by `lift` units (the face is the tiles cut by their copy moved up).
float PictogramTiles(Point u, float lift) {
    float nearest = std::numeric_limits<float>::infinity();
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const float cx = 48 + (static_cast<float>(column) - 0.5f) * kPictogramTileStep;
            const float cy = 46 + (static_cast<float>(row) - 0.5f) * kPictogramTileStep;
            nearest = std::min(nearest, Sdf::RoundedBox({u.x, u.y + lift}, cx, cy, kPictogramTileHalf,
                                                        kPictogramTileHalf, 5.5f));
        }
    }
    return nearest;
}

// Rationalist counts words: four upright tally strokes and one across them, kept apart by a gap.
float PictogramTally(Point u) {
    float upright = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 4; ++i) {
        const float x = 31.5f + 11 * static_cast<float>(i);
        upright = std::min(upright, Sdf::Segment(u, {x, 30}, {x, 62}, 3.4f));
    }
    const float across = Sdf::Segment(u, {22, 57}, {74, 35}, 3.4f);
    return std::min(CutAround(upright, across, 2.2f), across);
}

// The stopwatch of the timer icons, 48 units square; the hands start at the centre.
constexpr Point kStopwatchCentre{24, 27};
constexpr float kStopwatchRadius = 16.5f, kStopwatchHalfStroke = 2.6f, kStopwatchHand = 11;

Point OnDial(float degreesFromTwelve, float radius) {
    const float angle = degreesFromTwelve * kPi / 180;
    return {kStopwatchCentre.x + radius * std::sin(angle), kStopwatchCentre.y - radius * std::cos(angle)};
}

// A stopwatch whose second hand stands `handDegrees` clockwise from the first (at twelve), the angle
// between them washed in translucent white so each duration has its own look. Up to 180 degrees.
SpriteAsset Stopwatch(std::string name, float handDegrees) {
    const int side = Px(48 * kUnit);
    SpriteAsset sprite{std::move(name), Raster(side, side), {}};
    const Point c = kStopwatchCentre;
    const Point hand{std::sin(handDegrees * kPi / 180), -std::cos(handDegrees * kPi / 180)};
    sprite.raster.Paint(WithAlpha(kWhite, 0.4f), [&](float x, float y) {
        const Point u = InUnits(x, y);
        // The sector is the disc within both half-planes: right of twelve, and before the hand.
        const float rightOfTwelve = c.x - u.x;
        const float beforeHand = hand.x * (u.y - c.y) - hand.y * (u.x - c.x);
        return CoverageInUnits(
            std::max({Sdf::Circle(u, c.x, c.y, kStopwatchRadius - 4), rightOfTwelve, beforeHand}));
    });
    const Point twelve = OnDial(0, kStopwatchHand), second = OnDial(handDegrees, kStopwatchHand);
    const Point buttonIn = OnDial(45, kStopwatchRadius + 2), buttonOut = OnDial(45, kStopwatchRadius + 5);
    sprite.raster.Paint(kWhite, [&](float x, float y) {
        const Point u = InUnits(x, y);
        const float ring = std::fabs(Sdf::Circle(u, c.x, c.y, kStopwatchRadius)) - kStopwatchHalfStroke;
        const float crown =
            std::min(Sdf::RoundedBox(u, c.x, 4, 4.2f, 1.9f, 1.3f), Sdf::Segment(u, {c.x, 5}, {c.x, 9}, 1.5f));
        const float button = Sdf::Segment(u, buttonIn, buttonOut, 1.6f);
        const float hands = std::min({Sdf::Segment(u, c, twelve, 1.9f), Sdf::Segment(u, c, second, 1.9f),
                                      Sdf::Circle(u, c.x, c.y, 2.9f)});
        return CoverageInUnits(std::min({ring, crown, button, hands}));
    });
    return sprite;
}

// The level badges: a hexagon standing on a point, a darker rim round a face lighter at the top.
SpriteAsset LevelBadge(std::string name, Rgba base) {
    const int side = Px(28 * kUnit);
    SpriteAsset sprite{std::move(name), Raster(side, side), {}};
    std::vector<Point> corners;
    for (int i = 0; i < 6; ++i) {
        const float angle = static_cast<float>(i) * kPi / 3;
        corners.push_back({14 + 11.8f * std::sin(angle), 14 - 11.8f * std::cos(angle)});
    }
    const Rgba rim = Darker(base, 0.22f), top = Lighter(base, 0.3f);
    Raster& r = sprite.raster;
    r.Paint(rim,
            [&](float x, float y) { return CoverageInUnits(Sdf::Polygon(InUnits(x, y), corners) - 1.6f); });
    r.PaintShaded(0, 0, r.Width(), r.Height(), [&](float x, float y) {
        const Point u = InUnits(x, y);
        Rgba shade = Mix(top, base, std::clamp((u.y - 3) / 11, 0.0f, 1.0f));
        shade.a = CoverageInUnits(Sdf::Polygon(u, corners) + 0.6f);
        return shade;
    });
    return sprite;
}

// A trophy cup 32 units square: bowl with a rim and two handles, stem, plinth and foot.
float CupBowl(Point u) { return std::max(Sdf::Circle(u, 16, 5, 11), 5 - u.y); }
float CupFoot(Point u) {
    return std::min(Sdf::RoundedBox(u, 16, 24.2f, 6, 1.6f, 1), Sdf::RoundedBox(u, 16, 28, 9, 2.6f, 1.5f));
}
float CupRim(Point u) { return Sdf::RoundedBox(u, 16, 5, 12, 1.7f, 1.7f); }
float Cup(Point u) {
    const float handles = std::min(std::max(std::fabs(Sdf::Circle(u, 5.5f, 9.5f, 4)) - 1.4f, u.x - 8.5f),
                                   std::max(std::fabs(Sdf::Circle(u, 26.5f, 9.5f, 4)) - 1.4f, 23.5f - u.x));
    const float stem = std::min(Sdf::RoundedBox(u, 16, 19.5f, 1.9f, 3.5f, 0.8f),
                                Sdf::RoundedBox(u, 16, 17.3f, 3.4f, 1.3f, 1.3f));
    return std::min({CupBowl(u), CupRim(u), handles, stem, CupFoot(u)});
}

SpriteAsset CupOf(std::string name, Rgba base) {
    const int side = Px(32 * kUnit);
    SpriteAsset sprite{std::move(name), Raster(side, side), {}};
    Raster& r = sprite.raster;
    r.Paint(base, [](float x, float y) { return CoverageInUnits(Cup(InUnits(x, y))); });
    r.Paint(Darker(base, 0.2f), [](float x, float y) { return CoverageInUnits(CupFoot(InUnits(x, y))); });
    r.Paint(Lighter(base, 0.3f), [](float x, float y) { return CoverageInUnits(CupRim(InUnits(x, y))); });
    // A glint down the bowl's left side.
    r.Paint(WithAlpha(kWhite, 0.55f), [](float x, float y) {
        const Point u = InUnits(x, y);
        return CoverageInUnits(std::max(Sdf::Segment(u, {9.6f, 8.6f}, {11.6f, 12.8f}, 1.1f), CupBowl(u)));
    });
    return sprite;
}

// The pro player's medal: a disc with a white star hanging from a two-tone ribbon, 32 units square.
SpriteAsset Medal(std::string name, Rgba base) {
    const int side = Px(32 * kUnit);
    SpriteAsset sprite{std::move(name), Raster(side, side), {}};
    Raster& r = sprite.raster;
    const std::vector<Point> left{{6.5f, 1}, {12.5f, 1}, {19, 13}, {13, 13}};
    const std::vector<Point> right{{19.5f, 1}, {25.5f, 1}, {19, 13}, {13, 13}};
    const std::vector<Point> star = StarCorners(16, 21.3f, 5.8f, 2.4f);
    r.Paint(Darker(base, 0.35f),
            [&](float x, float y) { return CoverageInUnits(Sdf::Polygon(InUnits(x, y), right)); });
    r.Paint(Lighter(base, 0.3f),
            [&](float x, float y) { return CoverageInUnits(Sdf::Polygon(InUnits(x, y), left)); });
    r.Paint(Darker(base, 0.25f),
            [](float x, float y) { return CoverageInUnits(Sdf::Circle(InUnits(x, y), 16, 20.5f, 10.5f)); });
    r.Paint(base,
            [](float x, float y) { return CoverageInUnits(Sdf::Circle(InUnits(x, y), 16, 20.5f, 8.3f)); });
    r.Paint(kWhite,
            [&](float x, float y) { return CoverageInUnits(Sdf::Polygon(InUnits(x, y), star) - 0.4f); });
    return sprite;
}

// The menu's and settings' icons, white and 32 units square, each a signed distance in units.
constexpr float kIconSide = 32;

SpriteAsset WhiteIcon(std::string name, float (*shape)(Point)) {
    const int side = Px(kIconSide * kUnit);
    SpriteAsset sprite{std::move(name), Raster(side, side), {}};
    sprite.raster.Paint(kWhite, [shape](float x, float y) { return CoverageInUnits(shape(InUnits(x, y))); });
    return sprite;
}

// A cog of eight square-tipped teeth round a ring with a hole in the middle.
float Gear(Point u) {
    float teeth = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * kPi / 4;
        const Point dir{std::cos(angle), std::sin(angle)};
        // A tooth: the distance across its axis and along it, as a box in the rotated frame.
        const float along = (u.x - 16) * dir.x + (u.y - 16) * dir.y;
        const float across = -(u.x - 16) * dir.y + (u.y - 16) * dir.x;
        teeth = std::min(teeth, Sdf::RoundedBox({along, across}, 11, 0, 4, 2.9f, 0.8f));
    }
    const float body = std::min(Sdf::Circle(u, 16, 16, 10.5f), teeth);
    return std::max(body, -Sdf::Circle(u, 16, 16, 4.4f));
}

// A loudspeaker: the box and its cone, with two sound waves to the right.
float Speaker(Point u) {
    const std::vector<Point> cone{{4, 12}, {10, 12}, {17, 5.5f}, {17, 26.5f}, {10, 20}, {4, 20}};
    const float body = Sdf::Polygon(u, cone) - 0.6f;
    // The waves: rings round the cone's mouth, kept to the wedge in front of it.
    const float dx = u.x - 17, dy = std::fabs(u.y - 16);
    const float wedge = (dy - dx * 0.9f) / 1.35f;
    const float waves = std::min(std::fabs(Sdf::Circle(u, 17, 16, 6)) - 1.5f,
                                 std::fabs(Sdf::Circle(u, 17, 16, 11.5f)) - 1.5f);
    return std::min(body, std::max(waves, wedge));
}

// Two beamed eighth notes.
float Note(Point u) {
    const float heads = std::min(Sdf::Circle(u, 9.5f, 24, 4.3f), Sdf::Circle(u, 23.5f, 21, 4.3f));
    const float stems = std::min(Sdf::Segment(u, {12.6f, 24}, {12.6f, 7.5f}, 1.4f),
                                 Sdf::Segment(u, {26.6f, 21}, {26.6f, 4.5f}, 1.4f));
    const std::vector<Point> beam{{11.2f, 6}, {28, 3}, {28, 8.6f}, {11.2f, 11.6f}};
    return std::min({heads, stems, Sdf::Polygon(u, beam)});
}

// A phone with its screen cut out, shaking: zigzag strokes on both sides.
float Vibration(Point u) {
    const float phone =
        std::max(Sdf::RoundedBox(u, 16, 16, 6.5f, 11, 2.4f), -Sdf::RoundedBox(u, 16, 15, 4, 7.5f, 0.6f));
    float shake = std::numeric_limits<float>::infinity();
    for (const float side : {-1.0f, 1.0f}) {
        const float near = 16 + side * 10, far = 16 + side * 12.6f;
        const Point zig[] = {{near, 9}, {far, 12.5f}, {near, 16}, {far, 19.5f}, {near, 23}};
        for (int i = 0; i + 1 < 5; ++i) shake = std::min(shake, Sdf::Segment(u, zig[i], zig[i + 1], 1.2f));
    }
    return std::min(phone, shake);
}

// A question mark: a hook open at the lower left, its stem, and the dot.
float Question(Point u) {
    const Point c{16, 11.5f};
    const float dx = u.x - c.x, dy = u.y - c.y;
    const float ring = std::fabs(Sdf::Circle(u, c.x, c.y, 6.2f)) - 2.3f;
    // Without the lower-left quarter, so the hook turns down into the stem at the bottom.
    const float hook = std::max(ring, std::min(-dx, dy));
    const float stem = Sdf::Segment(u, {16, 17.7f}, {16, 20.5f}, 2.3f);
    return std::min({hook, stem, Sdf::Circle(u, 16, 26.5f, 2.6f)});
}

// The avatars: 96 units, a disc with a darker rim, its face lighter at the top and plain from the
// middle down, and a white mark centred a little above the middle on a faint shadow.
constexpr float kAvatarSide = 96;
constexpr Point kMarkCentre{48, 46};

std::vector<Point> RegularCorners(int count, float radius, float startDegrees) {
    std::vector<Point> corners;
    for (int i = 0; i < count; ++i) {
        const float angle =
            (startDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(count)) * kPi / 180;
        corners.push_back(
            {kMarkCentre.x + radius * std::cos(angle), kMarkCentre.y + radius * std::sin(angle)});
    }
    return corners;
}

// The mark of avatar `id`, in units: each a different simple figure, none of them a face.
float AvatarMark(int id, Point u) {
    const Point c = kMarkCentre;
    switch (id) {
        case 1:  // a dot in a ring
            return std::min(std::fabs(Sdf::Circle(u, c.x, c.y, 15)) - 4.5f, Sdf::Circle(u, c.x, c.y, 4.5f));
        case 2:  // a triangle standing on its base
            return Sdf::Polygon(u, RegularCorners(3, 19, -90)) - 2.5f;
        case 3:  // a diamond
            return Sdf::Polygon(u, RegularCorners(4, 19, -90)) - 2;
        case 4:  // a five-pointed star
            return Sdf::Polygon(u, StarCorners(c.x, c.y + 1, 22, 9.5f)) - 1.2f;
        case 5:  // a hexagon
            return Sdf::Polygon(u, RegularCorners(6, 18, 0)) - 1.5f;
        case 6:  // a plus
            return std::min(Sdf::RoundedBox(u, c.x, c.y, 19, 6, 2.5f),
                            Sdf::RoundedBox(u, c.x, c.y, 6, 19, 2.5f));
        case 7:  // a crescent opening to the upper right
            return std::max(Sdf::Circle(u, c.x, c.y, 19), -Sdf::Circle(u, c.x + 9, c.y - 7, 15));
        case 8:  // two chevrons pointing up
            return std::min(
                {Sdf::Segment(u, {34, 44}, {48, 30}, 4.2f), Sdf::Segment(u, {48, 30}, {62, 44}, 4.2f),
                 Sdf::Segment(u, {34, 60}, {48, 46}, 4.2f), Sdf::Segment(u, {48, 46}, {62, 60}, 4.2f)});
        case 9:  // three dots in a triangle
            return std::min({Sdf::Circle(u, c.x, c.y - 11, 7.5f), Sdf::Circle(u, c.x - 12.5f, c.y + 10, 7.5f),
                             Sdf::Circle(u, c.x + 12.5f, c.y + 10, 7.5f)});
        case 10: {  // a lightning bolt
            const std::vector<Point> bolt{{54, 24}, {35, 50}, {46, 50}, {42, 70},
                                          {62, 42}, {51, 42}, {58, 24}};
            return Sdf::Polygon(u, bolt) - 1;
        }
        case 11:  // a square frame
            return std::max(Sdf::RoundedBox(u, c.x, c.y, 18, 18, 4),
                            -Sdf::RoundedBox(u, c.x, c.y, 8.5f, 8.5f, 1.5f));
        default: {  // a four-pointed sparkle
            std::vector<Point> corners;
            for (int i = 0; i < 8; ++i) {
                const float angle = -kPi / 2 + static_cast<float>(i) * kPi / 4;
                const float radius = i % 2 == 0 ? 22 : 6.5f;
                corners.push_back({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)});
            }
            return Sdf::Polygon(u, corners) - 0.8f;
        }
    }
}

// A heart 32 units square, as one polygon along the classic heart curve so its distance is exact inside
// too (the outline's inner edge follows the outer one without seams where the lobes meet).
const std::vector<Point>& HeartCorners() {
    static const std::vector<Point> corners = [] {
        std::vector<Point> points;
        constexpr int kSteps = 120;
        constexpr float kScale = 0.7f;
        for (int i = 0; i < kSteps; ++i) {
            const float t = 2 * kPi * static_cast<float>(i) / kSteps;
            const float x = 16 * std::pow(std::sin(t), 3.0f);
            const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            points.push_back({16 + kScale * x, 15 - kScale * y});
        }
        return points;
    }();
    return corners;
}
float HeartFilled(Point u) { return Sdf::Polygon(u, HeartCorners()); }
// The outline keeps the filled heart's outside edge: a stroke 2.6 units wide inside it.
float HeartOutline(Point u) { return std::fabs(HeartFilled(u) + 1.3f) - 1.3f; }

// A chevron pointing left, rounded like the check; the right arrow is its mirror image.
float ArrowLeft(Point u) {
    return std::min(Sdf::Segment(u, {19.5f, 6.5f}, {10.5f, 16}, 2.6f),
                    Sdf::Segment(u, {10.5f, 16}, {19.5f, 25.5f}, 2.6f));
}
float ArrowRight(Point u) { return ArrowLeft({kIconSide - u.x, u.y}); }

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
        const Rgba base = Rgba::FromHex(type.color);
        const float fadeEnd = static_cast<float>(sprite.border[3]);
        Raster& r = sprite.raster;
        r.PaintShaded(0, 0, r.Width(), r.Height(), [&](float x, float y) {
            Rgba shade = CardSheen(base, y, fadeEnd);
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

std::vector<SpriteAsset> SpriteArt::TypeBadges() {
    std::vector<SpriteAsset> badges;
    const int side = Px(kTypeBadgeSide * kUnit);
    const float radius = kTypeBadgeRadius * kUnit, lip = kTypeBadgeLip * kUnit, sheenEnd = 0.6f * side;
    const std::vector<Point> star = StarCorners(48, 48.5f, 27, 11.5f);
    for (const ObjectiveType& type : kObjectiveTypes) {
        SpriteAsset sprite{std::string("ui/type_") + type.name, Raster(side, side), {}};
        Raster& r = sprite.raster;
        const Rgba base = Rgba::FromHex(type.color), edge = Darker(base, 1 - kLipGrey);
        const Rgba top = Lighter(base, 0.18f);
        r.PaintShaded(0, 0, side, side, [&](float x, float y) {
            const float outline = EdgeCoverage(FullBox(r, {x, y}, radius));
            if (outline <= 0) return Rgba{0, 0, 0, 0};
            const float face = std::min(outline, EdgeCoverage(FullBox(r, {x, y + lip}, radius)));
            Rgba shade = Mix(edge, Mix(top, base, std::clamp(y / sheenEnd, 0.0f, 1.0f)), face / outline);
            shade.a = outline;
            return shade;
        });
        const std::string_view kind = type.name;
        // The pictogram's outline in units, raised by `lift`; the shadow is the same shape lower down.
        auto pictogram = [&](Point u, float lift) {
            if (kind == "classic") return PictogramTiles(u, lift);
            if (kind == "rationalist") return PictogramTally({u.x, u.y + lift});
            return Sdf::Polygon({u.x, u.y + lift}, star) - 2;
        };
        r.Paint(WithAlpha(Darker(base, 0.3f), 0.35f), [&](float x, float y) {
            return CoverageInUnits(pictogram(InUnits(x, y), -kPictogramShadowDrop));
        });
        if (kind == "classic") {
            // The board's tiles: white faces over a lip of the badge's colour washed pale, a letter
            // on each in the badge's colour.
            r.Paint(Lighter(base, 0.55f),
                    [&](float x, float y) { return CoverageInUnits(PictogramTiles(InUnits(x, y), 0)); });
            r.Paint(kWhite, [&](float x, float y) {
                const Point u = InUnits(x, y);
                return CoverageInUnits(std::max(PictogramTiles(u, 0), PictogramTiles(u, kPictogramTileLip)));
            });
            const char* letters[] = {"A", "B", "C", "D"};
            for (int i = 0; i < 4; ++i) {
                const float cx = 48 + (static_cast<float>(i % 2) - 0.5f) * kPictogramTileStep;
                const float cy =
                    46 + (static_cast<float>(i / 2) - 0.5f) * kPictogramTileStep - kPictogramTileLip / 2;
                StrokeFont::Draw(r, letters[i], cx * kUnit, (cy + 6.25f) * kUnit, 12.5f * kUnit, 2.8f * kUnit,
                                 base);
            }
        } else {
            r.Paint(kWhite, [&](float x, float y) { return CoverageInUnits(pictogram(InUnits(x, y), 0)); });
        }
        badges.push_back(std::move(sprite));
    }
    return badges;
}

std::vector<SpriteAsset> SpriteArt::TimerIcons() {
    // Ninety and a hundred and fifty seconds: the hands stand that many degrees apart.
    std::vector<SpriteAsset> icons;
    icons.push_back(Stopwatch("ui/timer_90", 90));
    icons.push_back(Stopwatch("ui/timer_150", 150));
    // No limit: a loop of Bernoulli's lemniscate, as wide as the stopwatch.
    SpriteAsset infinite{"ui/timer_inf", Raster(Px(48 * kUnit), Px(48 * kUnit)), {}};
    std::vector<Point> loop;
    constexpr int kSteps = 96;
    constexpr float kHalfWidth = 19;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / kSteps;
        const float s = std::sin(t), k = kHalfWidth / (1 + s * s);
        loop.push_back({24 + k * std::cos(t), 24 + k * s * std::cos(t)});
    }
    infinite.raster.Paint(kWhite, [&](float x, float y) {
        const Point u = InUnits(x, y);
        float nearest = std::numeric_limits<float>::infinity();
        for (size_t i = 1; i < loop.size(); ++i)
            nearest = std::min(nearest, Sdf::Segment(u, loop[i - 1], loop[i], 2.8f));
        return CoverageInUnits(nearest);
    });
    icons.push_back(std::move(infinite));
    return icons;
}

std::vector<SpriteAsset> SpriteArt::ResultRows() {
    std::vector<SpriteAsset> rows;
    rows.push_back(RoundedRect("ui/row_self", kPanelRadius, Rgba::FromHex(0x7B4DFF)));
    rows.push_back(RoundedRect("ui/row_other", kPanelRadius, kWhite));
    rows.push_back(RoundedRect("ui/row_friend", kPanelRadius, Rgba::FromHex(0xDDF5E8)));
    return rows;
}

std::vector<SpriteAsset> SpriteArt::LevelBadges() {
    std::vector<SpriteAsset> levels;
    levels.push_back(LevelBadge("ui/level_2", Rgba::FromHex(0xA99FD4)));
    levels.push_back(LevelBadge("ui/level_3", Rgba::FromHex(0xF5B62A)));
    return levels;
}

std::vector<SpriteAsset> SpriteArt::Cups() {
    std::vector<SpriteAsset> cups;
    cups.push_back(CupOf("ui/cup_gold", Rgba::FromHex(0xFFC83D)));
    cups.push_back(CupOf("ui/cup_silver", Rgba::FromHex(0xC9CFDA)));
    cups.push_back(CupOf("ui/cup_bronze", Rgba::FromHex(0xD08A4E)));
    cups.push_back(Medal("ui/cup_pro", Rgba::FromHex(0x7B4DFF)));
    return cups;
}

std::vector<SpriteAsset> SpriteArt::BottomAreas() {
    // Rounded at the top only (the bottom runs off the screen's edge), so it slices with no bottom
    // border; the sheen is the objective cards', fading out within the top border.
    const int border = Px(kCardRadius) + 2;
    const int width = 2 * border + kSliceMiddle, height = border + kSliceMiddle;
    std::vector<SpriteAsset> areas;
    for (const ObjectiveType& type : kObjectiveTypes) {
        SpriteAsset sprite{
            std::string("ui/bottom_") + type.name, Raster(width, height), {border, 0, border, border}};
        const Rgba base = Rgba::FromHex(type.color);
        const float half = static_cast<float>(width) / 2, below = static_cast<float>(height);
        sprite.raster.PaintShaded(0, 0, width, height, [&](float x, float y) {
            Rgba shade = CardSheen(base, y, static_cast<float>(border));
            shade.a = EdgeCoverage(Sdf::RoundedBox({x, y}, half, below, half, below, kCardRadius));
            return shade;
        });
        areas.push_back(std::move(sprite));
    }
    return areas;
}

std::vector<SpriteAsset> SpriteArt::RowLabels() {
    std::vector<SpriteAsset> labels;
    for (const ObjectiveType& type : kObjectiveTypes) {
        labels.push_back(
            CapsuleOf(std::string("ui/row_label_") + type.name, kRowLabelHeight, Rgba::FromHex(type.color)));
    }
    return labels;
}

std::vector<SpriteAsset> SpriteArt::LeaderboardSelfRows() {
    std::vector<SpriteAsset> rows;
    for (const ObjectiveType& type : kObjectiveTypes)
        rows.push_back(
            RoundedRect(std::string("ui/row_self_") + type.name, kPanelRadius, Rgba::FromHex(type.color)));
    return rows;
}

std::vector<SpriteAsset> SpriteArt::NavBars() {
    // The selection sits 4 units inside the track, so a thin white rim stays round it.
    const float width = kNavBarWidth * kUnit, height = kNavBarHeight * kUnit, inset = 4 * kUnit;
    const float third = width / kNavBarSegments;
    const Rgba selected = Rgba::FromHex(0x7B4DFF);
    std::vector<SpriteAsset> bars;
    for (int index = 0; index < kNavBarSegments; ++index) {
        SpriteAsset sprite{"ui/navbar_" + std::to_string(index), Raster(Px(width), Px(height)), {}};
        Raster& r = sprite.raster;
        r.Paint(kWhite, [&](float x, float y) { return EdgeCoverage(FullBox(r, {x, y}, height / 2)); });
        const float left = third * static_cast<float>(index) + inset, right = left + third - 2 * inset;
        const float halfHeight = height / 2 - inset;
        r.Paint(selected, [&](float x, float y) {
            return EdgeCoverage(Sdf::RoundedBox({x, y}, (left + right) / 2, height / 2, (right - left) / 2,
                                                halfHeight, halfHeight));
        });
        bars.push_back(std::move(sprite));
    }
    return bars;
}

SpriteAsset SpriteArt::People() {
    // Two people side by side, the one behind a little higher and kept apart from the one in front.
    SpriteAsset sprite{"ui/people", Raster(Px(24 * kUnit), Px(24 * kUnit)), {}};
    sprite.raster.Paint(kWhite, [](float x, float y) {
        const Point u = InUnits(x, y);
        const float front = std::min(Sdf::Circle(u, 9.5f, 8.5f, 4.3f),
                                     std::max(Sdf::RoundedBox(u, 9.5f, 22, 7.5f, 7, 6.5f), u.y - 21));
        const float behind = std::min(Sdf::Circle(u, 16.5f, 6.8f, 3.6f),
                                      std::max(Sdf::RoundedBox(u, 17, 19.5f, 6.5f, 6.5f, 5.5f), u.y - 19.5f));
        return CoverageInUnits(std::min(front, CutAround(behind, front, 1.5f)));
    });
    return sprite;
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

std::vector<SpriteAsset> SpriteArt::MenuIcons() {
    std::vector<SpriteAsset> icons;
    icons.push_back(WhiteIcon("ui/gear", Gear));
    icons.push_back(WhiteIcon("ui/trophy", Cup));
    icons.push_back(WhiteIcon("ui/speaker", Speaker));
    icons.push_back(WhiteIcon("ui/note", Note));
    icons.push_back(WhiteIcon("ui/vibration", Vibration));
    icons.push_back(WhiteIcon("ui/question", Question));
    return icons;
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

Rgba SpriteArt::AvatarColor(int id) {
    static constexpr std::uint32_t kColors[kAvatarCount] = {0xE8505B, 0xF28C28, 0xF2C12E, 0x8CC63F,
                                                            0x2BB673, 0x1FB5AD, 0x2D9CDB, 0x3D6FE0,
                                                            0x6C5CE7, 0xA55EEA, 0xE056A0, 0x8D6E63};
    const int at = std::clamp(id, 1, kAvatarCount) - 1;
    return Rgba::FromHex(kColors[at]);
}

std::vector<SpriteAsset> SpriteArt::Avatars() {
    std::vector<SpriteAsset> avatars;
    const int side = Px(kAvatarSide * kUnit);
    for (int id = 1; id <= kAvatarCount; ++id) {
        SpriteAsset sprite{"avatars/" + std::to_string(id), Raster(side, side), {}};
        Raster& r = sprite.raster;
        const Rgba base = AvatarColor(id), rim = Darker(base, 0.25f), top = Lighter(base, 0.2f);
        const float c = kAvatarSide / 2, outer = c - 1.5f, face = outer - 3;
        r.Paint(rim,
                [&](float x, float y) { return CoverageInUnits(Sdf::Circle(InUnits(x, y), c, c, outer)); });
        r.PaintShaded(0, 0, side, side, [&](float x, float y) {
            const Point u = InUnits(x, y);
            Rgba shade = Mix(top, base, std::clamp((u.y - (c - face)) / face, 0.0f, 1.0f));
            shade.a = CoverageInUnits(Sdf::Circle(u, c, c, face));
            return shade;
        });
        r.Paint(WithAlpha(Darker(base, 0.3f), 0.35f), [&](float x, float y) {
            const Point u = InUnits(x, y);
            return CoverageInUnits(AvatarMark(id, {u.x, u.y - kPictogramShadowDrop}));
        });
        r.Paint(kWhite, [&](float x, float y) { return CoverageInUnits(AvatarMark(id, InUnits(x, y))); });
        avatars.push_back(std::move(sprite));
    }
    return avatars;
}

SpriteAsset SpriteArt::LockedBadge() {
    SpriteAsset sprite{"ui/badge_locked", Raster(kBadgeSide, kBadgeSide), {}};
    Raster& r = sprite.raster;
    const Rgba rim = PaintBadgeDisc(r, Rgba::FromHex(0x9A94B0));
    // A padlock in units of the 64-unit badge: the shackle's arch over the body, with a keyhole.
    auto padlock = [](Point u) {
        const float shackle = std::max(std::fabs(Sdf::Circle(u, 32, 25, 8)) - 2.4f, u.y - 30);
        const float body = Sdf::RoundedBox(u, 32, 37.5f, 12.5f, 9.5f, 2.5f);
        const float keyhole =
            std::min(Sdf::Circle(u, 32, 35.5f, 2.7f), Sdf::Segment(u, {32, 36}, {32, 41.5f}, 1.3f));
        return std::min(shackle, std::max(body, -keyhole));
    };
    r.Paint(WithAlpha(rim, 0.35f), [&](float x, float y) {
        const Point u = InUnits(x, y);
        return CoverageInUnits(padlock({u.x, u.y - 1.3f}));
    });
    r.Paint(kWhite, [&](float x, float y) { return CoverageInUnits(padlock(InUnits(x, y))); });
    return sprite;
}

std::vector<SpriteAsset> SpriteArt::ProfileIcons() {
    std::vector<SpriteAsset> icons;
    icons.push_back(WhiteIcon("ui/heart_filled", HeartFilled));
    icons.push_back(WhiteIcon("ui/heart_outline", HeartOutline));
    icons.push_back(WhiteIcon("ui/arrow_left", ArrowLeft));
    icons.push_back(WhiteIcon("ui/arrow_right", ArrowRight));
    return icons;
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
    for (auto* group : {&TypeBadges, &TimerIcons, &ResultRows, &LevelBadges, &Cups, &BottomAreas, &RowLabels,
                        &LeaderboardSelfRows, &NavBars, &MenuIcons}) {
        for (SpriteAsset& sprite : group()) all.push_back(std::move(sprite));
    }
    all.push_back(People());
    all.push_back(CardShadow());
    all.push_back(PillShadow());
    all.push_back(CircleShadow());
    all.push_back(Background());
    for (SpriteAsset& avatar : Avatars()) all.push_back(std::move(avatar));
    all.push_back(LockedBadge());
    for (SpriteAsset& icon : ProfileIcons()) all.push_back(std::move(icon));
    for (int i = 0; i < kBadgeCount; ++i) all.push_back(Badge(i));
    all.push_back(DefaultBadge());
    for (SpriteAsset& flag : FlagArt::All()) all.push_back(std::move(flag));
    for (SpriteAsset& logo : LogoArt::All()) all.push_back(std::move(logo));
    for (SpriteAsset& frame : PenaltyArt::All()) all.push_back(std::move(frame));
    return all;
}

}  // namespace AssetGen
