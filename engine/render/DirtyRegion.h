// The part of the screen a frame must redraw: pixel rects added one by one (clipped to the screen) and
// merged as they come, so that many small changes become a few rects to clear and redraw. Rects that
// overlap are merged; each rect is cleared and redrawn whole.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/SdlDrawContext.h"

namespace Engine {

class DirtyRegion {
public:
    using PixelRect = SdlDrawContext::PixelRect;

    // At most this many rects are kept; one more merges the two whose union wastes the fewest pixels.
    static constexpr std::size_t kMaxRects = 8;

    // Empty, for a screen of `width` x `height` pixels.
    void Reset(int width, int height);
    // Adds `rect` (SDL's pixels, origin top-left) cut to the screen; nothing for an empty rect.
    void Add(const PixelRect& rect);

    const std::vector<PixelRect>& Rects() const { return _rects; }
    bool Empty() const { return _rects.empty(); }
    // Pixels covered, overlaps counted once per rect.
    std::int64_t Pixels() const;

    static PixelRect Union(const PixelRect& a, const PixelRect& b);
    // Empty (zero width or height) when they do not meet.
    static PixelRect Intersection(const PixelRect& a, const PixelRect& b);
    static bool IsEmpty(const PixelRect& rect) { return rect.width <= 0 || rect.height <= 0; }
    static bool Contains(const PixelRect& outer, const PixelRect& inner);
    static std::int64_t Area(const PixelRect& rect) {
        return IsEmpty(rect) ? 0 : static_cast<std::int64_t>(rect.width) * rect.height;
    }

private:
    // Merges rect `index` with every other it overlaps or is cheaper to draw together with, until none is.
    void Absorb(std::size_t index);

    std::vector<PixelRect> _rects;
    int _width = 0;
    int _height = 0;
};

}  // namespace Engine
