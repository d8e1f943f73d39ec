/*
 * Finds how far a point lies from a shape's edge, keeping no state between calls, so callers can
 * join shapes with min and intersect them with max.
 */
#include "tools/assetgen/Sdf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace AssetGen::Sdf {

namespace {
// Plain sqrt rather than std::hypot: the values are pixel sized, so nothing overflows, and it is the
// inner loop of every sprite.
float Length(float x, float y) { return std::sqrt(x * x + y * y); }
}  // namespace

float RoundedBox(Point p, float cx, float cy, float hw, float hh, float r) {
    r = std::clamp(r, 0.0f, std::min(hw, hh));
    // Measures from the box shrunk by r, then takes r off to round the corners. At the centre with
    // hw 10, hh 6 and r 2, qx is -8 and qy -4, giving -4 - 2 = -6.
    const float qx = std::fabs(p.x - cx) - hw + r;
    const float qy = std::fabs(p.y - cy) - hh + r;
    const float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float Circle(Point p, float cx, float cy, float radius) { return Length(p.x - cx, p.y - cy) - radius; }

float Polygon(Point p, std::span<const Point> corners) {
    // Infinity makes EdgeCoverage 0, so nothing is drawn.
    if (corners.size() < 3) return std::numeric_limits<float>::infinity();
    float nearest = std::numeric_limits<float>::infinity();
    // Using the same > for both ends counts a shared corner once and skips level edges, so the
    // division by ey never meets zero.
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Point a = corners[j];
        const Point b = corners[i];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float wx = p.x - a.x, wy = p.y - a.y;
        const float lengthSquared = ex * ex + ey * ey;
        const float t =
            lengthSquared > 0 ? std::clamp((wx * ex + wy * ey) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        nearest = std::min(nearest, Length(wx - ex * t, wy - ey * t));
        // Even-odd crossing of a ray towards +x.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * ex / ey) inside = !inside;
    }
    return inside ? -nearest : nearest;
}

float Segment(Point p, Point a, Point b, float halfWidth) {
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float wx = p.x - a.x, wy = p.y - a.y;
    const float lengthSquared = ex * ex + ey * ey;
    // A zero-length segment takes t = 0, leaving a disc of radius halfWidth around a.
    const float t = lengthSquared > 0 ? std::clamp((wx * ex + wy * ey) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return Length(wx - ex * t, wy - ey * t) - halfWidth;
}

}  // namespace AssetGen::Sdf
