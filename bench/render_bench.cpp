// The software render of a UI of about 500 elements at 540 x 960 with warm caches (a background, a
// header card, a 4 x 4 tile grid, a masked list of 60 rows, a toast), against the floor of a surface clear
// plus one full-screen copy; each reported as a share of the 8.33 ms frame of 120 fps. Text lines are
// stood in for by textures of their device-pixel size, as the text widget draws them. The warm UI is drawn
// whole each frame, by the renderer's own blitters (at each SIMD level) and through SDL's blitter alone.
// `--check` draws the screen once each way, untimed, and checks the pixels.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/FrameShare.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/render/Blit.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlDrawContext.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"

namespace {

using namespace Engine;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

using Bench::ReportShare;
using Bench::RoundedSprite;

// A line of text as the text widget would hand it over: glyph-like strokes on transparency.
std::shared_ptr<Sprite> TextLine(int width, int height) {
    auto texture = std::make_shared<Texture2D>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool ink = (x / 3) % 3 != 0 && y > height / 5 && y < height * 4 / 5;
            texture->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(ink ? 230 : 0)});
        }
    }
    return std::make_shared<Sprite>("line", texture, Engine::Rect{0, 0, float(width), float(height)},
                                    Vector4{}, 144.0f);
}

std::shared_ptr<Sprite> Gradient() {
    auto texture = std::make_shared<Texture2D>(9, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 9; ++x) {
            texture->SetPixel(
                x, y,
                {static_cast<std::uint8_t>(30 + y * 2), 15, static_cast<std::uint8_t>(69 + y * 4), 255});
        }
    }
    return std::make_shared<Sprite>("gradient", texture, Engine::Rect{0, 0, 9, 16});
}

Ref<RectTransform> Node(Transform& parent, Vector2 position, Vector2 size) {
    Ref<RectTransform> rect = GameObject::Create("node", &parent)->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

Ref<Image> Picture(Transform& parent, Vector2 position, Vector2 size, const std::shared_ptr<Sprite>& sprite,
                   Engine::Color color, ImageType type = ImageType::Simple) {
    Ref<Image> image = Node(parent, position, size)->GetGameObject().AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    image->SetType(type);
    return image;
}

// Builds the screen in canvas units of a 375-wide canvas; returns the number of graphics.
int BuildScreen() {
    World::Reset();
    Screen::SetResolution(kWidth, kHeight);
    SceneManager::RegisterScene("Bench", {});
    SceneManager::ActivateUnloaded(0);
    GameObject::Create("camera")->AddComponent<Camera>();
    Ref<GameObject> root = GameObject::Create("canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    Ref<CanvasScaler> scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({375, 667});
    Transform& canvas = root->GetTransform();

    const auto card = RoundedSprite(96, 36);
    const auto pill = RoundedSprite(72, 36);
    const auto circle = RoundedSprite(60, 30);
    const auto title = TextLine(200, 34);
    const auto body = TextLine(150, 22);
    const auto letter = TextLine(30, 43);
    int graphics = 0;
    Picture(canvas, {0, 0}, {375, 667}, Gradient(), Engine::Color::White());
    ++graphics;
    // Header card with two lines.
    Picture(canvas, {10, 587}, {355, 70}, card, Engine::Color::White(), ImageType::Sliced);
    Picture(canvas, {25, 620}, {200 / 1.44f, 34 / 1.44f}, title, {0.14f, 0.08f, 0.28f, 1});
    Picture(canvas, {25, 597}, {150 / 1.44f, 22 / 1.44f}, body, {0.14f, 0.08f, 0.28f, 1});
    graphics += 3;
    // A 4 x 4 board of tiles with letters.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const Vector2 at{47.5f + column * 72.0f, 300.0f + row * 72.0f};
            Picture(canvas, at, {64, 64}, card, {1, 0.78f, 0.24f, 1}, ImageType::Sliced);
            Picture(canvas, {at.x + 22, at.y + 17}, {30 / 1.44f, 43 / 1.44f}, letter,
                    {0.14f, 0.08f, 0.28f, 1});
            graphics += 2;
        }
    }
    // A masked list of 60 rows, a quarter of them in view.
    Ref<RectTransform> viewport = Node(canvas, {10, 40}, {355, 250});
    viewport->GetGameObject().AddComponent<RectMask>();
    Ref<RectTransform> content = Node(*viewport, {0, 250 - 60 * 64}, {355, 60 * 64});
    for (int i = 0; i < 60; ++i) {
        Ref<RectTransform> row = Node(*content, {0, i * 64.0f}, {355, 60});
        Picture(*row, {0, 0}, {355, 60}, card, Engine::Color::White(), ImageType::Sliced);
        Picture(*row, {10, 10}, {40, 40}, circle, {0.48f, 0.3f, 1, 1}, ImageType::Sliced);
        Picture(*row, {60, 30}, {150 / 1.44f, 22 / 1.44f}, body, {0.14f, 0.08f, 0.28f, 1});
        Picture(*row, {60, 10}, {150 / 1.44f, 22 / 1.44f}, body, {0.4f, 0.4f, 0.5f, 1});
        Picture(*row, {255, 12}, {90, 36}, pill, {0.48f, 0.3f, 1, 1}, ImageType::Sliced);
        Picture(*row, {270, 20}, {150 / 1.44f / 2, 22 / 1.44f}, body, Engine::Color::White());
        graphics += 6;
    }
    // A toast card.
    Picture(canvas, {40, 500}, {295, 70}, card, Engine::Color::White(), ImageType::Sliced);
    Picture(canvas, {50, 510}, {50, 50}, circle, {0.24f, 0.55f, 1, 1}, ImageType::Sliced);
    Picture(canvas, {110, 535}, {200 / 1.44f, 34 / 1.44f}, title, {0.14f, 0.08f, 0.28f, 1});
    Picture(canvas, {110, 515}, {150 / 1.44f, 22 / 1.44f}, body, {0.14f, 0.08f, 0.28f, 1});
    graphics += 4;
    return graphics;
}

