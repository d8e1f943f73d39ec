// Draws the UI into an SDL renderer once per call: clears with the main camera's colour (opaque black
// without a camera), then draws every sorting canvas in drawing order, each graphic depth-first through
// the canvas walk. What is fully transparent, clipped away or off screen is skipped before drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct SDL_Renderer;

namespace Engine {

class SdlDrawContext;
class Texture2D;
struct GraphicVisit;

class Renderer {
public:
    // `sdl` is not owned and must outlive the renderer; the caller presents (a window) or reads the
    // pixels (a surface) after RenderFrame.
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void RenderFrame();
    // The pixels drawn so far into the renderer's output (rows from the bottom, as Texture2D holds
    // them), for a window host's screen captures: read after RenderFrame and before presenting. Null
    // when SDL cannot read them.
    std::shared_ptr<Texture2D> ReadPixels() const;

    struct Stats {
        int graphicsDrawn = 0;
        // Skipped before drawing: transparent, clipped away or off screen.
        int graphicsSkipped = 0;
        int fills = 0;
        int copies = 0;
        int resamples = 0;
        int scaledCopies = 0;
    };
    // What the last RenderFrame did.
    Stats LastFrameStats() const;

    // The bound of the resampled-sprite cache in bytes of pixels (48 MiB unless set).
    void SetResampleCacheCapacity(std::size_t bytes);
    std::size_t ResampleCacheBytes() const;
    std::size_t ResampleCacheCount() const;
    // Uploads of textures since the renderer was made.
    int TextureUploads() const;

private:
    void Visit(const GraphicVisit& visit);

    SDL_Renderer* _sdl;
    std::unique_ptr<SdlDrawContext> _context;
    std::function<void(const GraphicVisit&)> _visit;
    Stats _stats;
    std::int64_t _lastFrame = -1;
};

}  // namespace Engine
