// One frame of a game-like screen of about 500 UI elements (60 list rows of images, two texts and a
// button in a scroll view laid out by a vertical group and a size fitter, a header, a 4 x 4 tile grid and a
// toast card) on a 375 x 667 canvas matching width at 540 x 960: (a) the layout phase with text unchanged
// plus the raycast and dispatch of a pointer move and of a tap, and (b) the software render with warm
// caches on a surface that keeps its frame: a frame with nothing changed, a frame in which only the toast
// moves, and a full redraw of every rect, against the floor of a surface clear plus one full-screen copy.
// Each reports its share of the 8.33 ms frame of 120 fps; the first frame (text rasterised) is reported
// without a target. `--check` builds the screen and runs one frame of each kind without timing, checking
// that redrawing only what changed gives the pixels of a full redraw.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameShare.h"
#include "bench/TargetRows.h"
#include "bench/UiFrameScreen.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Font.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlDrawContext.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/Action.h"

namespace {

using namespace Engine;

#if defined(__OPTIMIZE__) && defined(NDEBUG)
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

constexpr int kWidth = Bench::UiScreen::kScreenWidth;
constexpr int kHeight = Bench::UiScreen::kScreenHeight;

using Bench::ReportShare;
using Bench::UiScreen::BuildScreen;
using Bench::UiScreen::Screenful;

// The layout phase, then three frames of pointer handling on one row's button: the mouse moves onto it
// (leaving the other row's button) and taps it.
void LayoutAndEventsFrame(const Screenful& screen, int iteration) {
    World::RunLayout();
    const Vector2 target = iteration % 2 == 0 ? screen.firstButton : screen.secondButton;
    EventSystem* system = EventSystem::Current();
    const auto frame = [system](const InputEvent& event) {
        Input::QueueEvent(event);
        Input::BeginFrame();
        system->Process();
    };
    frame(InputEvent::MouseMove(target));
    frame(InputEvent::MouseDown(PointerButton::Left, target));
    frame(InputEvent::MouseUp(PointerButton::Left, target));
}

bool InitializeFonts() {
    std::string error;
    if (Font::Initialize(error)) return true;
    std::fprintf(stderr, "ui_frame_bench: no UI fonts: %s\n", error.c_str());
    return false;
}

void LayoutAndEvents(benchmark::State& state) {
    const Screenful screen = BuildScreen();
    Input::Reset();
    LayoutAndEventsFrame(screen, 1);
    int iteration = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LayoutAndEventsFrame(screen, iteration++);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["elements"] = screen.elements;
    ReportShare(state, seconds);
    Input::Reset();
    World::Reset();
}
BENCHMARK(LayoutAndEvents)->Unit(benchmark::kMicrosecond);

// Where the toast is in frame `iteration`: sliding to and fro across a few canvas units, as it does
// while it comes in.
Vector2 ToastPosition(int iteration) {
    const int step = iteration % 16;
    return Vector2{static_cast<float>(step < 8 ? step : 16 - step) * 3.0f, -90.0f};
}

// How each timed render frame differs from the one before.
enum class RenderKind { Unchanged, ToastMoving, FullRedraw };

void RenderFrameOf(RenderKind kind, const Screenful& screen, HeadlessSurface& surface, int iteration) {
    if (kind == RenderKind::ToastMoving) screen.toast->SetAnchoredPosition(ToastPosition(iteration));
    if (kind == RenderKind::FullRedraw) surface.Renderer().RedrawAll();
    surface.Draw();
    SDL_RenderFlush(surface.SdlRenderer());
}

void Render(benchmark::State& state, RenderKind kind) {
    const Screenful screen = BuildScreen();
    HeadlessSurface surface(kWidth, kHeight);
    // The first frames rasterise the text and resample sprites; the bench measures the frames after them.
    surface.Draw();
    SDL_RenderFlush(surface.SdlRenderer());
    for (int i = 0; i < 3; ++i) RenderFrameOf(kind, screen, surface, i);
    int iteration = 3;
    double seconds = 0.0;
    long long dirtyPixels = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RenderFrameOf(kind, screen, surface, iteration++);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        dirtyPixels += surface.Renderer().LastFrameStats().dirtyPixels;
    }
    const Renderer::Stats stats = surface.Renderer().LastFrameStats();
    state.counters["elements"] = screen.elements;
    state.counters["drawn"] = stats.graphicsDrawn;
    state.counters["dirty_%"] = state.iterations() > 0
                                    ? 100.0 * static_cast<double>(dirtyPixels) /
                                          (static_cast<double>(state.iterations()) * kWidth * kHeight)
                                    : 0.0;
    ReportShare(state, seconds);
    World::Reset();
}

