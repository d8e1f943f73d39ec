// PNG bytes of a painted raster: 8-bit RGBA through libpng with fixed settings and no time stamp, so
// the same raster always gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/assetgen/Raster.h"

namespace AssetGen {

class PngEncoder {
public:
    // std::runtime_error when libpng refuses (it does not for a raster's sizes).
    static std::vector<std::uint8_t> Encode(const Raster& raster);
};

}  // namespace AssetGen
