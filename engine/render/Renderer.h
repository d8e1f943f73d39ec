// Draws the UI into an SDL renderer once per call: clears with the main camera's colour (opaque black
// without a camera), then draws every sorting canvas in drawing order, each graphic depth-first through
// the canvas walk. What is fully transparent, clipped away or off screen is skipped before drawing.
// On an output that keeps its pixels from one frame to the next (a surface, a software window) the
// renderer redraws only what changed: each graphic's draw calls are recorded and compared with the last
// frame's, and only the screen rects where they differ are cleared and drawn again, in the same order and
// to the same pixels as a full redraw; a frame with no change draws nothing. A graphic's Draw therefore
// runs before anything is drawn: the textures it draws from must live until the frame is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {

class DirtyRegion;
class SdlDrawContext;
class Texture2D;
struct GraphicVisit;

class Renderer {
public:
    // `sdl` is not owned and must outlive the renderer; the caller presents (a window) or reads the
    // pixels (a surface) after RenderFrame.
    // `keepsFrame`: the output still holds the last frame's pixels when the next frame begins, so only
    // what changed is redrawn. Without it every frame is drawn whole.
    explicit Renderer(SDL_Renderer* sdl, bool keepsFrame = false);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void RenderFrame();
    // The surface `sdl` draws into, for a software renderer on one: the renderer then fills and copies
    // into it with its own blitters (SdlDrawContext::SetSurface). Not owned; null lifts it.
    void SetTargetSurface(SDL_Surface* surface);
    bool KeepsFrame() const { return _keepsFrame; }
    void SetKeepsFrame(bool keeps);
    // The next frame is drawn whole: for an owner whose output lost its pixels (a window exposed).
    void RedrawAll() { _redrawAll = true; }
    // The pixels drawn so far into the renderer's output (rows from the bottom, as Texture2D holds
    // them), for a window host's screen captures: read after RenderFrame and before presenting. Null
    // when SDL cannot read them.
    std::shared_ptr<Texture2D> ReadPixels() const;

    struct Stats {
        // Graphics whose Draw ran (their calls recorded), whether or not their pixels had to be redrawn.
        int graphicsDrawn = 0;
        // Skipped before drawing: transparent, clipped away or off screen.
        int graphicsSkipped = 0;
        int fills = 0;
        int copies = 0;
        int resamples = 0;
        int scaledCopies = 0;
        // Whether the whole screen was cleared and drawn; otherwise only `dirtyRects` rects covering
        // `dirtyPixels` pixels (none in a frame with no change).
        bool fullRedraw = false;
        int dirtyRects = 0;
        long long dirtyPixels = 0;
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
    struct Frame;
    class Recorder;
    // SDL's pixels, origin top-left.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };

    void Visit(const GraphicVisit& visit);
    // Adds to `dirty` where this frame's records differ from the last one's; false when they cannot be
    // compared (the last frame's records are not trustworthy), so everything must be drawn.
    bool CollectChanges(DirtyRegion& dirty);
    // Replays the records of the graphics that reach `area` (SDL pixels; null: the whole screen). False
    // when a scaled copy was cut by `area`: SDL samples a cut scaled copy differently, so the frame must
    // be drawn whole instead. The dirty rects never overlap and each holds a changed graphic whole, so
    // this is left for an unchanged graphic whose resampled picture the cache dropped meanwhile.
    bool Replay(const Area* area);
    void DrawWhole();

    SDL_Renderer* _sdl;
    std::unique_ptr<SdlDrawContext> _context;
    std::function<void(const GraphicVisit&)> _visit;
    std::unique_ptr<Recorder> _recorder;
    std::unique_ptr<Frame> _current;
    std::unique_ptr<Frame> _previous;
    std::unique_ptr<DirtyRegion> _dirty;
    std::vector<int> _oldIndex;
    Stats _stats;
    std::int64_t _lastFrame = -1;
    bool _keepsFrame = false;
    bool _redrawAll = true;
};

}  // namespace Engine
