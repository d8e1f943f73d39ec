#include "engine/render/Resample.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr int kMaxSide = 16384;

std::uint8_t ToByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<std::uint8_t>(value + 0.5f);
}

}  // namespace

// One output pixel's sources along an axis: a run of adjacent pixels with normalised weights. Taps that
// would fall outside the area are folded onto its edge pixel.
void Resample::Weights(float start, float length, int limitLow, int limitHigh, int size,
                       std::vector<Tap>& taps) {
    taps.resize(static_cast<size_t>(size));
    const float step = length / static_cast<float>(size);
    const float radius = std::max(1.0f, step);
    for (int i = 0; i < size; ++i) {
        const float centre = start + (static_cast<float>(i) + 0.5f) * step;
        const int low = std::clamp(static_cast<int>(std::ceil(centre - radius - 0.5f)), limitLow, limitHigh);
        const int high =
            std::clamp(static_cast<int>(std::floor(centre + radius - 0.5f)), limitLow, limitHigh);
        Tap& tap = taps[static_cast<size_t>(i)];
        tap.first = low;
        tap.count = high - low + 1;
        tap.weightIndex = static_cast<int>(_weights.size());
        _weights.resize(_weights.size() + static_cast<size_t>(tap.count), 0.0f);
        float* weights = _weights.data() + tap.weightIndex;
        float sum = 0.0f;
        const int reachLow = static_cast<int>(std::ceil(centre - radius - 0.5f));
        const int reachHigh = static_cast<int>(std::floor(centre + radius - 0.5f));
        for (int j = reachLow; j <= reachHigh; ++j) {
            const float weight = 1.0f - std::fabs(static_cast<float>(j) + 0.5f - centre) / radius;
            if (weight <= 0.0f) continue;
            weights[std::clamp(j, limitLow, limitHigh) - low] += weight;
            sum += weight;
        }
        if (sum > 0.0f) {
            for (int k = 0; k < tap.count; ++k) weights[k] /= sum;
        } else {
            weights[std::clamp(static_cast<int>(std::floor(centre)), limitLow, limitHigh) - low] = 1.0f;
        }
    }
}

bool Resample::Linear(const Texture2D& texture, const Engine::Rect& source, int width, int height,
                      std::vector<Color32>& out) {
    out.clear();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
    if (!std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.width) ||
        !std::isfinite(source.height)) {
        return false;
    }
    const float x0 = std::max(0.0f, std::min(source.XMin(), source.XMax()));
    const float x1 = std::min(static_cast<float>(texture.Width()), std::max(source.XMin(), source.XMax()));
    const float y0 = std::max(0.0f, std::min(source.YMin(), source.YMax()));
    const float y1 = std::min(static_cast<float>(texture.Height()), std::max(source.YMin(), source.YMax()));
    if (!(x1 > x0) || !(y1 > y0)) return false;
    const int left = static_cast<int>(std::floor(x0));
    const int right = std::max(left, static_cast<int>(std::ceil(x1)) - 1);
    const int bottom = static_cast<int>(std::floor(y0));
    const int top = std::max(bottom, static_cast<int>(std::ceil(y1)) - 1);

    _weights.clear();
    Weights(x0, x1 - x0, left, right, width, _columns);
    Weights(y0, y1 - y0, bottom, top, height, _rows);

    const int regionWidth = right - left + 1;
    const int regionHeight = top - bottom + 1;
    const std::vector<Color32>& pixels = texture.GetPixels32();
    _premultiplied.resize(static_cast<size_t>(regionWidth) * static_cast<size_t>(regionHeight) * 4);
    for (int y = 0; y < regionHeight; ++y) {
        const Color32* row =
            pixels.data() + static_cast<size_t>(bottom + y) * static_cast<size_t>(texture.Width());
        float* target = _premultiplied.data() + static_cast<size_t>(y) * static_cast<size_t>(regionWidth) * 4;
        for (int x = 0; x < regionWidth; ++x) {
            const Color32 pixel = row[left + x];
            const float alpha = static_cast<float>(pixel.a) / 255.0f;
            target[x * 4 + 0] = static_cast<float>(pixel.r) * alpha;
            target[x * 4 + 1] = static_cast<float>(pixel.g) * alpha;
            target[x * 4 + 2] = static_cast<float>(pixel.b) * alpha;
            target[x * 4 + 3] = static_cast<float>(pixel.a);
        }
    }

    _horizontal.resize(static_cast<size_t>(width) * static_cast<size_t>(regionHeight) * 4);
    for (int y = 0; y < regionHeight; ++y) {
        const float* row =
            _premultiplied.data() + static_cast<size_t>(y) * static_cast<size_t>(regionWidth) * 4;
        float* target = _horizontal.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            const Tap& tap = _columns[static_cast<size_t>(x)];
            const float* weights = _weights.data() + tap.weightIndex;
            float sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < tap.count; ++k) {
                const float* pixel = row + static_cast<size_t>(tap.first - left + k) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += pixel[c] * weights[k];
            }
            for (int c = 0; c < 4; ++c) target[x * 4 + c] = sum[c];
        }
    }

    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int outRow = 0; outRow < height; ++outRow) {
        // Output rows run from the top; the taps count from the bottom like the texture.
        const Tap& tap = _rows[static_cast<size_t>(height - 1 - outRow)];
        const float* weights = _weights.data() + tap.weightIndex;
        Color32* target = out.data() + static_cast<size_t>(outRow) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < tap.count; ++k) {
                const float* pixel = _horizontal.data() + (static_cast<size_t>(tap.first - bottom + k) *
                                                               static_cast<size_t>(width) +
                                                           static_cast<size_t>(x)) *
                                                              4;
                for (int c = 0; c < 4; ++c) sum[c] += pixel[c] * weights[k];
            }
            if (!(sum[3] > 0.0f)) {
                target[x] = Color32{0, 0, 0, 0};
                continue;
            }
            const float unpremultiply = 255.0f / sum[3];
            target[x] = Color32{ToByte(sum[0] * unpremultiply), ToByte(sum[1] * unpremultiply),
                                ToByte(sum[2] * unpremultiply), ToByte(sum[3])};
        }
    }
    return true;
}

void Resample::ReleaseScratch(std::size_t keepBytes) {
    for (std::vector<float>* buffer : {&_premultiplied, &_horizontal}) {
        if (buffer->capacity() * sizeof(float) > keepBytes) std::vector<float>().swap(*buffer);
    }
}

std::size_t Resample::ScratchBytes() const {
    return (_premultiplied.capacity() + _horizontal.capacity()) * sizeof(float);
}

}  // namespace Engine
