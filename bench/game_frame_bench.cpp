// The game's own frame: the round screen of a solo Classic round over the menu, on the game scene booted
// as the program boots it (the SDK's load-time entry points and the loader, every service of the default
// boot running), at 1080 x 1920 on a manual clock of 120 fps frames. Measured (a) while a finger drags
// back and forth across the board with 60 words found and the round's timer ticking, and (b) on a steady
// frame with nothing touched. Each reports the frame's update, layout and events (the host frame without
// its render step) and its software render apart, as shares of the 8.33 ms frame (targets during the
// drag: 2 % and 10 %; the steady frame is reported). Run it from the repository root (the scene reads
// assets/). `--check` runs the same round untimed: it checks that the round runs with 60 words found, that
// the drag selects and lets go of the tiles it passes and that the timer ticks meanwhile.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/demo/RoundDemo.h"
#include "bench/FrameShare.h"
#include "bench/TargetRows.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/ResourcePath.h"
#include "engine/Screen.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Font.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Renderer.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/GameScene.h"
#include "game/gameplay/GameplayPopup.h"
#include "game/gameplay/LetterCell.h"
#include "game/gameplay/TouchArea.h"
#include "game/loader/Loader.h"
#include "game/menu/MenuView.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/DataRequest.h"
#include "sdk/data/Language.h"

namespace {

using Engine::Ref;
using Engine::Vector2;

#if defined(__OPTIMIZE__) && defined(NDEBUG)
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

constexpr float kFrame = 1.0f / 120.0f;
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kFoundWords = 60;
// The round: English level 1 (85 words on its board).
constexpr const char* kLevel = "1";
// Seconds of frames the boot and a popup's slide may take at most.
constexpr int kBootFrames = 20 * 120;
constexpr int kSlideFrames = 2 * 120;
// The finger moves a quarter of a tile a frame.
constexpr int kMovesPerTile = 4;
// Timed frames of each run: 20 passes of the drag, 20 s of the round's 90.
constexpr int kTimedFrames = 20 * 30 * kMovesPerTile;
// A snake through every tile, row by row; the drag runs along it and back.
constexpr std::array<int, 16> kSnake = {0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11, 15, 14, 13, 12};

bool InitializeFonts() {
    std::string error;
    if (Engine::Font::Initialize(error)) return true;
    std::fprintf(stderr, "game_frame_bench: no UI fonts: %s\n", error.c_str());
    return false;
}

template <class T>
bool TopIs() {
    const Ref<PopupController> controller = PopupController::Instance();
    const Ref<Popup> top = controller ? controller->Top() : Ref<Popup>();
    return top && dynamic_cast<T*>(top.Get()) != nullptr;
}

// The game booted once for the run: the program's entry points, the loader's scene, English stored as the
// player's language (so the loader opens the menu), a private data folder. The render step draws the frame
// into the game's own surface while `drawing` is set, and counts its time.
class Game {
public:
    static Game& Instance() {
        static Game game;
        return game;
    }

    bool Booted() const { return _booted; }

