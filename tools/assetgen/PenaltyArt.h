// The pictures of the banner strip's hard no-connection skin ("penalty/hard_0" .. "penalty/hard_2"): a
// phone whose signal bars light up one more per frame, as if searching, beside a red "no signal" badge.
// Drawn in colour and shown untinted; the skin cycles them once a second.
#pragma once

#include <vector>

#include "tools/assetgen/SpriteArt.h"

namespace AssetGen {

class PenaltyArt {
public:
    static constexpr int kFrameCount = 3;
    // 64 canvas units square.
    static constexpr int kSide = 64 * SpriteArt::kPixelsPerUnitScale;

    // "penalty/hard_<frame>" for frames 0 to kFrameCount - 1: frame n lights n + 1 signal bars.
    static std::vector<SpriteAsset> All();
    static SpriteAsset HardFrame(int frame);
};

}  // namespace AssetGen