void RenderUnchanged(benchmark::State& state) { Render(state, RenderKind::Unchanged); }
BENCHMARK(RenderUnchanged)->Unit(benchmark::kMicrosecond);

void RenderToastMoving(benchmark::State& state) { Render(state, RenderKind::ToastMoving); }
BENCHMARK(RenderToastMoving)->Unit(benchmark::kMicrosecond);

void RenderFullRedraw(benchmark::State& state) { Render(state, RenderKind::FullRedraw); }
BENCHMARK(RenderFullRedraw)->Unit(benchmark::kMillisecond);

// A fresh screen each time, so every line of text is laid out and rasterised in the timed frame (the
// font's glyph caches stay warm).
void RenderFirstFrame(benchmark::State& state) {
    double seconds = 0.0;
    for (auto _ : state) {
        BuildScreen();
        HeadlessSurface surface(kWidth, kHeight);
        const auto start = std::chrono::steady_clock::now();
        surface.Draw();
        SDL_RenderFlush(surface.SdlRenderer());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportShare(state, seconds);
    World::Reset();
}
BENCHMARK(RenderFirstFrame)->Unit(benchmark::kMillisecond);

void ClearAndOneFullScreenCopy(benchmark::State& state) {
    Bench::ClearAndOneFullScreenCopy(state, kWidth, kHeight);
}
BENCHMARK(ClearAndOneFullScreenCopy)->Unit(benchmark::kMillisecond);

// The usual console output, then each measurement's share of the frame against its target.
class ShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const auto share = run.counters.find("budget_%");
            if (share != run.counters.end()) _shares[run.run_name.function_name] = share->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\nShares of the 8.33 ms frame of 120 fps:\n");
        if (!kOptimised)
            std::fprintf(out, "WARNING: built without optimisation; these figures mean nothing.\n");
        Bench::PrintTargetRows(out, _shares,
                               {
                                   {"LayoutAndEvents", "layout + pointer move + tap", 1.5},
                                   {"RenderUnchanged", "warm frame, nothing changed", 2.0},
                                   {"RenderToastMoving", "warm frame, only the toast moving", 10.0},
                                   {"RenderFullRedraw", "full redraw (every rect dirty)", 25.0},
                                   {"ClearAndOneFullScreenCopy", "floor: clear + full-screen copy"},
                                   {"RenderFirstFrame", "first frame, text rasterised"},
                               },
                               {"%"});
    }

private:
    std::map<std::string, double> _shares;
};

// Frames of each render kind on `surface` (its first frame drawn), each compared with the same frame drawn
// whole on a second surface; an unchanged frame must draw nothing, a moving toast only part of the screen.
int CheckDirtyRender(const Screenful& screen, HeadlessSurface& surface) {
    int failures = 0;
    HeadlessSurface whole(kWidth, kHeight);
    whole.Renderer().SetKeepsFrame(false);
    whole.Draw();
    struct Step {
        RenderKind kind;
        const char* name;
    };
    const Step steps[] = {
        {RenderKind::Unchanged, "nothing changed"}, {RenderKind::ToastMoving, "toast moving"},
        {RenderKind::ToastMoving, "toast moving"},  {RenderKind::Unchanged, "nothing changed"},
        {RenderKind::FullRedraw, "full redraw"},    {RenderKind::ToastMoving, "toast moving"}};
    int iteration = 1;
    for (const Step& step : steps) {
        RenderFrameOf(step.kind, screen, surface, iteration++);
        whole.Draw();
        const Renderer::Stats stats = surface.Renderer().LastFrameStats();
        const bool same = surface.ReadPixels()->GetPixels32() == whole.ReadPixels()->GetPixels32();
        const long long screenPixels = static_cast<long long>(kWidth) * kHeight;
        bool drewRight = true;
        if (step.kind == RenderKind::Unchanged) drewRight = stats.dirtyPixels == 0 && !stats.fullRedraw;
        if (step.kind == RenderKind::ToastMoving)
            drewRight = !stats.fullRedraw && stats.dirtyPixels > 0 && stats.dirtyPixels < screenPixels / 4;
        if (step.kind == RenderKind::FullRedraw) drewRight = stats.fullRedraw;
        std::printf("%-16s %s, %lld pixels redrawn%s\n", step.name,
                    same ? "equals a full redraw" : "DIFFERS FROM A FULL REDRAW", stats.dirtyPixels,
                    drewRight ? "" : " (NOT WHAT THIS FRAME SHOULD REDRAW)");
        if (!same) ++failures;
        if (!drewRight) ++failures;
    }
    return failures;
}