    // One host frame; returns its wall time in seconds.
    double Step() {
        const auto start = std::chrono::steady_clock::now();
        _clock.Step(kFrame);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void SetDrawing(bool drawing) { _drawing = drawing; }
    double TakeRenderSeconds() {
        const double seconds = _renderSeconds;
        _renderSeconds = 0.0;
        return seconds;
    }
    const Engine::Renderer::Stats& LastDraw() const { return _lastDraw; }

private:
    Game() : _surface(kWidth, kHeight) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("game_frame_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Engine::Application::SetDataFolder(folder.string());
        Engine::Application::SetIsDebugBuild(false);
        Engine::ResourcePath::SetAssetsFolder(std::filesystem::current_path() / "assets");
        Engine::Screen::SetResolution(kWidth, kHeight);
        PlayerPrefsManager::SetLanguage(Zorv::Ostrel::GameData::Language::English);

        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        App::RegisterEntryPoints(*_host);
        _host->SetRenderStep([this] {
            if (!_drawing) return;
            const auto start = std::chrono::steady_clock::now();
            _surface.Draw();
            SDL_RenderFlush(_surface.SdlRenderer());
            _renderSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            _lastDraw = _surface.Renderer().LastFrameStats();
        });
        GameScene::Register([] { Engine::GameObject::Create("Loader")->AddComponent<Loader>(); });
        _host->Boot();
        for (int frame = 0; frame < kBootFrames && !TopIs<MenuView>(); ++frame) Step();
        // Past the menu's slide.
        for (int frame = 0; frame < kSlideFrames; ++frame) Step();
        // No game server here: a request the round sends builds no address and reaches nothing.
        DataRequest::EndPoint.clear();
        _booted = TopIs<MenuView>();
        if (!_booted) std::fprintf(stderr, "game_frame_bench: the loader did not open the menu\n");
    }

    Engine::ManualClock _clock{kFrame};
    std::unique_ptr<Engine::HeadlessHost> _host;
    Engine::HeadlessSurface _surface;
    Engine::Renderer::Stats _lastDraw;
    double _renderSeconds = 0.0;
    bool _drawing = false;
    bool _booted = false;
};

Vector2 CentreOf(const Engine::Component& component) {
    const auto* rect = dynamic_cast<const Engine::RectTransform*>(&component.GetTransform());
    if (rect == nullptr) return {};
    const auto corners = rect->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
}

Vector2 TileCentre(const GameplayPopup& round, int index) {
    const Ref<LetterCell>& cell = round.LetterCells()[static_cast<std::size_t>(index)];
    return cell && cell->Touch() ? CentreOf(*cell->Touch()) : Vector2{};
}

// A frame with one input event queued before it.
void StepWith(const Engine::InputEvent& event) {
    Engine::Input::QueueEvent(event);
    Game::Instance().Step();
}

// Traces `word` through its tiles, a frame a tile, lifts the finger and lets the judged word's colours
// go; false when the board does not hold it.
bool Find(GameplayPopup& round, const std::string& word) {
    std::vector<Ref<LetterCell>> path;
    if (!round.SearchWord(path, word) || path.empty()) return false;
    const auto centre = [](const Ref<LetterCell>& cell) { return CentreOf(*cell->Touch()); };
    StepWith(Engine::InputEvent::TouchDown(0, centre(path.front())));
    for (std::size_t i = 1; i < path.size(); ++i) StepWith(Engine::InputEvent::TouchMove(0, centre(path[i])));
    StepWith(Engine::InputEvent::TouchUp(0, centre(path.back())));
    const int holdFrames = static_cast<int>(GameplayPopup::BLINK_SECONDS / kFrame) + 4;
    for (int frame = 0; frame < holdFrames; ++frame) Game::Instance().Step();
    return true;
}

// A fresh solo Classic round of the level over the menu, past its slide, with the first 60 of its words
// found through the board; null when the round did not open.
Ref<GameplayPopup> OpenRound() {
    Game& game = Game::Instance();
    if (!game.Booted()) return nullptr;
    const Ref<PopupController> controller = PopupController::Instance();
    if (!controller) return nullptr;
    for (int frame = 0; frame < kSlideFrames && TopIs<GameplayPopup>(); ++frame) {
        if (frame == 0) controller->CloseLast();
        game.Step();
    }
    for (int frame = 0; frame < kSlideFrames; ++frame) game.Step();
    const std::shared_ptr<GameInfoData> level = App::Demo::RoundDemo::FindLevel(kLevel);
    if (!level || !TopIs<MenuView>()) return nullptr;
    GameConfig::SetMode(GameMode::Solo);
    GameConfig::SetType(GameType::Classic);
    GameConfig::SetTime(GameTimer::Regular);
    GameConfig::SetData(level);
    const Ref<GameplayPopup> round = controller->OpenGameplay();
    for (int frame = 0; frame < kSlideFrames; ++frame) game.Step();
    if (!round || !TopIs<GameplayPopup>()) return nullptr;
    for (const std::string& word : level->words) {
        if (static_cast<int>(round->FoundCorrectWords().size()) >= kFoundWords) break;
        Find(*round, word);
    }
    return round;
}

// The drag's points: along the snake to its end and back, a quarter of a tile a frame; the finger lands
// on the snake's first tile.
std::vector<Vector2> DragPoints(const GameplayPopup& round) {
    std::vector<int> tiles(kSnake.begin(), kSnake.end());
    tiles.insert(tiles.end(), kSnake.rbegin() + 1, kSnake.rend());
    std::vector<Vector2> points;
    for (std::size_t i = 1; i < tiles.size(); ++i) {
        const Vector2 from = TileCentre(round, tiles[i - 1]);
        const Vector2 to = TileCentre(round, tiles[i]);
        for (int m = 1; m <= kMovesPerTile; ++m)
            points.push_back(Vector2::Lerp(from, to, static_cast<float>(m) / kMovesPerTile));
    }
    return points;
}

void ReportShares(benchmark::State& state, double frameSeconds, double renderSeconds) {
    const double frames = static_cast<double>(state.iterations());
    const double logicMs = (frameSeconds - renderSeconds) * 1000.0 / frames;
    const double renderMs = renderSeconds * 1000.0 / frames;
    state.counters["logic_%"] = logicMs / Bench::kFrameBudgetMs * 100.0;
    state.counters["render_%"] = renderMs / Bench::kFrameBudgetMs * 100.0;
    state.counters["frame_ms"] = logicMs + renderMs;
}

// (a) A finger dragging back and forth across the board, every frame a move.
void DragFrame(benchmark::State& state) {
    const Ref<GameplayPopup> round = OpenRound();
    if (!round || static_cast<int>(round->FoundCorrectWords().size()) != kFoundWords) {
        state.SkipWithError("the round did not open with its words found");
        return;
    }
    Game& game = Game::Instance();
    const std::vector<Vector2> points = DragPoints(*round);
    game.SetDrawing(true);
    StepWith(Engine::InputEvent::TouchDown(0, TileCentre(*round, kSnake.front())));
    game.TakeRenderSeconds();
    double seconds = 0.0;
    std::size_t next = 0;
    for (auto _ : state) {
        Engine::Input::QueueEvent(Engine::InputEvent::TouchMove(0, points[next]));
        next = (next + 1) % points.size();
        seconds += game.Step();
    }
    const double renderSeconds = game.TakeRenderSeconds();
    state.counters["drawn"] = game.LastDraw().graphicsDrawn;
    StepWith(Engine::InputEvent::TouchUp(0, points[next == 0 ? points.size() - 1 : next - 1]));
    game.SetDrawing(false);
    if (round->TimerEnded()) state.SkipWithError("the round ended while measured");
    ReportShares(state, seconds, renderSeconds);
}
BENCHMARK(DragFrame)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

// (b) The same round with nothing touched: only the timer and the screen's own animations move.
void SteadyFrame(benchmark::State& state) {
    const Ref<GameplayPopup> round = OpenRound();
    if (!round || static_cast<int>(round->FoundCorrectWords().size()) != kFoundWords) {
        state.SkipWithError("the round did not open with its words found");
        return;
    }
    Game& game = Game::Instance();
    game.SetDrawing(true);
    game.Step();  // the first drawn frame draws everything
    game.TakeRenderSeconds();
    double seconds = 0.0;
    for (auto _ : state) seconds += game.Step();
    const double renderSeconds = game.TakeRenderSeconds();
    state.counters["drawn"] = game.LastDraw().graphicsDrawn;
    game.SetDrawing(false);
    if (round->TimerEnded()) state.SkipWithError("the round ended while measured");
    ReportShares(state, seconds, renderSeconds);
}
BENCHMARK(SteadyFrame)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

// The usual console output, then each share against its target.
class ShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            for (const char* counter : {"logic_%", "render_%"}) {
                const auto found = run.counters.find(counter);
                if (found != run.counters.end())
                    _shares[run.run_name.function_name + "/" + counter] = found->second.value;
            }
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
                                   {"DragFrame/logic_%", "drag: update + layout + events", 2.0},
                                   {"DragFrame/render_%", "drag: render", 10.0},
                                   {"SteadyFrame/logic_%", "steady: update + layout + events"},
                                   {"SteadyFrame/render_%", "steady: render"},
                               },
                               {"%"}, true);
    }

