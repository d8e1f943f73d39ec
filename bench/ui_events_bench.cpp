// The UI's walk and pointer handling on a screen of about 500 elements (60 list rows of seven graphics in
// a masked viewport, a header, a 4x4 tile grid and a toast): the renderer's walk over every canvas, one
// raycast, and a frame's event processing for a pointer move and for the two frames of a tap. Each reports
// its share of the 8.33 ms frame of 120 fps ("budget %", printed as an inverted rate with a stray "s").
// `--check` builds the screen and checks, untimed, that the walk visits every graphic, the raycast finds
// the first row's button and the tap clicks it once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasWalk.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventHandlers.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/GraphicRaycaster.h"

namespace {

using namespace Engine;

constexpr double kFrameSeconds = 1.0 / 120.0;

class BenchGraphic : public Graphic {
public:
    BenchGraphic() = default;
};

class BenchButton : public Behaviour,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerUp(PointerEventData&) override {}
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

class BenchScroll : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override {}
};

Ref<GameObject> Element(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                        bool drawn = true) {
    Ref<GameObject> object = GameObject::Create(name, parent);
    Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    if (drawn) object->AddComponent<BenchGraphic>();
    return object;
}

// The screen, on a 375-unit-wide canvas at 1080x1920 (scale 2.88), the point of a row's button, that
// button, and how many graphics the screen has.
struct Layout {
    Vector2 buttonPoint;
    Ref<BenchButton> firstButton;
    int graphics = 0;
};

Layout Build() {
    World::Reset();
    SceneManager::Reset();
    Engine::Screen::Reset();
    SceneManager::RegisterScene("Bench", {});
    SceneManager::ActivateUnloaded(0);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Ref<GameObject> canvasObject = GameObject::Create("canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->SetScaleFactor(2.88f);
    canvasObject->AddComponent<GraphicRaycaster>();
    Transform* root = &canvasObject->GetTransform();

    Ref<GameObject> header = Element("header", root, {0, 0}, {375, 60});
    Element("title", &header->GetTransform(), {20, -10}, {200, 40});
    Ref<GameObject> viewport = Element("viewport", root, {0, -60}, {375, 400});
    viewport->AddComponent<RectMask>();
    viewport->AddComponent<BenchScroll>();
    Ref<GameObject> content = Element("content", &viewport->GetTransform(), {0, 0}, {375, 60 * 70}, false);
    Ref<BenchButton> firstButton;
    for (int i = 0; i < 60; ++i) {
        Ref<GameObject> row = Element("row", &content->GetTransform(), {0, -70.0f * i}, {375, 66});
        Element("icon", &row->GetTransform(), {10, -10}, {44, 44});
        Element("name", &row->GetTransform(), {60, -10}, {200, 24});
        Element("detail", &row->GetTransform(), {60, -36}, {200, 20});
        Ref<GameObject> button = Element("button", &row->GetTransform(), {280, -12}, {80, 42});
        Ref<BenchButton> handler = button->AddComponent<BenchButton>();
        if (i == 0) firstButton = handler;
        Element("label", &button->GetTransform(), {10, -8}, {60, 26})
            ->GetComponent<Graphic>()
            ->SetRaycastTarget(false);
        Element("divider", &row->GetTransform(), {0, -65}, {375, 1});
    }
    Ref<GameObject> board = Element("board", root, {40, -470}, {300, 300}, false);
    for (int i = 0; i < 16; ++i) {
        Ref<GameObject> tile =
            Element("tile", &board->GetTransform(), {75.0f * (i % 4), -75.0f * (i / 4)}, {70, 70});
        Element("letter", &tile->GetTransform(), {20, -15}, {30, 40});
    }
    Ref<GameObject> toast = Element("toast", root, {20, -600}, {335, 60});
    Element("toast text", &toast->GetTransform(), {60, -10}, {250, 40});
    // The first row's button, in screen pixels: rows start below the header.
    // Header and title, the viewport, seven graphics a row, two a tile, the toast and its text.
    constexpr int kGraphics = 2 + 1 + 60 * 7 + 16 * 2 + 2;
    return Layout{Vector2{(280 + 40) * 2.88f, 1920 - (60 + 12 + 21) * 2.88f}, firstButton, kGraphics};
}

void Report(benchmark::State& state) {
    // A rate inverted: seconds per iteration, as a percentage of the frame.
    state.counters["budget %"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RenderWalk(benchmark::State& state) {
    Build();
    int graphics = 0;
    for (auto _ : state) {
        for (const Canvas* canvas : CanvasWalk::DrawOrder()) {
            CanvasWalk::ForEachGraphic(
                *canvas, [&](const GraphicVisit& visit) { benchmark::DoNotOptimize(visit.graphic); });
        }
    }
    for (const Canvas* canvas : CanvasWalk::DrawOrder())
        CanvasWalk::ForEachGraphic(*canvas, [&](const GraphicVisit&) { ++graphics; });
    state.counters["graphics"] = graphics;
    Report(state);
    World::Reset();
}
BENCHMARK(RenderWalk);

void Raycast(benchmark::State& state) {
    const Layout screen = Build();
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::RaycastTopmost(screen.buttonPoint));
    Report(state);
    World::Reset();
}
BENCHMARK(Raycast);

// Three frames of event processing: a finger lands beside the button, moves onto it and lifts (a tap).
void MoveAndTap(benchmark::State& state) {
    const Layout screen = Build();
    Input::Reset();
    EventSystem* system = EventSystem::Current();
    const auto frame = [&](const InputEvent& event) {
        Input::QueueEvent(event);
        Input::BeginFrame();
        system->Process();
    };
    for (auto _ : state) {
        frame(InputEvent::TouchDown(0, screen.buttonPoint + Vector2{0, 5}));
        frame(InputEvent::TouchMove(0, screen.buttonPoint));
        frame(InputEvent::TouchUp(0, screen.buttonPoint));
    }
    Report(state);
    Input::Reset();
    World::Reset();
}
BENCHMARK(MoveAndTap);

int Check() {
    const Layout screen = Build();
    int failures = 0;
    int graphics = 0;
    for (const Canvas* canvas : CanvasWalk::DrawOrder())
        CanvasWalk::ForEachGraphic(*canvas, [&](const GraphicVisit&) { ++graphics; });
    if (graphics != screen.graphics) {
        std::printf("the walk visited %d graphics, expected %d\n", graphics, screen.graphics);
        ++failures;
    }
    const GameObject* hit = EventSystem::RaycastTopmost(screen.buttonPoint);
    if (hit == nullptr || !screen.firstButton || hit != &screen.firstButton->GetGameObject()) {
        std::printf("the raycast at the first row's button found %s\n",
                    hit != nullptr ? hit->Name().c_str() : "nothing");
        ++failures;
    }
    Input::Reset();
    EventSystem* system = EventSystem::Current();
    for (const InputEvent& event :
         {InputEvent::TouchDown(0, screen.buttonPoint + Vector2{0, 5}),
          InputEvent::TouchMove(0, screen.buttonPoint), InputEvent::TouchUp(0, screen.buttonPoint)}) {
        Input::QueueEvent(event);
        Input::BeginFrame();
        system->Process();
    }
    if (!screen.firstButton || screen.firstButton->clicks != 1) {
        std::printf("the tap clicked the first row's button %d times, expected once\n",
                    screen.firstButton ? screen.firstButton->clicks : -1);
        ++failures;
    }
    Input::Reset();
    World::Reset();
    std::printf("%s\n", failures == 0 ? "The screen walks, hits and taps." : "The screen failed.");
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
