// Linear resampling of a texture area to a pixel size, done once per size by the renderer's cache so
// steady frames copy 1:1. Interpolates premultiplied colour, so transparent pixels never darken edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Texture2D.h"
#include "engine/math/Rect.h"

namespace Engine {

class Resample {
public:
    // Scratch buffers of the last call, kept so repeated resampling allocates nothing new.
    Resample() = default;

    // Resamples `source` (texture pixels, rows from the bottom; clamped to the texture) to `width` x
    // `height` pixels into `out`, rows from the TOP down as a screen stores them. Samples never reach
    // outside the source area, so a slice of a sliced sprite takes nothing from its neighbours. Shrinking
    // weighs the source pixels under a tent twice the step wide; growing interpolates between the
    // nearest two. False, with `out` empty, for a size outside 1..16384 or a source without area.
    bool Linear(const Texture2D& texture, const Engine::Rect& source, int width, int height,
                std::vector<Color32>& out);
    // The same pixels as words of 0xAARRGGBB (a software surface's format), rows from the top.
    bool LinearArgb(const Texture2D& texture, const Engine::Rect& source, int width, int height,
                    std::vector<std::uint32_t>& out);

    // Frees scratch buffers larger than `keepBytes` each: one wide resample would otherwise hold its
    // rows of floats for the program's life.
    void ReleaseScratch(std::size_t keepBytes);
    std::size_t ScratchBytes() const;

private:
    struct Tap {
        int first = 0;
        int count = 0;
        int weightIndex = 0;
    };
    template <typename Pixel>
    bool Into(const Texture2D& texture, const Engine::Rect& source, int width, int height,
              std::vector<Pixel>& out);
    void Weights(float start, float length, int limitLow, int limitHigh, int size, std::vector<Tap>& taps);

    std::vector<Tap> _columns;
    std::vector<Tap> _rows;
    std::vector<float> _weights;
    // One premultiplied source row, then a ring of horizontally filtered rows, four floats a pixel;
    // the source row each ring slot holds (-1 for none), and the rows one output row weighs.
    std::vector<float> _premultiplied;
    std::vector<float> _horizontal;
    std::vector<int> _ringSource;
    std::vector<const float*> _tapRows;
};

}  // namespace Engine
