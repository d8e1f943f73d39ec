// The UI text's per-frame costs on 120 two-line labels at the reference device's scale (2.88): a warm
// frame (layout current, textures cached), the preferred sizes a layout pass reads, a frame after every
// label's text changed to texts never shown (layout and line textures made, glyphs from the warm glyph
// atlas), the same when the new texts were shown before (layouts and line textures from the shared
// caches), and markup parsing with layout alone; against copying as many bytes as the labels' textures
// hold. Ends with the targets, ok or MISS. `--check` runs no timing: the labels lay out and draw the same
// from the caches as from scratch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/TargetRows.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Font.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/LineRasterCache.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextLayoutCache.h"

namespace {

using namespace Engine;

#ifdef __OPTIMIZE__
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

constexpr int kLabels = 120;
constexpr float kScale = 2.88f;

class CountingContext : public DrawContext {
public:
    void FillRect(const Rect&, Color) override {}
    void DrawTexture(const Texture2D& texture, const Rect&, const Rect&, Color) override {
        const std::size_t area =
            static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height());
        pixels += area;
        bytes += area * (texture.Format() == TextureFormat::Alpha8 ? 1 : sizeof(Color32));
        ++draws;
        textures.push_back(&texture);
    }
    std::size_t pixels = 0;
    std::size_t bytes = 0;
    int draws = 0;
    std::vector<const Texture2D*> textures;
};

struct Scene {
    std::vector<Ref<Text>> labels;
    std::vector<DrawState> states;

