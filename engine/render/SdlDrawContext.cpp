/*
 * Draws fills and textures for one frame at a time, through an SDL renderer or, once SetSurface
 * has accepted a surface, by writing fills and 1:1 copies into its pixels. BeginPass comes first,
 * because it stores the output height used to flip y and rotates the record of resample misses;
 * EndPass trims what the pass left behind. DrawTexture tries a 1:1 copy, then a cached or new
 * resampled picture, and last SDL's scaled copy. Direct writes and SDL's queued commands share one
 * surface, so SDL's queue is flushed before each direct write to keep the drawing order.
 */
#include "engine/render/SdlDrawContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Blit.h"

namespace Engine {
namespace {

// Far beyond any screen, small enough that sums of two stay exact in int and float.
constexpr float kCoordinateLimit = 4194304.0f;
// Resampling beyond this many pixels costs more than it can save; such sizes are copied scaled.
constexpr long long kMaxResamplePixels = 4096LL * 4096LL;
// Textures no pass drew for this many passes are released.
constexpr std::int64_t kKeepTexturePasses = 120;
// Scratch kept between passes for resampling: enough for a sprite of 512 x 512.
constexpr std::size_t kKeepResampleScratchBytes = std::size_t{512} * 512 * 4 * sizeof(float);

// Halves round up on both sides of zero: 10.5 gives 11, 10.4999 gives 10 and -0.5 gives 0. The
// clamp comes before the cast because converting a float outside int's range is undefined; NaN
// passes through a clamp, so callers must have ruled it out.
int RoundEdge(float value) {
    return static_cast<int>(std::floor(std::clamp(value, -kCoordinateLimit, kCoordinateLimit) + 0.5f));
}

// The negated comparison is also true for NaN, which therefore becomes 0. In between, the value is
// rounded to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t Channel(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}

// The tolerance absorbs float error from computed rects: 9.9995 counts as whole, 9.99 does not.
bool IsWhole(float value) { return std::fabs(value - std::round(value)) < 1e-3f; }

}  // namespace

SdlDrawContext::SdlDrawContext(SDL_Renderer* sdl) : _sdl(sdl), _textures(sdl), _resampled(sdl) {}

SdlDrawContext::~SdlDrawContext() = default;

// Each condition guards the direct path: pixels are addressed as 32-bit words without locking, and
// rows are stepped by pitch / 4. A surface that fails one is treated like null, and drawing goes
// back to SDL.
void SdlDrawContext::SetSurface(SDL_Surface* surface) {
    const bool usable = surface != nullptr && surface->format != nullptr &&
                        surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface) &&
                        surface->pixels != nullptr && surface->pitch % 4 == 0;
    _surface = usable ? surface : nullptr;
    // Both caches follow the mode, because CopyDirect reads its source from pixels they hold in
    // memory.
    _textures.SetKeepsPixels(usable);
    _resampled.SetKeepsPixels(usable);
}

// Intersects half-open ranges, so x = -1 with width 3 becomes x = 0 with width 2. It needs a
// non-null _surface and leaves `target` untouched when it returns false.
bool SdlDrawContext::Cut(PixelRect& target) const {
    int left = std::max(target.x, 0);
    int top = std::max(target.y, 0);
    int right = std::min(target.x + target.width, _surface->w);
    int bottom = std::min(target.y + target.height, _surface->h);
    // _clip holds a valid rect only while _clipped is set.
    if (_clipped) {
        left = std::max(left, _clip.x);
        top = std::max(top, _clip.y);
        right = std::min(right, _clip.x + _clip.width);
        bottom = std::min(bottom, _clip.y + _clip.height);
    }
    if (right <= left || bottom <= top) return false;
    target = PixelRect{left, top, right - left, bottom - top};
    return true;
}

