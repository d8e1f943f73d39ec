// A screen in memory for runs without a display: an ARGB8888 SDL surface drawn by SDL's software
// renderer (no video subsystem needed), read back as a Texture2D for screenshots and tests.
#pragma once

#include <memory>

struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {

class Renderer;
class Texture2D;

class HeadlessSurface {
public:
    // ArgumentOutOfRangeException unless each side lies in 1 to 16384; InvalidOperationException with
    // SDL's reason when the surface or its renderer cannot be made.
    explicit HeadlessSurface(int width = 1080, int height = 1920);
    ~HeadlessSurface();
    HeadlessSurface(const HeadlessSurface&) = delete;
    HeadlessSurface& operator=(const HeadlessSurface&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }

    // The software renderer drawing into the surface. A resize replaces it: a Renderer made on it
    // must be made again (Draw() does that for the surface's own renderer).
    SDL_Renderer* SdlRenderer() const { return _sdl; }
    // Same size: nothing. Else a new surface and renderer of that size (the errors of the constructor,
    // the surface unchanged on failure).
    void Resize(int width, int height);

    // Renders the UI's current frame into the surface through the surface's own Renderer, which keeps
    // the last frame and redraws only what changed since.
    void Draw();
    Engine::Renderer& Renderer();

    // The pixels as RGBA, rows from the bottom, as Texture2D holds them.
    std::shared_ptr<Texture2D> ReadPixels() const;

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Engine::Renderer> _renderer;
    int _width = 0;
    int _height = 0;
};

}  // namespace Engine