// How a warm frame is drawn: by the blitters at a level, or by SDL's blitter alone.
enum class Drawer { Scalar, Sse2, Avx2, Sdl };

// A surface drawing every frame whole (no kept frame), by `drawer`.
void Prepare(HeadlessSurface& surface, Drawer drawer) {
    surface.Renderer().SetKeepsFrame(false);
    if (drawer == Drawer::Sdl) {
        surface.Renderer().SetTargetSurface(nullptr);
    } else {
        Blit::Use(static_cast<Blit::Level>(static_cast<int>(drawer)));
    }
}

void WarmUi(benchmark::State& state, Drawer drawer) {
    const int graphics = BuildScreen();
    HeadlessSurface surface(kWidth, kHeight);
    const Blit::Level before = Blit::Active();
    Prepare(surface, drawer);
    // The first frame resamples what is drawn at other sizes; the bench measures the frames after it.
    surface.Draw();
    SDL_RenderFlush(surface.SdlRenderer());
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        surface.Draw();
        SDL_RenderFlush(surface.SdlRenderer());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const Renderer::Stats stats = surface.Renderer().LastFrameStats();
    state.counters["graphics"] = graphics;
    state.counters["drawn"] = stats.graphicsDrawn;
    state.counters["resamples"] = stats.resamples;
    state.counters["scaled"] = stats.scaledCopies;
    ReportShare(state, seconds);
    Blit::Use(before);
    World::Reset();
}

// The best level this CPU has.
void RenderWarmUi(benchmark::State& state) {
    WarmUi(state, static_cast<Drawer>(static_cast<int>(Blit::Supported())));
}
BENCHMARK(RenderWarmUi)->Unit(benchmark::kMillisecond);

void RenderWarmUiScalar(benchmark::State& state) { WarmUi(state, Drawer::Scalar); }
BENCHMARK(RenderWarmUiScalar)->Unit(benchmark::kMillisecond);

void RenderWarmUiSse2(benchmark::State& state) {
    if (Blit::Supported() < Blit::Level::Sse2) return state.SkipWithError("no SSE2 on this CPU");
    WarmUi(state, Drawer::Sse2);
}
BENCHMARK(RenderWarmUiSse2)->Unit(benchmark::kMillisecond);

