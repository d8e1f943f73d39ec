// The UI text's per-frame costs on 120 two-line labels at the reference device's scale (2.88): a warm
// frame (layout current, textures cached), the preferred sizes a layout pass reads, a frame after every
// label's text changed (layout and rasterisation from warm glyph caches), and markup parsing with layout
// alone; against copying as many pixels as the labels' textures hold.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Font.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"

namespace {

using namespace Engine;

constexpr int kLabels = 120;
constexpr float kScale = 2.88f;

class CountingContext : public DrawContext {
public:
    void FillRect(const Rect&, Color) override {}
    void DrawTexture(const Texture2D& texture, const Rect&, const Rect&, Color) override {
        pixels += static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height());
        ++draws;
    }
    std::size_t pixels = 0;
    int draws = 0;
};

struct Scene {
    std::vector<Ref<Text>> labels;
    std::vector<DrawState> states;

    Scene() {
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
            text->SetText(LabelText(i, 0));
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

    CountingContext DrawAll() const {
        CountingContext context;
        for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->Draw(context, states[i]);
        return context;
    }
};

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

void EveryTextChanged(benchmark::State& state) {
    Scene scene;
    scene.DrawAll();
    int round = 1;
    for (auto _ : state) {
        for (int i = 0; i < kLabels; ++i)
            scene.labels[static_cast<std::size_t>(i)]->SetText(Scene::LabelText(i, round));
        benchmark::DoNotOptimize(scene.DrawAll().draws);
        ++round;
    }
}
BENCHMARK(EveryTextChanged)->Unit(benchmark::kMicrosecond);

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

// Reference: copying as many RGBA pixels as the labels' textures hold.
void CopyTexturePixels(benchmark::State& state) {
    std::size_t pixels = 0;
    {
        Scene scene;
        pixels = scene.DrawAll().pixels;
    }
    std::vector<Color32> source(pixels, Color32{255, 255, 255, 128});
    std::vector<Color32> target(pixels);
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), target.begin());
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(CopyTexturePixels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
