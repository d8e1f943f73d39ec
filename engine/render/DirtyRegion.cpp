/*
 * Keeps a short list of screen rects that do not overlap. Add clips a rect, drops it if one
 * already held covers it, else appends it and lets Absorb merge it with its neighbours; when the
 * list is still over the limit, the cheapest pair is joined and absorbed again. Reset has to set
 * the screen size first, since with a size of zero everything is clipped away.
 */
#include "engine/render/DirtyRegion.h"

#include <algorithm>
#include <limits>

namespace Engine {

void DirtyRegion::Reset(int width, int height) {
    _rects.clear();
    _width = width;
    _height = height;
}

DirtyRegion::PixelRect DirtyRegion::Union(const PixelRect& a, const PixelRect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return PixelRect{left, top, right - left, bottom - top};
}

DirtyRegion::PixelRect DirtyRegion::Intersection(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return PixelRect{left, top, 0, 0};
    return PixelRect{left, top, right - left, bottom - top};
}

bool DirtyRegion::Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

void DirtyRegion::Add(const PixelRect& rect) {
    const PixelRect cut = Intersection(rect, PixelRect{0, 0, _width, _height});
    if (IsEmpty(cut)) return;
    for (const PixelRect& held : _rects) {
        if (Contains(held, cut)) return;
    }
    _rects.push_back(cut);
    Absorb(_rects.size() - 1);
    if (_rects.size() <= kMaxRects) return;
    // Too many: the cheapest pair goes together.
    std::size_t bestA = 0;
    std::size_t bestB = 1;
    std::int64_t bestWaste = std::numeric_limits<std::int64_t>::max();
    for (std::size_t a = 0; a < _rects.size(); ++a) {
        for (std::size_t b = a + 1; b < _rects.size(); ++b) {
            // Two 10x10 rects with a 10 pixel gap between them join into 30x10: 300 - 200 = 100
            // wasted pixels.
            const std::int64_t waste = Area(Union(_rects[a], _rects[b])) - Area(_rects[a]) - Area(_rects[b]);
            if (waste < bestWaste) {
                bestWaste = waste;
                bestA = a;
                bestB = b;
            }
        }
    }
    _rects[bestA] = Union(_rects[bestA], _rects[bestB]);
    // bestB is always above bestA, so erasing it leaves bestA's index valid.
    _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    // The union may now overlap rects that neither of the two touched.
    Absorb(bestA);
}

void DirtyRegion::Absorb(std::size_t index) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t other = 0; other < _rects.size(); ++other) {
            if (other == index) continue;
            const PixelRect together = Union(_rects[index], _rects[other]);
            // Rects that overlap go together (an overlap would be drawn twice), and so do rects whose union
            // costs no more pixels than drawing both.
            const bool overlap = !IsEmpty(Intersection(_rects[index], _rects[other]));
            // Two 10x10 rects side by side have a union of 200, equal to their sum, and are
            // merged.
            if (!overlap && Area(together) > Area(_rects[index]) + Area(_rects[other])) continue;
            _rects[index] = together;
            _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(other));
            // Erasing an earlier entry moves the rect at `index` down by one.
            if (other < index) --index;
            merged = true;
            // The grown rect may now reach ones already passed, so the scan starts over; each
            // merge removes a rect, so it ends.
            break;
        }
    }
}

std::int64_t DirtyRegion::Pixels() const {
    std::int64_t total = 0;
    for (const PixelRect& rect : _rects) total += Area(rect);
    return total;
}

}  // namespace Engine
