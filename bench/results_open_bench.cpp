// Opening the online results screen on a full list: GameResultPopup::OnResultsReceived with a
// GameResultData of 200 players built here (nicks, scores, cups, levels, game types, a few friends and
// the player's own row), then the host frame that starts and lays out the new rows, with and without the
// first headless render of the screen, against the floor of instantiating 200 bare "ResultItem" rows
// into the same list. The game scene runs headless on the manual clock at 1080 x 1920
// (game/testing/HeadlessGame.h), so the bench runs from the repository root, where the assets are. Each
// reports its share of the 8.33 ms frame of 120 fps (target: create, fill and layout within one frame) and
// the open's ratio to the floor. `--check` opens the screen once without timing and checks that the 200 rows
// were filled and laid out one under the other.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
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
#include "engine/Screen.h"
#include "engine/render/Font.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Renderer.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/player/FriendsManager.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/results/AdvancedResultItem.h"
#include "game/results/GameResultPopup.h"
#include "game/results/ResultItem.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/DataRequest.h"
#include "game/server/GameResultData.h"
#include "game/server/GameResultStats.h"
#include "game/server/GameResultUserData.h"
#include "game/testing/HeadlessGame.h"
#include "sdk/data/Language.h"

namespace {

using Engine::Ref;
using Zorv::Ostrel::GameData::Language;

#if defined(__OPTIMIZE__) && defined(NDEBUG)
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

using Bench::ReportShare;

constexpr int kRows = GameResultPopup::MAX_ROWS;
constexpr int kPlayers = 1843;
// The player's own place, given by the server, so the screen sends no rating report.
constexpr int kOwnPlace = 57;
constexpr const char* kUserId = "3f9c2e71-bench";
constexpr const char* kOwnNick = "Marta_W";
// The slide of a popup lasts well under this many frames of the host.
constexpr int kSlideFrames = 240;
// Rows of the list as the screen builds them: the top three are advanced rows; each has a gap under it.
constexpr float kAdvancedHeight = AdvancedResultItem::HEIGHT;
constexpr float kPlainHeight = ResultItem::HEIGHT;
constexpr float kRowGap = 2.0f;

std::string UdidOf(int index) {
    return index == kOwnPlace - 1 ? std::string(kUserId) : "a7e4" + std::to_string(104729 + index * 7919);
}

// The round's answer: 200 rows ranked by the Classic score, as the server lists them.
std::shared_ptr<GameResultData> BuildAnswer() {
    static const char* const kNames[] = {"Ola",  "Kuba",  "Mila", "Tomek", "Zoe", "Igor",  "Lena",  "Marek",
                                         "Nina", "Piotr", "Ada",  "Bruno", "Ewa", "Felix", "Hania", "Jonas"};
    static const char* const kSuffixes[] = {"", "_pl", "123", "Word", "Fox", "_x", "99", "Star"};
    static const char* const kWords[] = {"PLANTS", "STRANGE", "GARDENS", "TRAINS", "MOLTEN", "DINGO"};
    static const char* const kCups[] = {"gold", "silver", "bronze"};
    auto answer = std::make_shared<GameResultData>();
    answer->stats->totalPlayers = kPlayers;
    answer->stats->myRank = kOwnPlace;
    answer->stats->myRating = 1482.37;
    for (int i = 0; i < kRows; ++i) {
        auto row = std::make_shared<GameResultUserData>();
        row->udid = UdidOf(i);
        row->nick = i == kOwnPlace - 1 ? std::string(kOwnNick)
                                       : std::string(kNames[i % 16]) + kSuffixes[(i / 16) % 8];
        // The top three hold their cups; some hold the pro cup, the rest none (the screen's fallback).
        row->cup = i < 3 ? kCups[i] : (i % 5 == 0 ? "pro" : "");
        row->gameMode = 1 + i % 3;
        row->level = i % 17 == 0 ? 50 : 1 + (i * 7) % 49;
        row->classicScore = 431 - i * 2;
        row->rationalScore = 64 - i / 4;
        row->idealistScore = 31200 + i * 245;
        row->longestWord = kWords[i % 6];
        row->gameid = 14825732;
        answer->results.push_back(std::move(row));
    }
    return answer;
}

bool InitializeFonts() {
    std::string error;
    if (Engine::Font::Initialize(error)) return true;
    std::fprintf(stderr, "results_open_bench: no UI fonts: %s\n", error.c_str());
    return false;
}

// The game scene, booted once, with the player's name, id, level and three friends among the rows.
HeadlessGame& Game() {
    static HeadlessGame game = [] {
        // No endpoint: a request the screen sends builds no address and reaches nothing.
        DataRequest::EndPoint.clear();
        return HeadlessGame("results_open_bench");
    }();
    static const bool prepared = [] {
        PlayerPrefsManager::SetLanguage(Language::English);
        PlayerPrefsManager::SetUserIdForLanguage(kUserId, Language::English);
        PlayerPrefsManager::SetNick(kOwnNick);
        PlayerPrefsManager::SetLevel(23);
        if (const Ref<FriendsManager> friends = FriendsManager::Instance()) {
            for (const int index : {4, 19, 88}) friends->SwitchFriendshipState(UdidOf(index));
        }
        return true;
    }();
    (void)prepared;
    return game;
}

// An online Classic round with 14 s left, and the results screen opened on it without results yet,
// past its slide.
Ref<GameResultPopup> OpenScreen() {
    HeadlessGame& game = Game();
    GameConfig::ResetState();
    GameConfig::SetMode(GameMode::Online);
    GameConfig::SetType(GameType::Classic);
    auto round = std::make_shared<GameInfoData>();
    round->gameID = "14825732";
    round->timeRemaining = 14.0;
    GameConfig::SetData(std::move(round));
    const Ref<PopupController> controller = PopupController::Instance();
    if (!controller) return nullptr;
    const Ref<GameResultPopup> screen =
        controller->OpenGameResultPopup(nullptr, nullptr, "GARDENS", 248, 248, 412, 31, 54);
    for (int frame = 0; frame < kSlideFrames; ++frame) {
        if (!screen || !screen->InputBlocker() || !screen->InputBlocker()->IsActiveSelf()) break;
        game.Step();
    }
    return screen;
}

void CloseScreen(const Ref<GameResultPopup>& screen) {
    if (screen) Engine::Object::DestroyImmediate(&screen->GetGameObject());
    Game().Step();
}

// The results arrive, and the frame they arrive in runs: the new rows start, update and are laid out.
// Kept out of line so a profiler can collect it alone.
[[gnu::noinline]] void OpenAndLayOut(GameResultPopup& screen, const std::shared_ptr<GameResultData>& answer) {
    screen.OnResultsReceived(answer);
    Game().Step();
}

void RenderFrame(Engine::HeadlessSurface& surface) {
    surface.Draw();
    SDL_RenderFlush(surface.SdlRenderer());
}

void OpenResults(benchmark::State& state) {
    const std::shared_ptr<GameResultData> answer = BuildAnswer();
    double seconds = 0.0;
    for (auto _ : state) {
        const Ref<GameResultPopup> screen = OpenScreen();
        if (!screen) {
            state.SkipWithError("the results screen did not open");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        OpenAndLayOut(*screen, answer);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["rows"] = static_cast<double>(screen->Rows().size());
        CloseScreen(screen);
    }
    ReportShare(state, seconds);
}
BENCHMARK(OpenResults)->Unit(benchmark::kMillisecond);

// The same, then the screen's first frame drawn: the visible rows' text is laid out and rasterised (the
// font's glyph caches stay warm across iterations).
void OpenResultsAndRender(benchmark::State& state) {
    const std::shared_ptr<GameResultData> answer = BuildAnswer();
    Engine::HeadlessSurface surface(Engine::Screen::Width(), Engine::Screen::Height());
    double seconds = 0.0;
    double renderSeconds = 0.0;
    int drawn = 0;
    for (auto _ : state) {
        const Ref<GameResultPopup> screen = OpenScreen();
        if (!screen) {
            state.SkipWithError("the results screen did not open");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        OpenAndLayOut(*screen, answer);
        const auto laidOut = std::chrono::steady_clock::now();
        RenderFrame(surface);
        const auto end = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(end - start).count();
        renderSeconds += std::chrono::duration<double>(end - laidOut).count();
        drawn = surface.Renderer().LastFrameStats().graphicsDrawn;
        CloseScreen(screen);
    }
    state.counters["drawn"] = drawn;
    state.counters["render_ms"] = renderSeconds * 1000.0 / static_cast<double>(state.iterations());
    ReportShare(state, seconds);
}
BENCHMARK(OpenResultsAndRender)->Unit(benchmark::kMillisecond);

// The floor: the bare row template instantiated 200 times into the open screen's list, neither filled,
// placed nor laid out.
void BareRowTemplates(benchmark::State& state) {
    const Ref<GameResultPopup> screen = OpenScreen();
    if (!screen || !screen->ContentHolder()) {
        state.SkipWithError("the results screen did not open");
        return;
    }
    Engine::RectTransform* list = screen->ContentHolder().Get();
    std::vector<Ref<ResultItem>> rows;
    rows.reserve(kRows);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRows; ++i) rows.push_back(Engine::Instantiate(ResultItem::Template(), list));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const Ref<ResultItem>& row : rows) {
            if (row) Engine::Object::DestroyImmediate(&row->GetGameObject());
        }
        rows.clear();
        // The frame's end frees what was destroyed; without it the dead rows would pile up.
        Game().Step();
    }
    state.counters["rows"] = kRows;
    ReportShare(state, seconds);
    CloseScreen(screen);
}
BENCHMARK(BareRowTemplates)->Unit(benchmark::kMillisecond);

