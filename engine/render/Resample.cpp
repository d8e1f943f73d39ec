/*
 * Scales an area of a texture to a given size with a tent-shaped filter, one axis at a time. The
 * weights for every output column and row are worked out first; then source rows are filtered
 * horizontally as they are needed and blended vertically into the output. Colours are weighted by
 * alpha on the way in and divided by it on the way out. The weights and scratch buffers are
 * members reused from call to call, so one object can serve only one call at a time.
 */
#include "engine/render/Resample.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Longest output side accepted. Two such sides already make 2^28 pixels, or 1 GiB of 32-bit words.
constexpr int kMaxSide = 16384;

// Rounds to nearest, so 127.5 gives 128. The first test is written as a negation so that NaN,
// which fails every comparison, also ends as 0; both tests together keep the cast within a byte's
// range.
std::uint8_t ToByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<std::uint8_t>(value + 0.5f);
}

void Store(Color32& target, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    target = Color32{r, g, b, a};
}

// Packs alpha into the top byte, then red, green and blue: 51, 102, 153 at alpha 255 becomes
// 0xFF336699. Each byte is widened before the shift, as shifting a promoted signed int by 24 could
// overflow.
void Store(std::uint32_t& target, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    target = (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | std::uint32_t{b};
}

}  // namespace

// One output pixel's sources along an axis: a run of adjacent pixels with normalised weights. Taps that
// would fall outside the area are folded onto its edge pixel.
void Resample::Weights(float start, float length, int limitLow, int limitHigh, int size,
                       std::vector<Tap>& taps) {
    taps.resize(static_cast<size_t>(size));
    const float step = length / static_cast<float>(size);
    // When shrinking, the tent widens with the step so that no source pixel is passed over: 8
    // pixels to 4 gives a radius of 2. When enlarging it stays at 1, which is plain linear
    // interpolation between two neighbours.
    const float radius = std::max(1.0f, step);
    for (int i = 0; i < size; ++i) {
        const float centre = start + (static_cast<float>(i) + 0.5f) * step;
        const int low = std::clamp(static_cast<int>(std::ceil(centre - radius - 0.5f)), limitLow, limitHigh);
        const int high =
            std::clamp(static_cast<int>(std::floor(centre + radius - 0.5f)), limitLow, limitHigh);
        Tap& tap = taps[static_cast<size_t>(i)];
        tap.first = low;
        tap.count = high - low + 1;
        // An index and not a pointer, because the shared weight list grows with each tap, for both
        // axes, and may move in memory.
        tap.weightIndex = static_cast<int>(_weights.size());
        _weights.resize(_weights.size() + static_cast<size_t>(tap.count), 0.0f);
        float* weights = _weights.data() + tap.weightIndex;
        float sum = 0.0f;
        const int reachLow = static_cast<int>(std::ceil(centre - radius - 0.5f));
        const int reachHigh = static_cast<int>(std::floor(centre + radius - 0.5f));
        for (int j = reachLow; j <= reachHigh; ++j) {
            // Scaling 4 pixels to 8, output pixel 2 has its centre at 1.25: source pixel 0 weighs
            // 0.25 and pixel 1 weighs 0.75.
            const float weight = 1.0f - std::fabs(static_cast<float>(j) + 0.5f - centre) / radius;
            if (weight <= 0.0f) continue;
            // In the same scaling, output pixel 0 is centred at 0.25 and reaches pixel -1 with
            // 0.25; clamping adds that to pixel 0's own 0.75, so the edge does not darken.
            weights[std::clamp(j, limitLow, limitHigh) - low] += weight;
            sum += weight;
        }
        if (sum > 0.0f) {
            for (int k = 0; k < tap.count; ++k) weights[k] /= sum;
        } else {
            // With no weight at all there is nothing to divide by, so the nearest source pixel
            // counts in full.
            weights[std::clamp(static_cast<int>(std::floor(centre)), limitLow, limitHigh) - low] = 1.0f;
        }
    }
}

bool Resample::Linear(const Texture2D& texture, const Engine::Rect& source, int width, int height,
                      std::vector<Color32>& out) {
    return Into(texture, source, width, height, out);
}

bool Resample::LinearArgb(const Texture2D& texture, const Engine::Rect& source, int width, int height,
                          std::vector<std::uint32_t>& out) {
    return Into(texture, source, width, height, out);
}

