// A tiny built-in stroke font for badge numbers and logo letters: each glyph is a few polylines in a box
// one unit wide and two high (y up from the baseline), stroked with round caps at any size.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/Raster.h"
#include "tools/assetgen/Sdf.h"

namespace AssetGen {

class StrokeFont {
public:
    using Polyline = std::vector<Point>;

    // The strokes of '0' to '9', the capitals 'A' to 'Z', Ł and the Cyrillic capitals А В Д Л М О С У;
    // any other code point has none (it is drawn as a space).
    static const std::vector<Polyline>& Glyph(char32_t c);

    // The code points of UTF-8 `text`; each byte of a malformed or cut-off sequence reads as U+FFFD.
    static std::u32string Decode(std::string_view text);

    // Width in pixels of UTF-8 `text` drawn with glyphs `height` pixels high, stroke included.
    static float TextWidth(std::string_view text, float height, float strokeWidth);

    // Draws `text` centred on centreX with its baseline at baselineY (pixels, y down), as one shape so
    // strokes that cross do not darken where they overlap.
    static void Draw(Raster& raster, std::string_view text, float centreX, float baselineY, float height,
                     float strokeWidth, Rgba color);
    // The same for code points already decoded, with the glyphs `widen` times as wide as usual (kept
    // within 0.1 to 10).
    static void Draw(Raster& raster, std::u32string_view text, float centreX, float baselineY, float height,
                     float strokeWidth, Rgba color, float widen = 1.0f);
};

}  // namespace AssetGen
