// What the frame benches share: a measurement's share of the 120 fps frame, and the floor every drawn
// frame pays (a clear and one full-screen texture copy), against which their other rows read.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <vector>

#include "engine/Texture2D.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/SdlDrawContext.h"

namespace Bench {

inline constexpr double kFrameBudgetMs = 1000.0 / 120.0;

inline void ReportShare(benchmark::State& state, double totalSeconds) {
    const double perFrameMs = totalSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = perFrameMs;
    state.counters["budget_%"] = perFrameMs / kFrameBudgetMs * 100.0;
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
        SDL_RenderFlush(sdl);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportShare(state, seconds);
}

}  // namespace Bench
