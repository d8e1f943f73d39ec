#include "tools/assetgen/PngEncoder.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace AssetGen {

std::vector<std::uint8_t> PngEncoder::Encode(const Raster& raster) {
    const std::vector<std::uint8_t> pixels = raster.ToRgba8();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(raster.Width());
    image.height = static_cast<png_uint_32>(raster.Height());
    image.format = PNG_FORMAT_RGBA;
    // Placeholder art: quick compression keeps the build step short (and these files come out no larger).
    image.flags = PNG_IMAGE_FLAG_FAST;
    const png_int_32 stride = static_cast<png_int_32>(raster.Width()) * 4;
    // One pass into a buffer of the worst-case size: asking libpng for the exact size first would
    // compress everything twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), stride, nullptr)) {
        throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace AssetGen