    explicit Scene(int round = 0) {
        World::Reset();
        SceneManager::RegisterScene("Bench", {});
        SceneManager::ActivateUnloaded(0);
        Screen::SetResolution(1080, 1920);
        std::string error;
        if (!Font::Initialize(error)) throw std::runtime_error(error);
        auto canvas = GameObject::Create("canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>()->SetScaleFactor(kScale);
        for (int i = 0; i < kLabels; ++i) {
            auto object = GameObject::Create("label", canvas->GetComponent<Transform>());
            object->AddComponent<RectTransform>()->SetSizeDelta({160, 50});
            auto text = object->AddComponent<Text>();
            text->SetFontSize(15.0f);
            text->SetText(LabelText(i, round));
            labels.push_back(text);
            const auto corners = text->GetRectTransform()->GetWorldCorners();
            DrawState state;
            state.screenRect = Rect::MinMax(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
            state.color = Color::White();
            state.pixelScale = kScale;
            states.push_back(state);
        }
    }
    ~Scene() { World::Reset(); }

    static std::string LabelText(int index, int round) {
        return "Player " + std::to_string(index) + " <b>" + std::to_string(1000 + index * 7 + round) +
               "</b> points, rank " + std::to_string(round % 50);
    }

    void SetRound(int round) {
        for (int i = 0; i < kLabels; ++i) labels[static_cast<std::size_t>(i)]->SetText(LabelText(i, round));
    }

    CountingContext DrawAll() const {
        CountingContext context;
        for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->Draw(context, states[i]);
        return context;
    }
};

// Rounds no label has shown yet, across every run of every benchmark in the process, so the caches
// cannot hold them. Rounds 0 and 1 are the ones shown before.
int NextNewRound() {
    static int round = 100;
    return round++;
}

void WarmFrame(benchmark::State& state) {
    Scene scene;
    scene.DrawAll();
    for (auto _ : state) benchmark::DoNotOptimize(scene.DrawAll().draws);
}
BENCHMARK(WarmFrame)->Unit(benchmark::kMicrosecond);

// What a layout group reads of each label in a layout pass, text unchanged.
void PreferredSizes(benchmark::State& state) {
    Scene scene;
    float total = 0.0f;
    for (auto _ : state) {
        for (const auto& label : scene.labels) total += label->PreferredWidth() + label->PreferredHeight();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(PreferredSizes)->Unit(benchmark::kMicrosecond);

// Every label gets a text never shown before: layout and line textures from scratch.
void EveryTextChanged(benchmark::State& state) {
    Scene scene;
    scene.DrawAll();
    const std::uint64_t before = LineRasterCache::Shared().Counters().rasterised;
    for (auto _ : state) {
        scene.SetRound(NextNewRound());
        benchmark::DoNotOptimize(scene.DrawAll().draws);
    }
    state.counters["lines_rasterised"] =
        benchmark::Counter(static_cast<double>(LineRasterCache::Shared().Counters().rasterised - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(EveryTextChanged)->Unit(benchmark::kMicrosecond);

// Every label's text changes to one it showed a moment ago (a list scrolled back, a language switched
// back): layouts and line textures come from the shared caches.
void EveryTextChangedSeenBefore(benchmark::State& state) {
    Scene scene(0);
    scene.DrawAll();
    scene.SetRound(1);
    scene.DrawAll();
    const std::uint64_t before = LineRasterCache::Shared().Counters().rasterised;
    int round = 0;
    for (auto _ : state) {
        scene.SetRound(round);
        benchmark::DoNotOptimize(scene.DrawAll().draws);
        round = 1 - round;
    }
    state.counters["lines_rasterised"] =
        benchmark::Counter(static_cast<double>(LineRasterCache::Shared().Counters().rasterised - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(EveryTextChangedSeenBefore)->Unit(benchmark::kMicrosecond);

class FixedMeasure : public ITextMeasure {
public:
    float Advance(char32_t, char32_t, const RunFont& font) override { return font.size * 0.55f; }
    FontMetrics Metrics(const RunFont& font) override {
        return {font.size * 0.8f, font.size * 0.2f, font.size};
    }
};

void ParseAndLayout(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < kLabels; ++i) texts.push_back(Scene::LabelText(i, 0));
    TextLayoutSettings settings;
    settings.width = 160.0f;
    settings.height = 50.0f;
    settings.fontSize = 15.0f;
    FixedMeasure measure;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            const TextLayout layout = TextLayout::Compute(RichText::Parse(text, true), settings, measure);
            benchmark::DoNotOptimize(layout.Lines().size());
        }
    }
}
BENCHMARK(ParseAndLayout)->Unit(benchmark::kMicrosecond);

// Reference: copying as many bytes as the labels' textures hold (coverage takes a byte a pixel).
void CopyTexturePixels(benchmark::State& state) {
    std::size_t pixels = 0;
    std::size_t bytes = 0;
    {
        Scene scene;
        const CountingContext drawn = scene.DrawAll();
        pixels = drawn.pixels;
        bytes = drawn.bytes;
    }
    std::vector<std::uint8_t> source(bytes, 128);
    std::vector<std::uint8_t> target(bytes);
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), target.begin());
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["pixels"] = static_cast<double>(pixels);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(CopyTexturePixels)->Unit(benchmark::kMicrosecond);

// The usual console output, then the timed rows against their targets.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // Every benchmark here reports in microseconds.
            _millis[run.run_name.function_name] = run.GetAdjustedRealTime() / 1000.0;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\nTargets (a 120 fps frame is 8.33 ms):\n");
        if (!kOptimised)
            std::fprintf(out, "WARNING: built without optimisation; these figures mean nothing.\n");
        Bench::PrintTargetRows(
            out, _millis,
            {
                {"EveryTextChanged", "120 labels' texts changed", 1.0},
                {"EveryTextChangedSeenBefore", "120 labels' texts changed, seen before", 0.25},
                {"WarmFrame", "warm frame"},
                {"CopyTexturePixels", "reference: copy the labels' texture bytes"},
            },
            {"ms", 42, 3});
    }

private:
    std::map<std::string, double> _millis;
};

// What a label shows, as numbers that must agree between a cached and an uncached layout.
std::vector<float> Shape(const Text& label) {
    std::vector<float> shape;
    const TextLayout& layout = label.Layout();
    shape.push_back(layout.Width());
    shape.push_back(layout.Height());
    shape.push_back(label.AppliedFontSize());
    for (const LaidOutLine& line : layout.Lines()) {
        shape.insert(shape.end(),
                     {static_cast<float>(line.info.startCharIdx), line.info.height, line.info.topY, line.x,
                      line.width, line.ascent, static_cast<float>(line.glyphCount)});
    }
    for (const LaidOutGlyph& glyph : layout.Glyphs()) {
        shape.insert(shape.end(), {static_cast<float>(glyph.codePoint), glyph.x, glyph.advance});
    }
    return shape;
}

std::vector<std::vector<Color32>> Pixels(const CountingContext& context) {
    std::vector<std::vector<Color32>> pixels;
    for (const Texture2D* texture : context.textures) pixels.push_back(texture->GetPixels32());
    return pixels;
}

// Lays the labels out and draws them through the caches (texts new, then shown before), then again with
// the caches emptied, and compares lines, sizes and pixels.
int Check() {
    int failures = 0;
    {
        Scene scene(0);
        scene.DrawAll();
        scene.SetRound(1);
        scene.DrawAll();
        scene.SetRound(0);
        const CountingContext cached = scene.DrawAll();
        // Read now: the textures may be gone once the caches are emptied.
        const std::vector<std::vector<Color32>> cachedPixels = Pixels(cached);
        std::vector<std::vector<float>> cachedShapes;
        for (const auto& label : scene.labels) cachedShapes.push_back(Shape(*label));
        const std::uint64_t rasterisedBefore = LineRasterCache::Shared().Counters().rasterised;
        scene.SetRound(1);
        scene.DrawAll();
        scene.SetRound(0);
        scene.DrawAll();
        const bool noneRasterised = LineRasterCache::Shared().Counters().rasterised == rasterisedBefore;
        std::printf("texts shown before rasterise nothing: %s\n", noneRasterised ? "yes" : "NO");
        if (!noneRasterised) ++failures;

        TextLayoutCache::Shared().Clear();
        LineRasterCache::Shared().Clear();
        scene.SetRound(1);
        scene.SetRound(0);
        const CountingContext fresh = scene.DrawAll();
        int differing = 0;
        for (std::size_t i = 0; i < scene.labels.size(); ++i) {
            if (Shape(*scene.labels[i]) != cachedShapes[i]) ++differing;
        }
        std::printf("labels laid out unlike an uncached layout: %d of %d\n", differing, kLabels);
        if (differing != 0) ++failures;
        const bool drew =
            cached.draws >= kLabels && fresh.draws == cached.draws && fresh.pixels == cached.pixels;
        std::printf("draws %d (uncached %d), pixels %zu (uncached %zu)\n", cached.draws, fresh.draws,
                    cached.pixels, fresh.pixels);
        if (!drew) ++failures;
        const bool samePixels = cachedPixels == Pixels(fresh);
        std::printf("cached line textures equal fresh ones: %s\n", samePixels ? "yes" : "NO");
        if (!samePixels) ++failures;
    }
    std::printf("%s\n", failures == 0 ? "The labels lay out and draw." : "The check failed.");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    if (!kOptimised) std::fprintf(stderr, "WARNING: text_bench was built without optimisation.\n");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
