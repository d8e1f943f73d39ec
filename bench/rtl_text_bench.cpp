// A frame of the UI frame bench's screen (bench/UiFrameScreen.h) with 20 right-to-left text components on
// it, their text unchanged, against the same frame of the screen alone: the frame fix's change check must
// keep it within 1.1 times. The canvas alone carries the same 20 texts with their components disabled, so
// the ratio is what the components cost and not what drawing 20 more paragraphs costs; the frames
// alternate, and the bare screen's frame is shown for reference. A frame here is the host's:
// Start, Update, routines, tweens, LateUpdate, the layout phase and the software render at 540 x 960. Also
// reported, without a target: the full fix of one component (shaping, one forced canvas update per source
// line, rebuilding its display lines), what every frame would cost without the check. `--check` builds the
// scene and runs one frame of each kind untimed.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "bench/FrameShare.h"
#include "bench/UiFrameScreen.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Font.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/ArabicFixer.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/tween/TweenManager.h"
#include "game/rtl/ArabicTextBase.h"
#include "game/rtl/ArabicTextOrvel.h"

namespace {

using namespace Engine;
using Bench::UiScreen::BuildScreen;
using Bench::UiScreen::Screenful;

#if defined(__OPTIMIZE__) && defined(NDEBUG)
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

constexpr int kWidth = Bench::UiScreen::kScreenWidth;
constexpr int kHeight = Bench::UiScreen::kScreenHeight;
constexpr int kComponents = 20;
constexpr double kRatioTarget = 1.1;

// Sentences that wrap into two or three lines at the components' width.
const char* const kSentences[] = {
    "مرحبا بكم في لعبة الكلمات ابحث عن الكلمات قبل أن ينتهي الوقت",
    "שלום לכולם מצאו כמה שיותר מילים על הלוח לפני שהזמן נגמר",
    "اجمع النقاط مع أصدقائك كل يوم (عشرون كلمة في 90 ثانية)",
    "שחקו עם חברים בכל יום ועלו בטבלת המובילים",
};

// Twenty components in two columns over the list, 170 canvas units wide.
std::vector<Ref<ArabicTextOrvel>> AddComponents(const Screenful& screen) {
    std::vector<Ref<ArabicTextOrvel>> components;
    for (int i = 0; i < kComponents; ++i) {
        Ref<RectTransform> rect = Bench::UiScreen::TopLeft(
            *screen.canvas, "Rtl", {i % 2 == 0 ? 10.0f : 195.0f, -80.0f - (i / 2) * 50.0f}, {170, 48});
        Ref<Text> text = rect->GetGameObject().AddComponent<Text>();
        text->SetFontSize(12);
        text->SetColor(Bench::UiScreen::kInk);
        text->SetAlignment(TextAnchor::UpperRight);
        text->SetRaycastTarget(false);
        Ref<ArabicTextOrvel> component = rect->GetGameObject().AddComponent<ArabicTextOrvel>();
        component->Text = kSentences[i % 4];
        components.push_back(component);
    }
    return components;
}

// One frame as the headless host runs it, drawn into `surface`.
void HostFrame(HeadlessSurface& surface) {
    Time::BeginFrame(1.0f / 120.0f);
    World::BeginFrame();
    World::RunStart();
    World::RunUpdate();
    RoutineScheduler::Instance().Tick();
    TweenManager::Step();
    World::RunLateUpdate();
    World::RunLayout();
    surface.Draw();
    SDL_RenderFlush(surface.SdlRenderer());
    World::EndFrame();
}

void BareScreen(benchmark::State& state) {
    BuildScreen();
    HeadlessSurface surface(kWidth, kHeight);
    for (int i = 0; i < 3; ++i) HostFrame(surface);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        HostFrame(surface);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Bench::ReportShare(state, seconds);
    World::Reset();
    Time::Reset();
}
BENCHMARK(BareScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each iteration runs a frame with the components disabled (their texts stay as fixed: the canvas alone)
// and one with them enabled, timed apart, so drift on a busy machine falls on both alike.
void CanvasAloneAndWithRtl(benchmark::State& state) {
    Screenful screen = BuildScreen();
    const std::vector<Ref<ArabicTextOrvel>> components = AddComponents(screen);
    HeadlessSurface surface(kWidth, kHeight);
    // The first frames fix the components' text, lay it out and rasterise it; the bench times the ones after.
    for (int i = 0; i < 3; ++i) HostFrame(surface);
    const auto setEnabled = [&components](bool enabled) {
        for (const Ref<ArabicTextOrvel>& component : components) component->SetEnabled(enabled);
    };
    double aloneSeconds = 0.0;
    double withSeconds = 0.0;
    for (auto _ : state) {
        setEnabled(false);
        auto start = std::chrono::steady_clock::now();
        HostFrame(surface);
        aloneSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        setEnabled(true);
        start = std::chrono::steady_clock::now();
        HostFrame(surface);
        withSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["alone_ms"] = aloneSeconds * 1000.0 / iterations;
    state.counters["with_ms"] = withSeconds * 1000.0 / iterations;
    World::Reset();
    Time::Reset();
}
BENCHMARK(CanvasAloneAndWithRtl)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void FullFixPerComponent(benchmark::State& state) {
    const Screenful screen = BuildScreen();
    const std::vector<Ref<ArabicTextOrvel>> components = AddComponents(screen);
    HeadlessSurface surface(kWidth, kHeight);
    for (int i = 0; i < 3; ++i) HostFrame(surface);
    int next = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        ArabicTextOrvel& component = *components[static_cast<std::size_t>(next++ % kComponents)];
        const auto start = std::chrono::steady_clock::now();
        component.FixTextForUI();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Bench::ReportShare(state, seconds);
    World::Reset();
    Time::Reset();
}
BENCHMARK(FullFixPerComponent)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The usual console output, then the ratio against its target and the full fix's cost.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            for (const char* counter : {"frame_ms", "alone_ms", "with_ms"}) {
                const auto found = run.counters.find(counter);
                if (found != run.counters.end())
                    _frameMs[run.run_name.function_name + "." + counter] = found->second.value;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\nMedians of five runs:\n");
        if (!kOptimised)
            std::fprintf(out, "WARNING: built without optimisation; these figures mean nothing.\n");
        const auto bare = _frameMs.find("BareScreen.frame_ms");
        const auto alone = _frameMs.find("CanvasAloneAndWithRtl.alone_ms");
        const auto with = _frameMs.find("CanvasAloneAndWithRtl.with_ms");
        const auto fix = _frameMs.find("FullFixPerComponent.frame_ms");
        bool allMet = true;
        bool anyTarget = false;
        if (bare != _frameMs.end())
            std::fprintf(out, "%-48s %8.3f ms\n", "frame of the bare screen (reference)", bare->second);
        if (alone != _frameMs.end())
            std::fprintf(out, "%-48s %8.3f ms\n", "frame of the canvas alone (components disabled)",
                         alone->second);
        if (alone != _frameMs.end() && with != _frameMs.end() && alone->second > 0) {
            anyTarget = true;
            const double ratio = with->second / alone->second;
            const bool met = ratio < kRatioTarget;
            allMet = met;
            std::fprintf(out, "%-48s %8.3f ms\n", "frame with 20 unchanged RTL components", with->second);
            std::fprintf(out, "%-48s %8.3fx   target < %.2fx   %s\n", "ratio with components / alone", ratio,
                         kRatioTarget, met ? "ok" : "MISS");
        }
        if (fix != _frameMs.end()) {
            std::fprintf(out, "%-48s %8.3f ms   (%.1f %% of the 8.33 ms frame; no target)\n",
                         "full fix of one component", fix->second,
                         fix->second / Bench::kFrameBudgetMs * 100.0);
        }
        if (anyTarget) std::fprintf(out, "%s\n", allMet ? "Every target met." : "Some targets missed.");
        std::fflush(out);
    }

private:
    std::map<std::string, double> _frameMs;
};

bool InitializeFonts() {
    std::string error;
    if (Font::Initialize(error)) return true;
    std::fprintf(stderr, "rtl_text_bench: no UI fonts: %s\n", error.c_str());
    return false;
}

// One frame of the screen alone, the components' first frame (their text fixed), an unchanged frame
// (no forced canvas update) and one full fix, each checked.
int Check() {
    if (!InitializeFonts()) return 1;
    int failures = 0;
    const auto expect = [&failures](bool condition, const char* what) {
        std::printf("%s: %s\n", what, condition ? "yes" : "NO");
        if (!condition) ++failures;
    };
    {
        const Screenful screen = BuildScreen();
        HeadlessSurface surface(kWidth, kHeight);
        HostFrame(surface);
        expect(screen.elements > 450, "the screen has its elements");
    }
    const Screenful screen = BuildScreen();
    const std::vector<Ref<ArabicTextOrvel>> components = AddComponents(screen);
    HeadlessSurface surface(kWidth, kHeight);
    HostFrame(surface);
    bool fixed = true;
    bool wrapped = true;
    for (const Ref<ArabicTextOrvel>& component : components) {
        const std::string& shown = component->txt->GetText();
        fixed = fixed && !shown.empty() && shown != component->Text;
        wrapped = wrapped && shown.find('\n') != std::string::npos;
    }
    expect(fixed, "every component shows its fixed text");
    expect(wrapped, "every component's text wraps");
    const std::int64_t before = ArabicTextBase::ForcedCanvasUpdates();
    HostFrame(surface);
    expect(ArabicTextBase::ForcedCanvasUpdates() == before, "an unchanged frame forces no canvas update");
    const std::string shown = components[0]->txt->GetText();
    components[0]->FixTextForUI();
    expect(ArabicTextBase::ForcedCanvasUpdates() == before + 1 && components[0]->txt->GetText() == shown,
           "a full fix forces one update and shows the same text");
    World::Reset();
    Time::Reset();
    std::printf("%s\n", failures == 0 ? "The frames run." : "The frames failed.");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    if (!kOptimised) std::fprintf(stderr, "WARNING: rtl_text_bench was built without optimisation.\n");
    if (!InitializeFonts()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