template <typename Pixel>
bool Resample::Into(const Texture2D& texture, const Engine::Rect& source, int width, int height,
                    std::vector<Pixel>& out) {
    // Cleared before any check, so a false return leaves the output empty.
    out.clear();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
    if (!std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.width) ||
        !std::isfinite(source.height)) {
        return false;
    }
    // Sorting the edges lets a rect of negative size read the same area, without mirroring it.
    // What lies outside the texture is cut off, and the rest is stretched over the full output
    // size.
    const float x0 = std::max(0.0f, std::min(source.XMin(), source.XMax()));
    const float x1 = std::min(static_cast<float>(texture.Width()), std::max(source.XMin(), source.XMax()));
    const float y0 = std::max(0.0f, std::min(source.YMin(), source.YMax()));
    const float y1 = std::min(static_cast<float>(texture.Height()), std::max(source.YMin(), source.YMax()));
    if (!(x1 > x0) || !(y1 > y0)) return false;
    const int left = static_cast<int>(std::floor(x0));
    // The last pixel touched, inclusive: an edge at 4 gives pixel 3, and so does one at 3.5.
    const int right = std::max(left, static_cast<int>(std::ceil(x1)) - 1);
    const int bottom = static_cast<int>(std::floor(y0));
    const int top = std::max(bottom, static_cast<int>(std::ceil(y1)) - 1);

    _weights.clear();
    Weights(x0, x1 - x0, left, right, width, _columns);
    Weights(y0, y1 - y0, bottom, top, height, _rows);

    const int regionWidth = right - left + 1;
    const std::vector<Color32>& pixels = texture.GetPixels32();
    // The horizontal pass is kept for only as many source rows as one output row weighs, in a ring:
    // the output rows walk the source in order, so each source row is premultiplied and filtered once
    // in the usual case, and the scratch stays a few rows of floats rather than the whole area.
    int ringRows = 1;
    for (const Tap& tap : _rows) ringRows = std::max(ringRows, tap.count);
    const size_t rowFloats = static_cast<size_t>(width) * 4;
    _premultiplied.resize(static_cast<size_t>(regionWidth) * 4);
    _horizontal.resize(static_cast<size_t>(ringRows) * rowFloats);
    // No source row is -1, so every slot starts as empty; rows left from an earlier call may
    // belong to another texture.
    _ringSource.assign(static_cast<size_t>(ringRows), -1);
    auto horizontalRow = [&](int sourceRow) -> const float* {
        // Adjacent rows fall into different slots: with three slots, rows 5, 6 and 7 counted from
        // the bottom use slots 2, 0 and 1.
        const size_t slot = static_cast<size_t>(sourceRow - bottom) % static_cast<size_t>(ringRows);
        float* target = _horizontal.data() + slot * rowFloats;
        if (_ringSource[slot] == sourceRow) return target;
        _ringSource[slot] = sourceRow;
        const Color32* row =
            pixels.data() + static_cast<size_t>(sourceRow) * static_cast<size_t>(texture.Width());
        float* premultiplied = _premultiplied.data();
        for (int x = 0; x < regionWidth; ++x) {
            const Color32 pixel = row[left + x];
            // Weighting colour by alpha keeps the hidden colour of transparent pixels from
            // bleeding into their visible neighbours.
            const float alpha = static_cast<float>(pixel.a) / 255.0f;
            premultiplied[x * 4 + 0] = static_cast<float>(pixel.r) * alpha;
            premultiplied[x * 4 + 1] = static_cast<float>(pixel.g) * alpha;
            premultiplied[x * 4 + 2] = static_cast<float>(pixel.b) * alpha;
            premultiplied[x * 4 + 3] = static_cast<float>(pixel.a);
        }
        for (int x = 0; x < width; ++x) {
            const Tap& tap = _columns[static_cast<size_t>(x)];
            const float* weights = _weights.data() + tap.weightIndex;
            float sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < tap.count; ++k) {
                const float* pixel = premultiplied + static_cast<size_t>(tap.first - left + k) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += pixel[c] * weights[k];
            }
            for (int c = 0; c < 4; ++c) target[x * 4 + c] = sum[c];
        }
        return target;
    };

    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    _tapRows.resize(static_cast<size_t>(ringRows));
    for (int outRow = 0; outRow < height; ++outRow) {
        // Output rows run from the top; the taps count from the bottom like the texture.
        const Tap& tap = _rows[static_cast<size_t>(height - 1 - outRow)];
        const float* weights = _weights.data() + tap.weightIndex;
        // A tap's rows are adjacent and no more than the ring holds, so none pushes out another.
        for (int k = 0; k < tap.count; ++k) _tapRows[static_cast<size_t>(k)] = horizontalRow(tap.first + k);
        Pixel* target = out.data() + static_cast<size_t>(outRow) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < tap.count; ++k) {
                const float* pixel = _tapRows[static_cast<size_t>(k)] + static_cast<size_t>(x) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += pixel[c] * weights[k];
            }
            // A fully transparent result has no colour to recover, and dividing by its alpha would
            // be a division by zero.
            if (!(sum[3] > 0.0f)) {
                Store(target[x], 0, 0, 0, 0);
                continue;
            }
            // Averaging opaque red with a transparent pixel gives sums of 127.5 for red and alpha;
            // this factor of 2 restores red to 255 while alpha stays at 128.
            const float unpremultiply = 255.0f / sum[3];
            Store(target[x], ToByte(sum[0] * unpremultiply), ToByte(sum[1] * unpremultiply),
                  ToByte(sum[2] * unpremultiply), ToByte(sum[3]));
        }
    }
    return true;
}

// The limit applies to each of the two buffers separately. Swapping with an empty vector gives the
// memory back, which clear() would not do; the next call simply allocates again.
void Resample::ReleaseScratch(std::size_t keepBytes) {
    for (std::vector<float>* buffer : {&_premultiplied, &_horizontal}) {
        if (buffer->capacity() * sizeof(float) > keepBytes) std::vector<float>().swap(*buffer);
    }
}

// Counts reserved capacity, not current size, and only the two buffers that ReleaseScratch can
// free.
std::size_t Resample::ScratchBytes() const {
    return (_premultiplied.capacity() + _horizontal.capacity()) * sizeof(float);
}

}  // namespace Engine