std::optional<SdlDrawContext::PixelRect> SdlDrawContext::ToPixels(const Engine::Rect& screenRect,
                                                                  int outputHeight) {
    if (!std::isfinite(screenRect.x) || !std::isfinite(screenRect.y) || !std::isfinite(screenRect.width) ||
        !std::isfinite(screenRect.height)) {
        return std::nullopt;
    }
    // Taking the smaller and larger edge turns a negative size round. Sizes can still come out as
    // 0 for thin rects, so callers test for that. With an output height of 48, y edges of 1.6 and
    // 3.6 round to 2 and 4, giving y = 48 - 4 = 44 and a height of 2.
    const int left = RoundEdge(std::min(screenRect.XMin(), screenRect.XMax()));
    const int right = RoundEdge(std::max(screenRect.XMin(), screenRect.XMax()));
    const int bottom = RoundEdge(std::min(screenRect.YMin(), screenRect.YMax()));
    const int top = RoundEdge(std::max(screenRect.YMin(), screenRect.YMax()));
    return PixelRect{left, outputHeight - top, right - left, top - bottom};
}

void SdlDrawContext::BeginPass(int outputWidth, int outputHeight, bool warm) {
    ++_pass;
    _outputWidth = outputWidth;
    _outputHeight = outputHeight;
    _warm = warm;
    _stats = Stats{};
    // After the swap _missed holds the misses of two passes ago, which the clear drops. Clearing
    // first would lose the previous pass's misses, and no size in a warm pass would ever count as
    // steady.
    _missedBefore.swap(_missed);
    _missed.clear();
    if (!warm) _missedBefore.clear();
    // _clipped knows only of clips set through SetClip, so the renderer's clip is reset without
    // consulting it.
    SDL_RenderSetClipRect(_sdl, nullptr);
    _clipped = false;
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);
}

void SdlDrawContext::EndPass() {
    SDL_RenderSetClipRect(_sdl, nullptr);
    _clipped = false;
    _textures.Trim(_pass, kKeepTexturePasses);
    // Resampling happens on cache misses only; the scratch of a large one is not worth keeping.
    _resampler.ReleaseScratch(kKeepResampleScratchBytes);
    if (_resampleBuffer.capacity() * sizeof(Color32) > kKeepResampleScratchBytes) {
        // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
        std::vector<Color32>().swap(_resampleBuffer);
    }
}

// Intersects the clip with the region in SDL's pixels. On false the previous clip stays set in SDL
// and in _clip, so a caller that drew anyway would draw under the old one.
bool SdlDrawContext::SetClip(const std::optional<Engine::Rect>& clip) {
    if (!clip && !_region) {
        if (_clipped) SDL_RenderSetClipRect(_sdl, nullptr);
        _clipped = false;
        return true;
    }
    std::optional<PixelRect> pixels = clip ? ToPixels(*clip, _outputHeight) : _region;
    if (pixels && clip && _region) {
        const int left = std::max(pixels->x, _region->x);
        const int top = std::max(pixels->y, _region->y);
        const int right = std::min(pixels->x + pixels->width, _region->x + _region->width);
        const int bottom = std::min(pixels->y + pixels->height, _region->y + _region->height);
        // Rects that don't meet give a negative size here, which the test below refuses: a clip
        // over 0..5 and a region over 10..20 give a width of 5 - 10 = -5.
        pixels = PixelRect{left, top, right - left, bottom - top};
    }
    // SDL reads an empty clip rect as no clip at all, so an empty clip must not reach it.
    if (!pixels || pixels->width <= 0 || pixels->height <= 0) return false;
    if (_clipped && *pixels == _clip) return true;
    const SDL_Rect rect{pixels->x, pixels->y, pixels->width, pixels->height};
    SDL_RenderSetClipRect(_sdl, &rect);
    _clip = *pixels;
    _clipped = true;
    return true;
}

// The direct fill is taken only for alpha 255: a clear overwrites, while the same Blit::Fill
// serves FillRect's translucent fills. It covers the full surface and ignores _clip, as
// SDL_RenderClear does.
void SdlDrawContext::Clear() {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    // SDL's own clear of a surface is a plain fill done several times slower than this one.
    if (_surface != nullptr && SDL_GetRenderDrawColor(_sdl, &r, &g, &b, &a) == 0 && a == 255) {
        SDL_RenderFlush(_sdl);
        Blit::Fill({static_cast<std::uint32_t*>(_surface->pixels), _surface->pitch / 4}, _surface->w,
                   _surface->h, {r, g, b, a});
        return;
    }
    SDL_RenderClear(_sdl);
}

