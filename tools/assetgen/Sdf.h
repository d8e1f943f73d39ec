// Signed distances of the shapes the sprites are made of, in pixels, negative inside: combined with
// EdgeCoverage they give anti-aliased outlines at any size without supersampling.
#pragma once

#include <span>

namespace AssetGen {

struct Point {
    float x = 0, y = 0;
};

namespace Sdf {

// A box centred on (cx, cy) with half sides hw, hh and corner radius r (clamped to the smaller half).
float RoundedBox(Point p, float cx, float cy, float hw, float hh, float r);
float Circle(Point p, float cx, float cy, float radius);
// A closed polygon by its corners in order (either winding); fewer than three corners are empty.
float Polygon(Point p, std::span<const Point> corners);
// A stroke of width 2 * halfWidth along the segment a-b, with round caps.
float Segment(Point p, Point a, Point b, float halfWidth);

}  // namespace Sdf
}  // namespace AssetGen