private:
    std::map<std::string, double> _shares;
};

// The tiles selected now, by board index.
std::vector<int> SelectedTiles(const GameplayPopup& round) {
    std::vector<int> tiles;
    for (const Ref<LetterCell>& cell : round.SelectedCells()) {
        const auto& cells = round.LetterCells();
        tiles.push_back(static_cast<int>(std::find(cells.begin(), cells.end(), cell) - cells.begin()));
    }
    return tiles;
}

// One untimed round: running with 60 words found; a pass of the drag selects the snake tile by tile and
// lets go of it on the way back, the timer ticking and the first frame drawn.
int Check() {
    if (!InitializeFonts()) return 1;
    const Ref<GameplayPopup> round = OpenRound();
    if (!round) {
        std::printf("the round did not open over the menu\n");
        return 1;
    }
    Game& game = Game::Instance();
    int failures = 0;
    const auto fail = [&failures](const std::string& what) {
        std::printf("%s\n", what.c_str());
        ++failures;
    };
    const int found = static_cast<int>(round->FoundCorrectWords().size());
    std::printf("words found %d\n", found);
    if (found != kFoundWords) fail("expected " + std::to_string(kFoundWords) + " words found");
    if (round->TimerEnded() || GameConfig::Mode() != GameMode::Solo ||
        GameConfig::Type() != GameType::Classic)
        fail("the round is not a running solo Classic round");

    const std::int64_t remainingBefore = GameConfig::GetTimeRemaining();
    const std::vector<Vector2> points = DragPoints(*round);
    game.SetDrawing(true);
    StepWith(Engine::InputEvent::TouchDown(0, TileCentre(*round, kSnake.front())));
    if (game.LastDraw().graphicsDrawn <= 0) fail("the round's frame drew nothing");
    std::size_t most = SelectedTiles(*round).size();
    for (std::size_t i = 0; i < points.size(); ++i) {
        StepWith(Engine::InputEvent::TouchMove(0, points[i]));
        const std::vector<int> tiles = SelectedTiles(*round);
        most = std::max(most, tiles.size());
        // Always a prefix of the snake: the way out adds its tiles, the way back takes them off.
        if (!std::equal(tiles.begin(), tiles.end(), kSnake.begin(),
                        kSnake.begin() + std::min(tiles.size(), kSnake.size())) ||
            tiles.size() > kSnake.size()) {
            fail("frame " + std::to_string(i) + " of the drag: the selection left the snake");
            break;
        }
        if (i + 1 == points.size() / 2 && tiles.size() != kSnake.size())
            fail("at the snake's end " + std::to_string(tiles.size()) + " tiles are selected, expected 16");
    }
    if (most != kSnake.size()) fail("the drag selected at most " + std::to_string(most) + " tiles");
    if (SelectedTiles(*round) != std::vector<int>{kSnake.front()})
        fail("back at the start, the selection is not the first tile alone");
    StepWith(Engine::InputEvent::TouchUp(0, points.back()));
    // Let the remaining whole seconds tick over.
    for (int frame = 0; frame < 120; ++frame) game.Step();
    if (!round->SelectedCells().empty()) fail("the lifted finger left tiles selected");
    if (static_cast<int>(round->FoundCorrectWords().size()) != kFoundWords)
        fail("the drag changed the words found");
    const std::int64_t remainingAfter = GameConfig::GetTimeRemaining();
    std::printf("seconds left %lld, then %lld\n", static_cast<long long>(remainingBefore),
                static_cast<long long>(remainingAfter));
    if (!(remainingAfter < remainingBefore) || round->TimerEnded()) fail("the round's timer did not tick");
    game.SetDrawing(false);
    std::printf("%s\n", failures == 0 ? "The round runs and its drag selects." : "The round failed.");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    if (!kOptimised) std::fprintf(stderr, "WARNING: game_frame_bench was built without optimisation.\n");
    if (!InitializeFonts()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
