#include "tools/assetgen/PenaltyArt.h"

#include <algorithm>
#include <string>

#include "tools/assetgen/Sdf.h"

namespace AssetGen {

namespace {

constexpr float kUnit = SpriteArt::kPixelsPerUnitScale;
constexpr int kBarCount = 4;

const Rgba kBody = Rgba::FromHex(0x2E2A44);
const Rgba kScreen = Rgba::FromHex(0xDDE3F0);
const Rgba kBarOff{0.72f, 0.71f, 0.80f, 0.55f};
const Rgba kBarOn = Rgba::FromHex(0xF5B62A);
const Rgba kBadge = Rgba::FromHex(0xFF4F64);
const Rgba kWhite{1, 1, 1, 1};

// Shapes are written in canvas units; kUnit pixels make one.
Point InUnits(float x, float y) { return {x / kUnit, y / kUnit}; }
float Coverage(float distanceInUnits) { return EdgeCoverage(distanceInUnits * kUnit); }

template <class Shape>
void PaintUnits(Raster& raster, Rgba color, Shape&& shape) {
    raster.Paint(color, [&](float x, float y) { return Coverage(shape(InUnits(x, y))); });
}

// Bar `index` of the signal meter, rising left to right from a common baseline.
float Bar(Point u, int index) {
    const float x = 40 + 5.5f * static_cast<float>(index);
    const float height = 5 + 4.5f * static_cast<float>(index);
    return Sdf::RoundedBox(u, x, 31 - height / 2, 1.7f, height / 2, 1.2f);
}

}  // namespace

SpriteAsset PenaltyArt::HardFrame(int frame) {
    SpriteAsset sprite{"penalty/hard_" + std::to_string(frame), Raster(kSide, kSide), {}};
    Raster& r = sprite.raster;
    // The phone: a dark body round a light screen with a speaker slot and a home button.
    PaintUnits(r, Rgba{0, 0, 0, 0.18f}, [](Point u) { return Sdf::RoundedBox(u, 22, 35.2f, 13, 22, 4.5f); });
    PaintUnits(r, kBody, [](Point u) { return Sdf::RoundedBox(u, 22, 34, 13, 22, 4.5f); });
    PaintUnits(r, kScreen, [](Point u) { return Sdf::RoundedBox(u, 22, 32.5f, 10, 16.5f, 1.5f); });
    PaintUnits(r, kScreen, [](Point u) { return Sdf::Segment(u, {19, 15}, {25, 15}, 0.8f); });
    PaintUnits(r, kScreen, [](Point u) { return Sdf::Circle(u, 22, 52.5f, 1.8f); });
    // On the screen, the dots of a connection being looked for: as many dark as bars are lit.
    for (int dot = 0; dot < kFrameCount; ++dot) {
        const Rgba color = dot <= frame ? kBody : Rgba{kBody.r, kBody.g, kBody.b, 0.25f};
        PaintUnits(r, color,
                   [dot](Point u) { return Sdf::Circle(u, 16 + 6.0f * static_cast<float>(dot), 33, 2); });
    }
    // The signal meter beside it; frame n lights n + 1 bars.
    for (int bar = 0; bar < kBarCount; ++bar) {
        const Rgba color = bar <= frame ? kBarOn : kBarOff;
        PaintUnits(r, color, [bar](Point u) { return Bar(u, bar); });
    }
    // The "no signal" badge: a red disc with a white cross, ringed white so it reads over the phone.
    PaintUnits(r, kWhite, [](Point u) { return Sdf::Circle(u, 48, 47, 10); });
    PaintUnits(r, kBadge, [](Point u) { return Sdf::Circle(u, 48, 47, 8); });
    PaintUnits(r, kWhite, [](Point u) {
        return std::min(Sdf::Segment(u, {44.5f, 43.5f}, {51.5f, 50.5f}, 1.5f),
                        Sdf::Segment(u, {51.5f, 43.5f}, {44.5f, 50.5f}, 1.5f));
    });
    return sprite;
}

std::vector<SpriteAsset> PenaltyArt::All() {
    std::vector<SpriteAsset> frames;
    for (int frame = 0; frame < kFrameCount; ++frame) frames.push_back(HardFrame(frame));
    return frames;
}

}  // namespace AssetGen
