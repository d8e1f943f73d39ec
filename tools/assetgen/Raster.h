// An RGBA picture being painted: shapes are given as coverage functions and composited "over" in
// premultiplied float, then quantised once to 8-bit straight alpha for PNG. Rows run top-down.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace AssetGen {

// A straight-alpha colour, each channel 0 to 1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;

    // 0xRRGGBB, opaque.
    static Rgba FromHex(std::uint32_t rgb, float alpha = 1.0f) {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                alpha};
    }
    static Rgba Grey(float level, float alpha = 1.0f) { return {level, level, level, alpha}; }
};

// Coverage of a pixel by a shape whose signed distance (in pixels, negative inside) at the pixel's
// centre is `distance`: a one-pixel ramp across the edge, which is what anti-aliases the outline.
inline float EdgeCoverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

class Raster {
public:
    // Transparent black; sides below 1 become 1 so every picture has a pixel.
    Raster(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }

    // Composites `color` over every pixel whose centre (x + 0.5, y + 0.5) has a coverage above zero;
    // `coverage(x, y)` returns 0 to 1. Only the pixels inside [x0, x1) x [y0, y1) are asked.
    template <class Coverage>
    void Paint(int x0, int y0, int x1, int y1, Rgba color, Coverage&& coverage) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, _width);
        y1 = std::min(y1, _height);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float c = coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                if (c > 0.0f) Blend(x, y, color, std::min(c, 1.0f));
            }
        }
    }
    // Like Paint, with a colour of its own per pixel: `shade(x, y)` returns the straight colour whose
    // alpha is also its coverage (for shapes of two tones that share one outline).
    template <class Shade>
    void PaintShaded(int x0, int y0, int x1, int y1, Shade&& shade) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, _width);
        y1 = std::min(y1, _height);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgba c = shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                if (c.a > 0.0f) Blend(x, y, c, 1.0f);
            }
        }
    }
    template <class Coverage>
    void Paint(Rgba color, Coverage&& coverage) {
        Paint(0, 0, _width, _height, color, std::forward<Coverage>(coverage));
    }

    // Straight-alpha colour of one pixel (test and tooling aid); out of range reads transparent.
    Rgba At(int x, int y) const;

    // 8-bit RGBA, straight alpha, rows top-down; fully transparent pixels are written as 0,0,0,0 so
    // the bytes depend only on what is visible.
    std::vector<std::uint8_t> ToRgba8() const;

private:
    void Blend(int x, int y, Rgba color, float coverage);

    int _width;
    int _height;
    std::vector<float> _premultiplied;  // r, g, b, a per pixel
};

}  // namespace AssetGen