// The usual console output, then each measurement's share of the frame against its target and the
// open's ratio to the floor.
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
            {"OpenResults", "open: create, fill, layout 200", 100.0},
            {"OpenResultsAndRender", "open + first render", 0.0},
            {"BareRowTemplates", "floor: 200 bare ResultItem rows", 0.0},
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
                std::fprintf(out, "%-34s %8.2f %%   target < %5.1f %%   %s\n", line.label, found->second,
                             line.target, met ? "ok" : "MISS");
            } else {
                std::fprintf(out, "%-34s %8.2f %%\n", line.label, found->second);
            }
        }
        const auto open = _shares.find("OpenResults");
        const auto floor = _shares.find("BareRowTemplates");
        if (open != _shares.end() && floor != _shares.end() && floor->second > 0) {
            std::fprintf(out, "%-34s %8.2f x\n", "open / floor", open->second / floor->second);
        }
        if (anyTarget) std::fprintf(out, "%s\n", allMet ? "Every target met." : "Some targets missed.");
        std::fflush(out);
    }

private:
    std::map<std::string, double> _shares;
};

bool Near(float expected, float actual, float tolerance) { return std::fabs(expected - actual) <= tolerance; }

// Every row filled and laid out under the one before it across the list's width, the top three as
// advanced rows; the list as high as its rows. Returns the failures, each printed.
int CheckRows(const GameResultPopup& screen) {
    const std::vector<Ref<ResultItem>>& rows = screen.Rows();
    std::printf("rows %zu\n", rows.size());
    if (rows.size() != static_cast<std::size_t>(kRows) || !screen.ContentHolder()) {
        std::printf("expected %d rows in the list\n", kRows);
        return 1;
    }
    const float listHeight = 3 * (kAdvancedHeight + kRowGap) + (kRows - 3) * (kPlainHeight + kRowGap);
    const Engine::RectTransform& content = *screen.ContentHolder();
    if (!Near(listHeight, content.SizeDelta().y, 0.01f)) {
        std::printf("list height %.2f, expected %.2f\n", content.SizeDelta().y, listHeight);
        return 1;
    }
    // Screen pixels per canvas unit, from the laid-out list.
    const std::array<Engine::Vector3, 4> list = content.GetWorldCorners();
    const float scale = (list[1].y - list[0].y) / listHeight;
    const float width = list[2].x - list[1].x;
    if (!std::isfinite(scale) || scale <= 0.0f || !(width > 0.0f)) {
        std::printf("the list is not laid out (scale %f, width %f)\n", scale, width);
        return 1;
    }
    int failures = 0;
    float offset = 0.0f;
    const float tolerance = 0.5f;
    for (int i = 0; i < kRows; ++i) {
        const Ref<ResultItem>& row = rows[static_cast<std::size_t>(i)];
        const bool advanced = i < 3;
        const float height = advanced ? kAdvancedHeight : kPlainHeight;
        if (!row || !row->Holder() || !row->IndexText() ||
            (dynamic_cast<AdvancedResultItem*>(row.Get()) != nullptr) != advanced) {
            std::printf("row %d: missing or of the wrong kind\n", i + 1);
            ++failures;
            continue;
        }
        const std::array<Engine::Vector3, 4> at = row->Holder()->GetWorldCorners();
        const bool placed = Near(list[1].y - offset * scale, at[1].y, tolerance) &&
                            Near(height * scale, at[1].y - at[0].y, tolerance) &&
                            Near(list[1].x, at[1].x, tolerance) && Near(width, at[2].x - at[1].x, tolerance);
        const bool filled = row->IndexText()->GetText() == std::to_string(i + 1);
        if (!placed || !filled) {
            std::printf("row %d: %s%s (top %.1f, height %.1f; expected %.1f, %.1f)\n", i + 1,
                        placed ? "" : "not laid out in its place ", filled ? "" : "not filled", at[1].y,
                        at[1].y - at[0].y, list[1].y - offset * scale, height * scale);
            ++failures;
        }
        offset += height + kRowGap;
    }
    return failures;
}

