/*
 * Owns an SDL surface, the software renderer that draws into it, and a Renderer made on first use.
 * Resize builds the first two and replaces them as a pair, dropping the Renderer so that the next
 * Draw makes one for the new surface. ReadPixels flushes SDL's queued commands and copies the
 * surface into a texture, turning the row order and the channel order around.
 */
#include "engine/render/HeadlessSurface.h"

#include <SDL.h>

#include <string>

#include "engine/Texture2D.h"
#include "engine/render/Renderer.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

constexpr int kMaxSide = 16384;

void CheckSide(int side, const char* name) {
    if (side < 1 || side > kMaxSide) {
        throw System::ArgumentOutOfRangeException(name, "A surface side must lie in 1 to 16384.");
    }
}

}  // namespace

// The null surface keeps Resize from taking its same-size shortcut. If Resize throws, the
// destructor does not run, but by then Resize has freed whatever it made.
HeadlessSurface::HeadlessSurface(int width, int height) { Resize(width, height); }

HeadlessSurface::~HeadlessSurface() {
    // Released in order of dependence: the Renderer uses the SDL renderer, which draws into the
    // surface.
    _renderer.reset();
    if (_sdl != nullptr) SDL_DestroyRenderer(_sdl);
    if (_surface != nullptr) SDL_FreeSurface(_surface);
}

void HeadlessSurface::Resize(int width, int height) {
    CheckSide(width, "width");
    CheckSide(height, "height");
    if (_surface != nullptr && width == _width && height == _height) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        throw System::InvalidOperationException(std::string("Cannot make a headless surface: ") +
                                                SDL_GetError());
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (sdl == nullptr) {
        // Copied before the surface is freed, since SDL's error text lives in a buffer that later
        // SDL calls may overwrite.
        const std::string reason = SDL_GetError();
        SDL_FreeSurface(surface);
        throw System::InvalidOperationException("Cannot make a software renderer: " + reason);
    }
    // Both new objects exist by now, so a failure above leaves the old pair and its size
    // untouched.
    _renderer.reset();
    if (_sdl != nullptr) SDL_DestroyRenderer(_sdl);
    if (_surface != nullptr) SDL_FreeSurface(_surface);
    _surface = surface;
    _sdl = sdl;
    _width = width;
    _height = height;
}

Engine::Renderer& HeadlessSurface::Renderer() {
    // The surface holds its pixels between frames, so each frame redraws only what changed.
    if (!_renderer) {
        _renderer = std::make_unique<Engine::Renderer>(_sdl, true);
        _renderer->SetTargetSurface(_surface);
    }
    return *_renderer;
}

void HeadlessSurface::Draw() { Renderer().RenderFrame(); }

std::shared_ptr<Texture2D> HeadlessSurface::ReadPixels() const {
    // The renderer batches its commands; they must reach the surface before it is read.
    SDL_RenderFlush(_sdl);
    auto texture = std::make_shared<Texture2D>(_width, _height);
    std::vector<Color32> pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
    const bool locked = SDL_MUSTLOCK(_surface) && SDL_LockSurface(_surface) == 0;
    const auto* bytes = static_cast<const std::uint8_t*>(_surface->pixels);
    for (int row = 0; row < _height; ++row) {
        // The pitch is in bytes and may exceed width * 4, so rows are stepped in bytes and only
        // then read as 32-bit pixels.
        const auto* source = reinterpret_cast<const std::uint32_t*>(bytes + static_cast<std::ptrdiff_t>(row) *
                                                                                _surface->pitch);
        // Surface rows run from the top, texture rows from the bottom: at height 48, row 0 lands
        // in row 47.
        Color32* target =
            pixels.data() + static_cast<std::size_t>(_height - 1 - row) * static_cast<std::size_t>(_width);
        for (int x = 0; x < _width; ++x) {
            // For example, 0xFF00FF00 splits into red 0, green 255, blue 0 and alpha 255.
            const std::uint32_t argb = source[x];
            target[x] = Color32{static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
        }
    }
    if (locked) SDL_UnlockSurface(_surface);
    texture->SetPixels32(pixels);
    return texture;
}

}  // namespace Engine
