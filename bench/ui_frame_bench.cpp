// One frame of a game-like screen of about 500 UI elements (60 list rows of images, two texts and a
// button in a scroll view laid out by a vertical group and a size fitter, a header, a 4 x 4 tile grid and a
// toast card) on a 375 x 667 canvas matching width at 540 x 960: (a) the layout phase with text unchanged
// plus the raycast and dispatch of a pointer move and of a tap, and (b) the software render with warm text
// caches, against the floor of a surface clear plus one full-screen copy. Each reports its share of the
// 8.33 ms frame of 120 fps; the first frame (text rasterised) is reported without a target. `--check`
// builds the screen and runs one frame of each kind without timing.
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
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "runtime/Action.h"

namespace {

using namespace Engine;

#if defined(__OPTIMIZE__) && defined(NDEBUG)
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

constexpr int kWidth = 540;
constexpr int kHeight = 960;

using Bench::ReportShare;
using Bench::RoundedSprite;
constexpr int kRows = 60;

const Color kInk{0.14f, 0.08f, 0.28f, 1.0f};
const Color kAccent{0.48f, 0.3f, 1.0f, 1.0f};

Ref<RectTransform> Rect(Transform& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                        Vector2 position, Vector2 size) {
    Ref<RectTransform> rect = GameObject::Create(name, &parent)->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

// Anchored at the parent's top-left corner, pivot top-left, `position` y downwards negative.
Ref<RectTransform> TopLeft(Transform& parent, const char* name, Vector2 position, Vector2 size) {
    Ref<RectTransform> rect = Rect(parent, name, {0, 1}, {0, 1}, position, size);
    rect->SetPivot({0, 1});
    return rect;
}

Ref<RectTransform> Stretch(Transform& parent, const char* name) {
    return Rect(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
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

// The screen's pictures, like the game's placeholder sprites: sliced rounded cards, pills and circles.
struct Sprites {
    std::shared_ptr<Sprite> card = RoundedSprite(96, 36);
    std::shared_ptr<Sprite> pill = RoundedSprite(72, 36);
    std::shared_ptr<Sprite> circle = RoundedSprite(60, 30);
    std::shared_ptr<Sprite> background = Gradient();
};

// No sprite: a flat colour rectangle.
Ref<Image> AddImage(RectTransform& rect, Color color, const std::shared_ptr<Sprite>& sprite = nullptr,
                    ImageType type = ImageType::Sliced) {
    Ref<Image> image = rect.GetGameObject().AddComponent<Image>();
    image->SetColor(color);
    if (sprite != nullptr) {
        image->SetSprite(sprite);
        image->SetType(type);
    }
    return image;
}

Ref<Text> AddText(RectTransform& rect, const std::string& content, float size, Color color,
                  TextAnchor alignment = TextAnchor::MiddleLeft) {
    Ref<Text> text = rect.GetGameObject().AddComponent<Text>();
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetAlignment(alignment);
    text->SetText(content);
    text->SetRaycastTarget(false);
    return text;
}

// The screen and where a pointer finds two neighbouring rows' buttons, in screen pixels.
struct Screenful {
    int elements = 0;
    Vector2 firstButton;
    Vector2 secondButton;
    int* clicks = nullptr;
};

int g_clicks = 0;

int CountElements(const Transform& transform) {
    int count = 1;
    for (const Transform* child : transform.Children()) count += CountElements(*child);
    return count;
}

Vector2 CentreOf(const RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    return Vector2{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

Screenful BuildScreen() {
    World::Reset();
    Screen::SetResolution(kWidth, kHeight);
    SceneManager::RegisterScene("Bench", {});
    SceneManager::ActivateUnloaded(0);
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Ref<GameObject> canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    Ref<CanvasScaler> scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({375, 667});
    scaler->SetScreenMatch(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    scaler->SetMatchWidthOrHeight(0.0f);
    canvasObject->AddComponent<GraphicRaycaster>();
    Transform& root = canvasObject->GetTransform();

    const Sprites sprites;
    AddImage(*Stretch(root, "Background"), Color::White(), sprites.background, ImageType::Simple)
        ->SetRaycastTarget(false);

    // Header: a bar across the top with a title and a coin count.
    Ref<RectTransform> header = Rect(root, "Header", {0, 1}, {1, 1}, {0, 0}, {0, 64});
    header->SetPivot({0.5f, 1});
    AddImage(*header, Color::White(), sprites.card);
    AddText(*TopLeft(*header, "Title", {16, -12}, {200, 40}), "Daily Puzzle", 22, kInk);
    AddText(*TopLeft(*header, "Coins", {260, -18}, {100, 28}), "1 250", 16, kAccent, TextAnchor::MiddleRight);

    // The list: a masked viewport, its content sized by a fitter around a vertical group of rows.
    Ref<RectTransform> scroll = Rect(root, "Scroll", {0, 0}, {1, 1}, {0, -32}, {-20, -400});
    AddImage(*scroll, {1, 1, 1, 0.1f});
    Ref<ScrollRect> scrollRect = scroll->GetGameObject().AddComponent<ScrollRect>();
    Ref<RectTransform> viewport = Stretch(*scroll, "Viewport");
    viewport->GetGameObject().AddComponent<RectMask>();
    Ref<RectTransform> content = Rect(*viewport, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 0});
    content->SetPivot({0.5f, 1});
    Ref<VerticalLayoutGroup> column = content->GetGameObject().AddComponent<VerticalLayoutGroup>();
    column->SetPadding(RectOffset{8, 8, 8, 8});
    column->SetSpacing(4);
    column->SetChildControlWidth(true);
    column->SetChildControlHeight(true);
    column->SetChildForceExpandWidth(true);
    column->SetChildForceExpandHeight(false);
    Ref<ContentSizeFitter> fitter = content->GetGameObject().AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    scrollRect->SetContent(content);
    scrollRect->SetViewport(viewport);
    scrollRect->SetHorizontal(false);

    std::vector<Ref<RectTransform>> buttons;
    for (int i = 0; i < kRows; ++i) {
        Ref<RectTransform> row = Rect(*content, "Row", {0, 1}, {0, 1}, {0, 0}, {0, 0});
        AddImage(*row, Color::White(), sprites.card);
        row->GetGameObject().AddComponent<LayoutElement>()->SetPreferredHeight(60);
        AddImage(*TopLeft(*row, "Icon", {10, -10}, {40, 40}), kAccent, sprites.circle)
            ->SetRaycastTarget(false);
        AddText(*TopLeft(*row, "Name", {60, -8}, {180, 24}), "Player " + std::to_string(i + 1), 15, kInk);
        AddText(*TopLeft(*row, "Score", {60, -32}, {180, 20}), std::to_string(1000 + i * 37) + " points", 12,
                {0.4f, 0.4f, 0.5f, 1});
        Ref<RectTransform> button = Rect(*row, "Play", {1, 0.5f}, {1, 0.5f}, {-50, 0}, {84, 36});
        Ref<Image> buttonImage = AddImage(*button, kAccent, sprites.pill);
        Ref<UiButton> widget = button->GetGameObject().AddComponent<UiButton>();
        widget->SetTargetGraphic(buttonImage.Get());
        widget->OnClick().AddListener(System::Action<>([] { ++g_clicks; }));
        AddText(*Stretch(*button, "Label"), "Play", 14, Color::White(), TextAnchor::MiddleCenter);
        buttons.push_back(button);
        AddImage(*Rect(*row, "Badge", {0, 1}, {0, 1}, {42, -14}, {14, 14}), {1, 0.78f, 0.24f, 1},
                 sprites.circle, ImageType::Simple)
            ->SetRaycastTarget(false);
        Ref<RectTransform> divider = Rect(*row, "Divider", {0, 0}, {1, 0}, {0, 0}, {-20, 1});
        divider->SetPivot({0.5f, 0});
        AddImage(*divider, {0.9f, 0.9f, 0.95f, 1})->SetRaycastTarget(false);
    }

    // A 4 x 4 board of lettered tiles.
    Ref<RectTransform> board = Rect(root, "Board", {0.5f, 0}, {0.5f, 0}, {0, 170}, {296, 296});
    Ref<GridLayoutGroup> grid = board->GetGameObject().AddComponent<GridLayoutGroup>();
    grid->SetCellSize({68, 68});
    grid->SetSpacing({8, 8});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(4);
    for (int i = 0; i < 16; ++i) {
        Ref<RectTransform> tile = Rect(*board, "Tile", {0, 1}, {0, 1}, {0, 0}, {68, 68});
        AddImage(*tile, {1, 0.78f, 0.24f, 1}, sprites.card);
        const std::string letter(1, static_cast<char>('A' + i));
        AddText(*Stretch(*tile, "Letter"), letter, 30, kInk, TextAnchor::MiddleCenter);
    }

    // A toast card anchored at the top centre.
    Ref<RectTransform> toast = Rect(root, "Toast", {0.5f, 1}, {0.5f, 1}, {0, -90}, {300, 70});
    AddImage(*toast, Color::White(), sprites.card)->SetRaycastTarget(false);
    AddImage(*TopLeft(*toast, "Icon", {10, -10}, {50, 50}), {0.24f, 0.55f, 1, 1}, sprites.circle)
        ->SetRaycastTarget(false);
    AddText(*TopLeft(*toast, "Header", {70, -8}, {220, 26}), "Achievement unlocked", 15, kInk);
    AddText(*TopLeft(*toast, "Description", {70, -36}, {220, 24}), "Find ten words in one round", 12, kInk);

    // Settle the layout so the buttons sit where the bench's pointer goes.
    World::BeginFrame();
    World::RunStart();
    World::RunLayout();
    World::EndFrame();

    Screenful screen;
    screen.elements = CountElements(root) - 1;
    screen.firstButton = CentreOf(*buttons[0]);
    screen.secondButton = CentreOf(*buttons[1]);
    screen.clicks = &g_clicks;
    return screen;
}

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

void RenderWarm(benchmark::State& state) {
    const Screenful screen = BuildScreen();
    HeadlessSurface surface(kWidth, kHeight);
    // The first frame rasterises the text and resamples sprites; the bench measures the frames after it.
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
    state.counters["elements"] = screen.elements;
    state.counters["drawn"] = stats.graphicsDrawn;
    ReportShare(state, seconds);
    World::Reset();
}
BENCHMARK(RenderWarm)->Unit(benchmark::kMillisecond);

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
        struct Line {
            const char* name;
            const char* label;
            double target;  // 0: reported without a target
        };
        const Line lines[] = {
            {"LayoutAndEvents", "layout + pointer move + tap", 2.0},
            {"RenderWarm", "render, warm text caches", 40.0},
            {"ClearAndOneFullScreenCopy", "floor: clear + full-screen copy", 0.0},
            {"RenderFirstFrame", "first frame, text rasterised", 0.0},
        };
        bool allMet = true;
        bool anyTarget = false;
        for (const Line& line : lines) {
            const auto found = _shares.find(line.name);
            if (found == _shares.end()) continue;
            if (line.target > 0) {
                anyTarget = true;
                const bool met = found->second < line.target;
                allMet = allMet && met;
                std::fprintf(out, "%-34s %8.2f %%   target < %4.1f %%   %s\n", line.label, found->second,
                             line.target, met ? "ok" : "MISS");
            } else {
                std::fprintf(out, "%-34s %8.2f %%\n", line.label, found->second);
            }
        }
        if (anyTarget) std::fprintf(out, "%s\n", allMet ? "Every target met." : "Some targets missed.");
        std::fflush(out);
    }

private:
    std::map<std::string, double> _shares;
};

// Builds the screen and runs one frame of each measured kind, checking that the tap reached its button
// and that the render drew the screen.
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
    }
    Input::Reset();
    World::Reset();
    std::printf("%s\n", failures == 0 ? "The frame runs." : "The frame failed.");
    return failures == 0 ? 0 : 1;
}

// --profile layout|render N: N untimed frames of one kind, for an instruction profiler
// (valgrind --tool=callgrind --toggle-collect='*LayoutAndEventsFrame*' or '*HeadlessSurface::Draw*').
int Profile(const char* kind, int frames) {
    if (!InitializeFonts()) return 1;
    const Screenful screen = BuildScreen();
    Input::Reset();
    if (std::strcmp(kind, "layout") == 0) {
        for (int i = 0; i < frames; ++i) LayoutAndEventsFrame(screen, i);
    } else if (std::strcmp(kind, "render") == 0) {
        HeadlessSurface surface(kWidth, kHeight);
        for (int i = 0; i < frames; ++i) surface.Draw();
    } else {
        std::fprintf(stderr, "ui_frame_bench: --profile takes layout or render\n");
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