// One untimed open: the 200 rows filled and laid out, and the screen drawn.
int Check() {
    if (!InitializeFonts()) return 1;
    const Ref<GameResultPopup> screen = OpenScreen();
    if (!screen) {
        std::printf("the results screen did not open\n");
        return 1;
    }
    OpenAndLayOut(*screen, BuildAnswer());
    int failures = CheckRows(*screen);
    if (screen->MyRankValue() != kOwnPlace) {
        std::printf("own place %d, expected %d\n", screen->MyRankValue(), kOwnPlace);
        ++failures;
    }
    {
        Engine::HeadlessSurface surface(Engine::Screen::Width(), Engine::Screen::Height());
        surface.Draw();
        const int drawn = surface.Renderer().LastFrameStats().graphicsDrawn;
        std::printf("graphics drawn %d\n", drawn);
        if (drawn <= 0) ++failures;
    }
    CloseScreen(screen);
    std::printf("%s\n", failures == 0 ? "The results screen opens." : "The results screen failed.");
    return failures == 0 ? 0 : 1;
}

// --profile N: N untimed opens, for an instruction profiler
// (valgrind --tool=callgrind --toggle-collect='*OpenAndLayOut*').
int Profile(int opens) {
    if (!InitializeFonts()) return 1;
    const std::shared_ptr<GameResultData> answer = BuildAnswer();
    for (int i = 0; i < opens; ++i) {
        const Ref<GameResultPopup> screen = OpenScreen();
        if (!screen) return 1;
        OpenAndLayOut(*screen, answer);
        CloseScreen(screen);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) return Check();
        if (std::strcmp(argv[i], "--profile") == 0) {
            int opens = 20;
            if (i + 1 < argc) {
                const char* text = argv[i + 1];
                const auto [end, error] = std::from_chars(text, text + std::strlen(text), opens);
                if (error != std::errc{} || *end != '\0' || opens < 1) {
                    std::fprintf(stderr, "results_open_bench: --profile wants a positive count\n");
                    return 2;
                }
            }
            return Profile(opens);
        }
    }
    if (!kOptimised) std::fprintf(stderr, "WARNING: results_open_bench was built without optimisation.\n");
    if (!InitializeFonts()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