void SdlDrawContext::FillRect(const Engine::Rect& screenRect, Engine::Color color) {
    const std::uint8_t alpha = Channel(color.a);
    if (alpha == 0) return;
    const std::optional<PixelRect> target = ToPixels(screenRect, _outputHeight);
    if (!target || target->width <= 0 || target->height <= 0) return;
    if (_surface != nullptr) {
        // Counted before the cut, so a fill that lies wholly outside the clip counts the same here
        // as on the SDL path, which leaves clipping to SDL.
        ++_stats.fills;
        PixelRect area = *target;
        if (!Cut(area)) return;
        // What SDL still holds queued lies below this.
        SDL_RenderFlush(_sdl);
        const int pitch = _surface->pitch / 4;
        std::uint32_t* pixels = static_cast<std::uint32_t*>(_surface->pixels) +
                                static_cast<std::ptrdiff_t>(area.y) * pitch + area.x;
        Blit::Fill({pixels, pitch}, area.width, area.height,
                   {Channel(color.r), Channel(color.g), Channel(color.b), alpha});
        return;
    }
    SDL_SetRenderDrawColor(_sdl, Channel(color.r), Channel(color.g), Channel(color.b), alpha);
    // An opaque fill replaces what is below, so it needs no blending.
    SDL_SetRenderDrawBlendMode(_sdl, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect rect{target->x, target->y, target->width, target->height};
    SDL_RenderFillRect(_sdl, &rect);
    ++_stats.fills;
}

void SdlDrawContext::Copy(SDL_Texture* texture, const PixelRect* source, const PixelRect& target,
                          Engine::Color color, bool opaqueSource, SDL_Texture* plain) {
    const std::uint8_t alpha = Channel(color.a);
    if (plain != nullptr && alpha == 255 && Channel(color.r) == 255 && Channel(color.g) == 255 &&
        Channel(color.b) == 255) {
        // Under opaque white, modulation changes nothing, so the copy in the surface's format can
        // stand in.
        texture = plain;
    }
    // SDL keeps these settings on the texture, and one texture may be drawn again with another
    // colour, so they are set for each copy.
    SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, alpha);
    SDL_SetTextureBlendMode(texture, opaqueSource && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect to{target.x, target.y, target.width, target.height};
    if (source != nullptr) {
        const SDL_Rect from{source->x, source->y, source->width, source->height};
        SDL_RenderCopy(_sdl, texture, &from, &to);
    } else {
        SDL_RenderCopy(_sdl, texture, nullptr, &to);
    }
}

void SdlDrawContext::CopyDirect(const std::uint32_t* pixels, int pitch, int sourceX, int sourceY,
                                const PixelRect& target, Engine::Color color, bool opaqueSource) {
    PixelRect area = target;
    if (!Cut(area)) return;
    SDL_RenderFlush(_sdl);
    const std::uint8_t alpha = Channel(color.a);
    const int targetPitch = _surface->pitch / 4;
    std::uint32_t* to = static_cast<std::uint32_t*>(_surface->pixels) +
                        static_cast<std::ptrdiff_t>(area.y) * targetPitch + area.x;
    // What the cut removed from the target's left and top is skipped in the source as well: a
    // target at x = -1 is cut to 0, so reading starts at sourceX + 1.
    const std::uint32_t* from = pixels + static_cast<std::ptrdiff_t>(sourceY + area.y - target.y) * pitch +
                                (sourceX + area.x - target.x);
    Blit::Copy({to, targetPitch}, {from, pitch}, area.width, area.height,
               {Channel(color.r), Channel(color.g), Channel(color.b), alpha},
               !(opaqueSource && alpha == 255));
}

void SdlDrawContext::CopyAlphaDirect(const Texture2D& texture, const PixelRect& source,
                                     const PixelRect& target, Engine::Color color) {
    PixelRect area = target;
    if (!Cut(area)) return;
    SDL_RenderFlush(_sdl);
    const int targetPitch = _surface->pitch / 4;
    std::uint32_t* to = static_cast<std::uint32_t*>(_surface->pixels) +
                        static_cast<std::ptrdiff_t>(area.y) * targetPitch + area.x;
    // The texture's rows run from the bottom: SDL's row y is the texture's row height - 1 - y.
    const int width = texture.Width();
    const int firstRow = source.y + area.y - target.y;
    // Reading starts at the row shown on top and the negative pitch steps down through the
    // texture: with a height of 7, SDL's row 0 is byte row 6, followed by row 5.
    const std::uint8_t* from = texture.GetAlpha8().data() +
                               static_cast<std::ptrdiff_t>(texture.Height() - 1 - firstRow) * width +
                               (source.x + area.x - target.x);
    Blit::CopyAlpha({to, targetPitch}, {from, -width}, area.width, area.height,
                    {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)});
}