// Builds the screen and runs one frame of each measured kind, checking that the tap reached its button,
// that the render drew the screen and that the kept frame's partial redraws equal full ones.
int Check() {
    if (!InitializeFonts()) return 1;
    int failures = 0;
    const Screenful screen = BuildScreen();
    std::printf("elements %d\n", screen.elements);
    if (screen.elements < 450) {
        std::printf("too few elements\n");
        ++failures;
    }
    Input::Reset();
    const int before = *screen.clicks;
    LayoutAndEventsFrame(screen, 0);
    const bool clicked = *screen.clicks == before + 1;
    std::printf("tap on a row's button %s\n", clicked ? "clicked it" : "DID NOT CLICK");
    if (!clicked) ++failures;
    {
        HeadlessSurface surface(kWidth, kHeight);
        surface.Draw();
        const Renderer::Stats stats = surface.Renderer().LastFrameStats();
        std::printf("graphics drawn %d\n", stats.graphicsDrawn);
        if (stats.graphicsDrawn <= 0) ++failures;
        failures += CheckDirtyRender(screen, surface);
    }
    Input::Reset();
    World::Reset();
    std::printf("%s\n", failures == 0 ? "The frame runs." : "The frame failed.");
    return failures == 0 ? 0 : 1;
}

// --profile layout|render|toast N: N untimed frames of one kind (render: full redraws; toast: only the
// toast moving), for an instruction profiler (valgrind --tool=callgrind
// --toggle-collect='*LayoutAndEventsFrame*' or '*HeadlessSurface::Draw*').
int Profile(const char* kind, int frames) {
    if (!InitializeFonts()) return 1;
    const Screenful screen = BuildScreen();
    Input::Reset();
    if (std::strcmp(kind, "layout") == 0) {
        for (int i = 0; i < frames; ++i) LayoutAndEventsFrame(screen, i);
    } else if (std::strcmp(kind, "render") == 0 || std::strcmp(kind, "toast") == 0) {
        const RenderKind render = kind[0] == 'r' ? RenderKind::FullRedraw : RenderKind::ToastMoving;
        HeadlessSurface surface(kWidth, kHeight);
        for (int i = 0; i < frames; ++i) RenderFrameOf(render, screen, surface, i);
    } else {
        std::fprintf(stderr, "ui_frame_bench: --profile takes layout, render or toast\n");
        return 2;
    }
    Input::Reset();
    World::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) return Check();
        if (std::strcmp(argv[i], "--profile") == 0 && i + 1 < argc) {
            int frames = 100;
            if (i + 2 < argc) {
                const char* text = argv[i + 2];
                const auto [end, error] = std::from_chars(text, text + std::strlen(text), frames);
                if (error != std::errc{} || *end != '\0' || frames < 1) {
                    std::fprintf(stderr, "ui_frame_bench: --profile wants a positive frame count\n");
                    return 2;
                }
            }
            return Profile(argv[i + 1], frames);
        }
    }
    if (!kOptimised) std::fprintf(stderr, "WARNING: ui_frame_bench was built without optimisation.\n");
    if (!InitializeFonts()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
