#include "engine/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Engine {
namespace {

// libpng reports errors by a long jump out of its own frames: the message is kept in plain storage,
// and the code between setjmp and the jump holds nothing that needs destroying.
struct Sink {
    std::vector<std::uint8_t>* memory = nullptr;
    std::FILE* file = nullptr;
    char message[256] = {};
};

void OnError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message != nullptr ? message : "unknown error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    try {
        sink->memory->insert(sink->memory->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, sink->file) != length) png_error(png, std::strerror(errno));
}

void FlushNothing(png_structp) {}

// Unfiltered rows at zlib's level 1: on UI pictures (flat areas, repeated pixels) this measured both the
// fastest and the smallest of the cheap choices; a left-neighbour filter with run-length matching was
// about half again slower and larger, and per-row filter selection is far slower still.
bool Encode(const PngWriter::Rows& rows, Sink& sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
    if (png == nullptr) {
        std::snprintf(sink.message, sizeof sink.message, "%s", "cannot start the PNG encoder");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(sink.message, sizeof sink.message, "%s", "cannot start the PNG encoder");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, sink.memory != nullptr ? WriteToMemory : WriteToFile, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width), static_cast<png_uint_32>(rows.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_compression_buffer_size(png, 1 << 17);
    png_write_info(png, info);
    if (rows.order == PngWriter::ByteOrder::Bgra) png_set_bgr(png);
    for (int y = 0; y < rows.height; ++y) {
        // libpng does not write through the row pointer; its API only lacks the const.
        png_write_row(png, const_cast<png_bytep>(rows.top + static_cast<std::ptrdiff_t>(y) * rows.stride));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Checked(const PngWriter::Rows& rows, std::string& error) {
    if (rows.top == nullptr || rows.width < 1 || rows.height < 1 ||
        std::abs(rows.stride) < static_cast<std::ptrdiff_t>(rows.width) * 4) {
        error = "no picture to encode";
        return false;
    }
    return true;
}

}  // namespace

bool PngWriter::ToMemory(const Rows& rows, std::vector<std::uint8_t>& png, std::string& error) {
    if (!Checked(rows, error)) return false;
    Sink sink;
    sink.memory = &png;
    if (Encode(rows, sink)) return true;
    error = sink.message;
    return false;
}

bool PngWriter::ToFile(const Rows& rows, const std::string& path, std::string& error) {
    if (!Checked(rows, error)) return false;
    Sink sink;
    sink.file = std::fopen(path.c_str(), "wb");
    if (sink.file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    const bool encoded = Encode(rows, sink);
    // A full disk may only show when the last buffered bytes go out.
    const bool closed = std::fclose(sink.file) == 0;
    if (encoded && closed) return true;
    error = encoded ? std::strerror(errno) : sink.message;
    return false;
}

}  // namespace Engine
