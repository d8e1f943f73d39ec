// The language flags ("flags/<code>_<n>"): stylised stripes, crosses, discs and diamonds in each
// country's colours, one size for all with rounded corners, and the soft glow behind the chosen one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/SpriteArt.h"

namespace AssetGen {

class FlagArt {
public:
    static constexpr int kWidth = 192;
    static constexpr int kHeight = 128;
    static constexpr float kCornerRadius = 14;
    // How far the glow reaches past each side of a flag; the glow sprite is the flag grown by this.
    static constexpr int kGlowReach = 28;

    // "flags/en_0", "flags/en_1", "flags/de_0", ...: every flag in the catalogue's language order.
    static const std::vector<std::string>& Names();

    // Every flag in the order of Names(), then "flags/glow".
    static std::vector<SpriteAsset> All();

    // The flag `index` of language `code` ("en" has 0 and 1, every other language 0); nothing for a
    // code or index without a flag.
    static std::optional<SpriteAsset> Flag(std::string_view code, int index);

    // "flags/glow": white (the UI tints it), full inside a flag's outline and fading out over
    // kGlowReach pixels; drawn centred behind a flag.
    static SpriteAsset Glow();
};

}  // namespace AssetGen
