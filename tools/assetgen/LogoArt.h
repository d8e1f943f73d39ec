// The language logos ("logos/<code>"): the language's word for "word" spelt in letter tiles like the
// board's, on one canvas size for every language so they fill the same frame.
#pragma once

#include <string_view>
#include <vector>

#include "tools/assetgen/SpriteArt.h"

namespace AssetGen {

class LogoArt {
public:
    static constexpr int kTileSide = 120;
    static constexpr int kGap = 12;
    static constexpr int kMargin = 8;
    // The longest word (PALABRA, PALAVRA) fills the canvas; shorter ones sit in its middle.
    static constexpr int kMaxLetters = 7;
    static constexpr int kWidth = 2 * kMargin + kMaxLetters * kTileSide + (kMaxLetters - 1) * kGap;
    static constexpr int kHeight = 2 * kMargin + kTileSide;

    struct Word {
        std::string_view code;
        std::string_view word;  // UTF-8 capitals
    };
    // Every language's word, in the catalogue's order.
    static const std::vector<Word>& Words();

    // "logos/<code>" spelling `word` (UTF-8), one tile per code point; a word longer than
    // kMaxLetters gets smaller tiles so it still fits, an empty one gives a blank canvas.
    static SpriteAsset Logo(std::string_view code, std::string_view word);

    // Every logo of Words(), in its order.
    static std::vector<SpriteAsset> All();
};

}  // namespace AssetGen
