// The draw context over an SDL renderer: turns screen rects (pixels, origin bottom-left) into SDL's
// top-left pixel rects in one place, modulates colour, and copies sprites 1:1 where it can: a sprite
// drawn at another size is resampled once into the resample cache; a size that changes from frame to
// frame (an animation) uses SDL's scaled copy until it holds still. Given the ARGB8888 surface a
// software renderer draws into, the context fills and makes those 1:1 copies itself (engine/render/Blit.h,
// the same pixels as SDL's), and SDL draws the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/render/DrawContext.h"
#include "engine/render/Resample.h"
#include "engine/render/ResampleCache.h"
#include "engine/render/TextureCache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

class SdlDrawContext final : public DrawContext {
public:
    // Whole pixels, origin top-left, y down: SDL's view.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
        friend bool operator==(const PixelRect&, const PixelRect&) = default;
    };

    // What one pass did, for tests and benchmarks.
    struct Stats {
        int fills = 0;
        // Texture areas copied 1:1, from the texture or from a resampled picture.
        int copies = 0;
        int resamples = 0;
        int scaledCopies = 0;
    };

    // `sdl` is not owned and must outlive the context.
    explicit SdlDrawContext(SDL_Renderer* sdl);
    ~SdlDrawContext() override;

    // The surface `sdl` draws into when it is a software renderer on a surface; null (the default) leaves
    // all drawing to SDL. Not owned; it must outlive the context or be replaced first. A surface in
    // another format than ARGB8888, or one that must be locked, is drawn by SDL too.
    void SetSurface(SDL_Surface* surface);
    bool DrawsDirectly() const { return _surface != nullptr; }

    // The one conversion from screen pixels to SDL's: each edge is rounded on its own, so rects that
    // share an edge share the pixel boundary (nine slices meet without gaps or overlaps). Coordinates are
    // clamped to +-2^22 first; nullopt for a rect that is not finite.
    static std::optional<PixelRect> ToPixels(const Engine::Rect& screenRect, int outputHeight);

    // A pass draws one frame onto an output of the given size. In a warm pass (the previous pass drew the
    // previous frame) a sprite size not seen in the previous pass is copied scaled, since it may be
    // animating; in a cold pass every new size is resampled at once.
    void BeginPass(int outputWidth, int outputHeight, bool warm);
    void EndPass();
    // Clips what follows to `clip` (screen pixels) or not at all; false when the clip holds no pixel, in
    // which case the caller must not draw.
    bool SetClip(const std::optional<Engine::Rect>& clip);
    // Narrows every clip that follows to `region` (SDL's pixels), or lifts that: a pass that redraws only
    // part of the screen draws inside it. Takes effect at the next SetClip.
    void SetRegion(const std::optional<PixelRect>& region) { _region = region; }

    // SDL_RenderClear: the whole output in the renderer's draw colour, whatever the clip.
    void Clear();

    void FillRect(const Engine::Rect& screenRect, Engine::Color color) override;
    void DrawTexture(const Texture2D& texture, const Engine::Rect& source, const Engine::Rect& screenRect,
                     Engine::Color color) override;

    const Stats& PassStats() const { return _stats; }
    int OutputWidth() const { return _outputWidth; }
    int OutputHeight() const { return _outputHeight; }
    TextureCache& Textures() { return _textures; }
    ResampleCache& Resampled() { return _resampled; }

private:
    // An opaque source under an opaque colour replaces the pixels below instead of blending.
    // `plain`, given for 1:1 copies of wholly opaque pictures, is the same pixels in the surface's format:
    // copied from where the colour is opaque white, no pixel needs converting or blending.
    void Copy(SDL_Texture* texture, const PixelRect* source, const PixelRect& target, Engine::Color color,
              bool opaqueSource, SDL_Texture* plain = nullptr);
    // The same into the surface: `pixels` (0xAARRGGBB words, `pitch` a row, rows from the top) at
    // `sourceX`, `sourceY` copied 1:1 to `target`, cut to the clip and the surface as SDL cuts it.
    void CopyDirect(const std::uint32_t* pixels, int pitch, int sourceX, int sourceY, const PixelRect& target,
                    Engine::Color color, bool opaqueSource);
    // An Alpha8 texture's `source` (SDL's pixels, rows from the top) copied 1:1 to `target` the same way,
    // tinted by `color`.
    void CopyAlphaDirect(const Texture2D& texture, const PixelRect& source, const PixelRect& target,
                         Engine::Color color);
    // `target` cut to the surface and the clip; false when nothing is left.
    bool Cut(PixelRect& target) const;

    SDL_Renderer* _sdl;
    SDL_Surface* _surface = nullptr;
    TextureCache _textures;
    ResampleCache _resampled;
    Resample _resampler;
    std::vector<Color32> _resampleBuffer;
    // Sizes that missed the cache in this pass and in the previous one.
    std::unordered_set<ResampleCache::Key, ResampleCache::KeyHash> _missed;
    std::unordered_set<ResampleCache::Key, ResampleCache::KeyHash> _missedBefore;
    Stats _stats;
    std::int64_t _pass = 0;
    int _outputWidth = 0;
    int _outputHeight = 0;
    bool _warm = false;
    bool _clipped = false;
    PixelRect _clip;
    std::optional<PixelRect> _region;
};

}  // namespace Engine
