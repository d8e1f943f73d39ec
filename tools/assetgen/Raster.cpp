/*
 * Blends painted pixels into a premultiplied float buffer: the Paint templates clip their
 * rectangle and pass covered pixels to Blend, and At and ToRgba8 divide colour by alpha on the way
 * out.
 */
#include "tools/assetgen/Raster.h"

namespace AssetGen {

Raster::Raster(int width, int height)
    : _width(std::max(width, 1)),
      _height(std::max(height, 1)),
      _premultiplied(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0.0f) {}

// Does no bounds check: x and y must lie inside the raster, which the Paint templates ensure by
// clipping first.
void Raster::Blend(int x, int y, Rgba color, float coverage) {
    float* p =
        &_premultiplied[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    // Half-covered opaque white over a clear pixel stores 0.5 in all four channels; dividing by
    // alpha later gives white again.
    const float alpha = std::clamp(color.a, 0.0f, 1.0f) * coverage;
    const float keep = 1.0f - alpha;
    p[0] = color.r * alpha + p[0] * keep;
    p[1] = color.g * alpha + p[1] * keep;
    p[2] = color.b * alpha + p[2] * keep;
    p[3] = alpha + p[3] * keep;
}

Rgba Raster::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    const float* p =
        &_premultiplied[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    if (p[3] <= 0.0f) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

namespace {
std::uint8_t Quantise(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

std::vector<std::uint8_t> Raster::ToRgba8() const {
    std::vector<std::uint8_t> bytes(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint8_t alpha = Quantise(_premultiplied[i + 3]);
        // An alpha that rounds to 0 leaves the bytes zeroed, and a zero alpha never reaches the
        // divisions below.
        if (alpha == 0) continue;
        const float a = _premultiplied[i + 3];
        bytes[i] = Quantise(_premultiplied[i] / a);
        bytes[i + 1] = Quantise(_premultiplied[i + 1] / a);
        bytes[i + 2] = Quantise(_premultiplied[i + 2] / a);
        bytes[i + 3] = alpha;
    }
    return bytes;
}

}  // namespace AssetGen
