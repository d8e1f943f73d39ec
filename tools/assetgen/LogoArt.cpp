/*
 * Draws a word as a centred row of letter tiles. Logo() decodes the UTF-8 word, works out one tile
 * size and gap for the whole row, and has PaintTile() paint the tiles from left to right into the
 * sprite's raster. Within a tile the body goes down before the letter, which would otherwise be
 * hidden. All() runs this over the fixed table in Words().
 */
#include "tools/assetgen/LogoArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/Sdf.h"
#include "tools/assetgen/StrokeFont.h"

namespace AssetGen {

namespace {

// Cream tiles standing on a darker lip, with letters in the background's violet.
const Rgba kFaceTop = Rgba::FromHex(0xFFF6DC);
const Rgba kFaceBottom = Rgba::FromHex(0xF4DCA0);
const Rgba kLip = Rgba::FromHex(0xC48F45);
const Rgba kLetter = Rgba::FromHex(0x3B1F7A);
// The font's letters are condensed (twice as high as wide); on a square tile rounder ones read better.
constexpr float kLetterWiden = 1.45f;

// Linear blend, alpha included: t = 0 gives a, t = 1 gives b. t isn't clamped here, so callers
// keep it within 0 to 1.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// One tile with its top-left corner at (left, top), `side` pixels square.
void PaintTile(Raster& r, float left, float top, float side, char32_t letter) {
    // Proportions of the side, so shrunken tiles keep their look; a 120-pixel tile gets a radius
    // of 18 and a lip of 8.4.
    const float radius = side * 0.15f, lip = side * 0.07f;
    const float cx = left + side / 2, cy = top + side / 2, half = side / 2;
    const int x0 = static_cast<int>(std::floor(left)) - 1, y0 = static_cast<int>(std::floor(top)) - 1;
    const int x1 = static_cast<int>(std::ceil(left + side)) + 1,
              y1 = static_cast<int>(std::ceil(top + side)) + 1;
    r.PaintShaded(x0, y0, x1, y1, [&](float x, float y) {
        const float outline = EdgeCoverage(Sdf::RoundedBox({x, y}, cx, cy, half, half, radius));
        // Also keeps the division by `outline` below from dividing by zero.
        if (outline <= 0) return Rgba{0, 0, 0, 0};
        // The face is the tile moved up by the lip and cut to the tile, so the lip shows at the bottom.
        const float face =
            std::min(outline, EdgeCoverage(Sdf::RoundedBox({x, y + lip}, cx, cy, half, half, radius)));
        const Rgba faceColour = Mix(kFaceTop, kFaceBottom, std::clamp((y - top) / (side - lip), 0.0f, 1.0f));
        // Dividing by `outline` takes the edge's softness out of the blend. On the top edge, with
        // both coverages at 0.5, the ratio is 1 and the colour stays pure cream; softness goes
        // into alpha alone.
        Rgba shade = Mix(kLip, faceColour, face / outline);
        shade.a = outline;
        return shade;
    });
    const float height = side * 0.52f, stroke = side * 0.115f;
    // Centres the letter on the visible face rather than the whole tile: 55.8 below the top of a
    // 120-pixel tile, not 60.
    const float faceCentre = top + (side - lip) / 2;
    StrokeFont::Draw(r, std::u32string_view(&letter, 1), cx, faceCentre + height / 2, height, stroke, kLetter,
                     kLetterWiden);
}

}  // namespace

const std::vector<LogoArt::Word>& LogoArt::Words() {
    static const std::vector<Word> words = {{"en", "WORD"},
                                            {"de", "WORT"},
                                            {"fr", "MOT"},
                                            {"es", "PALABRA"},
                                            {"it", "PAROLA"},
                                            {"pt-br", "PALAVRA"},
                                            {"pt", "PALAVRA"},
                                            {"nl", "WOORD"},
                                            {"pl", "S\u0141OWO"},
                                            {"sv", "ORD"},
                                            {"nb", "ORD"},
                                            {"da", "ORD"},
                                            {"uk", "\u0421\u041B\u041E\u0412\u041E"},
                                            {"bg", "\u0414\u0423\u041C\u0410"}};
    return words;
}

SpriteAsset LogoArt::Logo(std::string_view code, std::string_view word) {
    SpriteAsset sprite{"logos/" + std::string(code), Raster(kWidth, kHeight), {}};
    const std::u32string letters = StrokeFont::Decode(word);
    // Must come before the scale, which divides by the letter count.
    if (letters.empty()) return sprite;
    const float count = static_cast<float>(letters.size());
    // Twelve letters give 7/12: tiles of 70, gaps of 7 and a row of 917 on the 928-pixel canvas.
    // Longer words approach 924 but never reach it, so the row always fits.
    const float scale = std::min(1.0f, static_cast<float>(kMaxLetters) / count);
    const float side = kTileSide * scale, gap = kGap * scale;
    const float row = count * side + (count - 1) * gap;
    // WORD makes a row of 516, so it starts at 206 and leaves 206 on the right.
    const float left = (kWidth - row) / 2, top = (kHeight - side) / 2;
    for (size_t i = 0; i < letters.size(); ++i) {
        PaintTile(sprite.raster, left + static_cast<float>(i) * (side + gap), top, side, letters[i]);
    }
    return sprite;
}

std::vector<SpriteAsset> LogoArt::All() {
    std::vector<SpriteAsset> all;
    for (const Word& word : Words()) all.push_back(Logo(word.code, word.word));
    return all;
}

}  // namespace AssetGen