void RenderWarmUiAvx2(benchmark::State& state) {
    if (Blit::Supported() < Blit::Level::Avx2) return state.SkipWithError("no AVX2 on this CPU");
    WarmUi(state, Drawer::Avx2);
}
BENCHMARK(RenderWarmUiAvx2)->Unit(benchmark::kMillisecond);

// SDL's software blitter for every draw, as before the renderer had its own.
void RenderWarmUiThroughSdl(benchmark::State& state) { WarmUi(state, Drawer::Sdl); }
BENCHMARK(RenderWarmUiThroughSdl)->Unit(benchmark::kMillisecond);

void RenderFirstFrame(benchmark::State& state) {
    BuildScreen();
    for (auto _ : state) {
        HeadlessSurface surface(kWidth, kHeight);
        surface.Draw();
        SDL_RenderFlush(surface.SdlRenderer());
    }
    World::Reset();
}
BENCHMARK(RenderFirstFrame)->Unit(benchmark::kMillisecond);

void ClearAndOneFullScreenCopy(benchmark::State& state) {
    Bench::ClearAndOneFullScreenCopy(state, kWidth, kHeight);
}
BENCHMARK(ClearAndOneFullScreenCopy)->Unit(benchmark::kMillisecond);

// Draws the screen's second (warm) frame by the blitters at every level and through SDL alone: each must
// draw every graphic in view, agree with SDL's within one step per channel, and show a tile's tint where a
// tile lies.
int Check() {
    int failures = 0;
    const int graphics = BuildScreen();
    std::shared_ptr<Texture2D> bySdl;
    for (Drawer drawer : {Drawer::Sdl, Drawer::Scalar, Drawer::Sse2, Drawer::Avx2}) {
        if (drawer != Drawer::Sdl && static_cast<int>(drawer) > static_cast<int>(Blit::Supported())) continue;
        const char* name =
            drawer == Drawer::Sdl ? "SDL" : Blit::Name(static_cast<Blit::Level>(static_cast<int>(drawer)));
        HeadlessSurface surface(kWidth, kHeight);
        const Blit::Level before = Blit::Active();
        Prepare(surface, drawer);
        surface.Draw();
        surface.Draw();
        const Renderer::Stats stats = surface.Renderer().LastFrameStats();
        std::shared_ptr<Texture2D> frame = surface.ReadPixels();
        Blit::Use(before);
        // Everything outside the list (40 graphics) and the 4 of its 60 rows of 6 that its mask shows, each
        // copied 1:1 (the warm frame resamples nothing and scales nothing).
        const bool drewAll =
            stats.graphicsDrawn == 40 + 4 * 6 && stats.scaledCopies == 0 && stats.resamples == 0;
        // A tile's lower middle, below its letter: the card's opaque centre tinted (1, 0.78, 0.24).
        const Color32 tile = frame->GetPixel(114, 443);
        const bool tinted = tile.r == 255 && tile.g == 199 && tile.b == 61 && tile.a == 255;
        int worst = 0;
        if (bySdl) {
            const std::vector<Color32>& a = frame->GetPixels32();
            const std::vector<Color32>& b = bySdl->GetPixels32();
            for (std::size_t i = 0; i < a.size(); ++i) {
                worst = std::max({worst, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g),
                                  std::abs(a[i].b - b[i].b), std::abs(a[i].a - b[i].a)});
            }
        } else {
            bySdl = frame;
        }
        std::printf("%-6s drew %d of %d graphics%s, tile pixel %d,%d,%d,%d%s, largest step from SDL's %d%s\n",
                    name, stats.graphicsDrawn, graphics,
                    drewAll ? "" : " (NOT THE SCREEN IN VIEW, OR NOT 1:1)", tile.r, tile.g, tile.b, tile.a,
                    tinted ? "" : " (NOT THE TILE'S TINT)", worst, worst <= 1 ? "" : " (TOO FAR)");
        if (!drewAll || !tinted || worst > 1) ++failures;
    }
    World::Reset();
    std::printf("%s\n", failures == 0 ? "The frames draw." : "The frames failed.");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
