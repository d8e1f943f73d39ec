// What the frame benches share: a measurement's share of the 120 fps frame, the floor every drawn frame
// pays (a clear and one full-screen texture copy) against which their other rows read, and the rounded
// placeholder sprite their screens are built from.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/SdlDrawContext.h"

namespace Bench {

// Turns wall time summed over a benchmark loop into two per-frame counters, and supplies a
// baseline loop and a sprite builder. ClearAndOneFullScreenCopy shows the order: prepare
// everything, time each pass with steady_clock, add the seconds up, then hand the total to
// ReportShare once the loop has ended. The budget comes to about 8.33 ms, so a 2 ms frame reads as
// 24 %.
inline constexpr double kFrameBudgetMs = 1000.0 / 120.0;

inline void ReportShare(benchmark::State& state, double totalSeconds) {
    const double perFrameMs = totalSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = perFrameMs;
    state.counters["budget_%"] = perFrameMs / kFrameBudgetMs * 100.0;
}

// A white square with anti-aliased rounded corners, sliced at the radius.
inline std::shared_ptr<Engine::Sprite> RoundedSprite(int size, int radius) {
    auto texture = std::make_shared<Engine::Texture2D>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Clamps the pixel's centre to the inner rectangle that the corner circles are centred
            // on. Along a straight edge only one axis moves, so the distance stays under the
            // radius and the pixel is opaque. The radius may be at most half the size, or the
            // clamp's bounds would cross.
            const float cx = std::clamp(x + 0.5f, float(radius), float(size - radius));
            const float cy = std::clamp(y + 0.5f, float(radius), float(size - radius));
            const float distance = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // A one-pixel ramp across the arc: distance radius - 0.5 gives 1, radius gives 0.5,
            // radius + 0.5 gives 0.
            const float coverage = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
            texture->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(coverage * 255)});
        }
    }
    const float r = static_cast<float>(radius);
    return std::make_shared<Engine::Sprite>("rounded", texture, Engine::Rect{0, 0, float(size), float(size)},
                                            Engine::Vector4{r, r, r, r}, 300.0f);
}

inline void ClearAndOneFullScreenCopy(benchmark::State& state, int width, int height) {
    Engine::HeadlessSurface surface(width, height);
    Engine::SdlDrawContext context(surface.SdlRenderer());
    Engine::Texture2D picture(width, height);
    std::vector<Engine::Color32> pixels(static_cast<std::size_t>(width) * height,
                                        Engine::Color32{40, 20, 80, 255});
    picture.SetPixels32(pixels);
    SDL_Renderer* sdl = surface.SdlRenderer();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        context.BeginPass(width, height, true);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        context.DrawTexture(picture, {0, 0, w, h}, {0, 0, w, h}, Engine::Color::White());
        context.EndPass();
        // SDL may batch draw calls, so the flush must come before the clock is read, or the time
        // would cover little more than queueing them.
        SDL_RenderFlush(sdl);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportShare(state, seconds);
}

}  // namespace Bench