// Invalid, invisible and unsupported input returns before the texture cache is touched, so nothing
// is uploaded for it. The tint is applied at copy time on every path.
void SdlDrawContext::DrawTexture(const Texture2D& texture, const Engine::Rect& source,
                                 const Engine::Rect& screenRect, Engine::Color color) {
    if (Channel(color.a) == 0) return;
    std::optional<PixelRect> target = ToPixels(screenRect, _outputHeight);
    if (!target || target->width <= 0 || target->height <= 0) return;
    if (!std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.width) ||
        !std::isfinite(source.height)) {
        return;
    }
    // The area inside the texture, in texture pixels with rows from the bottom.
    const float x0 = std::max(0.0f, std::min(source.XMin(), source.XMax()));
    const float x1 = std::min(static_cast<float>(texture.Width()), std::max(source.XMin(), source.XMax()));
    const float y0 = std::max(0.0f, std::min(source.YMin(), source.YMax()));
    const float y1 = std::min(static_cast<float>(texture.Height()), std::max(source.YMin(), source.YMax()));
    // An area beside the texture ends up reversed by the clamping: 5..7 on a texture 2 pixels wide
    // gives x0 = 5 and x1 = 2.
    if (!(x1 > x0) || !(y1 > y0)) return;
    if (texture.Format() == TextureFormat::ETC2_RGBA8Compressed) return;

    const int left = static_cast<int>(std::lround(x0));
    const int right = static_cast<int>(std::lround(x1));
    const int bottom = static_cast<int>(std::lround(y0));
    const int top = static_cast<int>(std::lround(y1));
    // Rows are flipped to SDL's order: with a texture height of 7, rows 1 to 3 become y = 4 with
    // height 2. A sliver such as 0.2..0.4 rounds to no pixels, so sizes are raised to at least 1.
    const PixelRect wholeSource{left, texture.Height() - top, std::max(1, right - left),
                                std::max(1, top - bottom)};
    const bool whole = IsWhole(x0) && IsWhole(x1) && IsWhole(y0) && IsWhole(y1);
    // A rect of the source's size at a fractional place (text lines at device pixels) can round to one
    // pixel more or less; it is placed by its lower-left corner instead, so it stays a crisp 1:1 copy.
    if (whole && std::fabs(std::fabs(screenRect.width) - static_cast<float>(wholeSource.width)) < 0.01f &&
        std::fabs(std::fabs(screenRect.height) - static_cast<float>(wholeSource.height)) < 0.01f) {
        // Rounding each edge would lose a column for a 10-pixel line at x = 10.5 with width
        // 9.9999: the edges become 11 and 20, only 9 apart.
        const int screenLeft = RoundEdge(std::min(screenRect.XMin(), screenRect.XMax()));
        const int screenBottom = RoundEdge(std::min(screenRect.YMin(), screenRect.YMax()));
        target = PixelRect{screenLeft, _outputHeight - (screenBottom + wholeSource.height), wholeSource.width,
                           wholeSource.height};
    }
    const bool oneToOne = whole && wholeSource.width == target->width && wholeSource.height == target->height;
    // Coverage drawn 1:1 into the surface is tinted straight from its bytes: it needs no upload.
    if (oneToOne && _surface != nullptr && texture.Format() == TextureFormat::Alpha8) {
        CopyAlphaDirect(texture, wholeSource, *target, color);
        ++_stats.copies;
        return;
    }
    const TextureCache::Uploaded* uploaded = _textures.Get(texture, _pass);
    if (uploaded == nullptr) return;
    // Only the drawn area is tested, so an opaque sprite skips blending even if other parts of its
    // texture are translucent.
    const bool opaqueSource = uploaded->IsOpaque(left, bottom, right, top);
    if (oneToOne) {
        if (_surface != nullptr) {
            CopyDirect(uploaded->pixels.data(), uploaded->width, wholeSource.x, wholeSource.y, *target, color,
                       opaqueSource);
        } else {
            Copy(uploaded->sdl, &wholeSource, *target, color, opaqueSource, uploaded->plain);
        }
        ++_stats.copies;
        return;
    }

    // The apply count keeps a picture made before the texture's last Apply from matching. Position
    // and colour are left out, so one picture serves a sprite that moves or fades.
    const ResampleCache::Key key{texture.Identity(), texture.ApplyCount(), x0, y0, x1 - x0, y1 - y0,
                                 target->width,      target->height};
    if (const ResampleCache::Picture cached = _resampled.Find(key); cached.Found()) {
        if (cached.pixels != nullptr) {
            CopyDirect(cached.pixels, key.width, 0, 0, *target, color, cached.opaque);
        } else {
            Copy(cached.sdl, nullptr, *target, color, cached.opaque, cached.plain);
        }
        ++_stats.copies;
        return;
    }
    // Widened before multiplying: each side can reach 2^23 after clamping, and the product would
    // overflow int. A picture larger than the cache's capacity is not resampled, since it could
    // not be kept.
    const long long pixels = static_cast<long long>(target->width) * target->height;
    const bool fits = pixels <= kMaxResamplePixels &&
                      static_cast<std::size_t>(pixels) * sizeof(Color32) <= _resampled.CapacityBytes();
    // In warm passes a new size is first drawn scaled and noted in _missed, resampled if the next
    // pass asks for it again, and found in the cache after that. A size that changes each pass
    // never matches and stays on the scaled copy.
    const bool steady = !_warm || _missedBefore.contains(key);
    auto resample = [&]() -> ResampleCache::Picture {
        const Engine::Rect area = Engine::Rect::MinMax(x0, y0, x1, y1);
        if (!_resampled.KeepsPixels()) {
            if (!_resampler.Linear(texture, area, target->width, target->height, _resampleBuffer)) return {};
            ++_stats.resamples;
            return _resampled.Insert(key, _resampleBuffer);
        }
        // Resampled straight into the surface's format and handed to the cache, after room is made for
        // it: the picture is held once, never beside a copy or beside the pictures it pushes out.
        _resampled.MakeRoom(static_cast<std::size_t>(pixels) * sizeof(std::uint32_t));
        std::vector<std::uint32_t> argb;
        if (!_resampler.LinearArgb(texture, area, target->width, target->height, argb)) return {};
        ++_stats.resamples;
        return _resampled.Adopt(key, std::move(argb));
    };
    if (fits && steady) {
        // A failed resample falls through to the scaled copy, so the sprite is still drawn.
        if (const ResampleCache::Picture made = resample(); made.Found()) {
            if (made.pixels != nullptr) {
                CopyDirect(made.pixels, key.width, 0, 0, *target, color, made.opaque);
            } else {
                Copy(made.sdl, nullptr, *target, color, made.opaque, made.plain);
            }
            ++_stats.copies;
            return;
        }
    } else if (fits && _warm) {
        _missed.insert(key);
    }
    // Linear scaling samples just outside the area, so only a wholly opaque texture skips blending.
    SDL_Texture* scaled = uploaded->sdl != nullptr ? uploaded->sdl : _textures.SdlTexture(texture);
    if (scaled == nullptr) return;
    // SDL gets the source rounded to whole pixels, while the resampler works from the exact
    // fractional area.
    Copy(scaled, &wholeSource, *target, color, uploaded->IsOpaque(0, 0, uploaded->width, uploaded->height));
    ++_stats.scaledCopies;
}

}  // namespace Engine
