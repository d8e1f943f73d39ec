// A tiny built-in stroke font for the digits drawn on badges: each glyph is a few polylines in a box
// one unit wide and two high (y up from the baseline), stroked with round caps at any size.
#pragma once

#include <string_view>
#include <vector>

#include "tools/assetgen/Raster.h"
#include "tools/assetgen/Sdf.h"

namespace AssetGen {

class StrokeFont {
public:
    using Polyline = std::vector<Point>;

    // The strokes of '0' to '9'; any other character has none (it is drawn as a space).
    static const std::vector<Polyline>& Glyph(char c);

    // Width in pixels of `text` drawn with glyphs `height` pixels high, stroke included.
    static float TextWidth(std::string_view text, float height, float strokeWidth);

    // Draws `text` centred on centreX with its baseline at baselineY (pixels, y down), as one shape so
    // strokes that cross do not darken where they overlap.
    static void Draw(Raster& raster, std::string_view text, float centreX, float baselineY, float height,
                     float strokeWidth, Rgba color);
};

}  // namespace AssetGen
