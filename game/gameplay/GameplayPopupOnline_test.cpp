// The round screen's online end on the game-server stand-in: what the result submission sends, the end of
// play, the countdown from the end panel to the results screen and what it hands over, the last ten
// seconds under the results, and the requests' failures and late replies. The game scene is built on
// RequestFixture's headless host, so the round's clock, the requests' delays and the stand-in's clock all
// move with the frames the tests step; rounds are dragged through the board's touch areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/SystemLanguage.h"
#include "engine/World.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/GameScene.h"
#include "game/gameplay/GameplayPopup.h"
#include "game/gameplay/LetterCell.h"
#include "game/gameplay/TouchArea.h"
#include "game/look/SoundManager.h"
#include "game/player/AchievementData.h"
#include "game/player/Achievements.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PlainPopupTemplate.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "game/profile/ProfilePopup.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/GameInfoRequest.h"
#include "game/server/GameResultData.h"
#include "game/server/GameResultRequest.h"
#include "game/server/GameResultStats.h"
#include "game/server/GameResultUserData.h"
#include "game/server/testing/GameServerFixture.h"
#include "sdk/ads/Ads.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/data/Localization.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;
using StandIn::FaultKind;
using StandIn::FaultRule;
using Zorv::Ostrel::GameData::Analytics;
using Stack = std::vector<std::string>;

const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// The board of the rounds built here, row by row: A B C D / H G F E / I J K L / M N O P. Every letter is
// different, and "ABCDEFGHIJK" snakes through it from the top left.
constexpr const char* kSnakeBoard = "ABCDHGFEIJKLMNOP";
constexpr const char* kBuiltRoundId = "4242";

// The stand-in's cycle whose board is "STONEAREDHIMPLUK" (entry (c x 7919) mod 3 of its English list):
// STONE 7, TONE 3, ONE 1, ARE 1 and RED 1 (no path) points, so a Classic maximum of 13.
const std::int64_t kStoneCycle = static_cast<std::int64_t>(GameServerFixture::kBaseServerTime / 120) + 2;
const std::string kStoneBoard = "STONEAREDHIMPLUK";

// Forty words of the snake board, none longer than five letters: ten three-letter words with a path,
// five four-letter ones and twenty-five five-letter ones, "ABCDE" the only one of those with a path.
// Classic maximum 10 x 1 + 5 x 3 + 25 x 7 = 200, Rationalist maximum 40, Idealist maximum 5.
std::vector<std::string> FortyWords() {
    std::vector<std::string> words = {"ABC", "BCD", "CBA",  "DCB",  "HGF",  "GFE",  "EFG",  "FGH",
                                      "IJK", "JKL", "ABCD", "EFGH", "IJKL", "MNOP", "DELP", "ABCDE"};
    for (char last = 'A'; words.size() < 40; ++last) words.push_back(std::string("ZZZZ") + last);
    return words;
}

// "ABC BCD" -> {"ABC", "BCD"}.
std::vector<std::string> Words(std::string_view spaced) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < spaced.size();) {
        const std::size_t end = std::min(spaced.find(' ', at), spaced.size());
        if (end > at) words.emplace_back(spaced.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// The extremes of a Range(min, max) of floats. The engine's generator is xorshift128: with x = 0 the
// next draw is w ^ (w >> 19), and Value() reads its low 23 bits, so w = 0 draws 0 and w = 0x7FFFF0 draws
// 0x7FFFFF, all of them set. Set just before the draw it decides.
enum class Draw { Lowest, Highest };

void MakeNextDraw(Draw draw) {
    Engine::Random::SetState({0u, 1u, 1u, draw == Draw::Lowest ? 0u : 0x7FFFF0u});
}

FaultRule Fault(std::string operation, FaultKind kind) {
    FaultRule rule;
    rule.operation = std::move(operation);
    rule.kind = kind;
    return rule;
}

float DelayOf(Draw draw) { return draw == Draw::Lowest ? 0.0f : 5.0f; }

std::string ResultsIn(std::int64_t seconds) { return "Results in " + std::to_string(seconds) + " seconds"; }

const Engine::Template<MenuView>& MenuTemplate() {
    static const Engine::Template<MenuView> value = PlainPopupTemplate::Make<MenuView>("OnlineTestMenu");
    return value;
}

Engine::Transform* FindChild(Engine::Transform& parent, std::string_view name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        Engine::Transform& child = parent.GetChild(i);
        if (child.GetGameObject().Name() == name) return &child;
        if (Engine::Transform* found = FindChild(child, name)) return found;
    }
    return nullptr;
}

Engine::Vector2 CentreOf(const Engine::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
}

Engine::Vector2 CentreOf(const LetterCell& cell) {
    return CentreOf(dynamic_cast<const Engine::RectTransform&>(cell.Touch()->GetTransform()));
}

class GameplayPopupOnlineTest : public GameServerFixture {
protected:
    // A drag reaches the next cell after this many frames.
    static constexpr int kFramesPerCell = 3;

    void SetUp() override {
        _randomState = Engine::Random::GetState();
        GameServerFixture::SetUp();
        Engine::ResourcePath::SetAssetsFolder(kAssets);
        Engine::Screen::SetResolution(1080, 1920);
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        Localization::ResetForTests();
        Theme::SetCurrentForTests(nullptr);
        Toast::ResetForTests();
        GameConfig::ResetState();
        Zorv::Ostrel::Monetization::Ads::ResetForTests();
        PlayerPrefsManager::SetLanguage(Language::English);
        ProfilePopup::UpdateNeeded = false;
        Achievements::StartCallLogForTests();
        // The game scene's objects (canvas and event system, toast card, sound, the round clock, the
        // achievements and a controller with them) in place of the fixture's bare controller.
        Engine::Object::DestroyImmediate(&_popups->GetGameObject());
        GameScene::Build();
        _popups = PopupController::Instance();
        ASSERT_TRUE(_popups);
        ASSERT_TRUE(SoundManager::Instance());
        SoundManager::Instance()->ControlSound(true);
        _popups->SetMenuTemplate(MenuTemplate());
        _popups->OpenMenu();
        Step();
    }

    void TearDown() override {
        GameServerFixture::TearDown();
        Achievements::StopCallLogForTests();
        GameConfig::ResetState();
        Toast::ResetForTests();
        Zorv::Ostrel::Monetization::Ads::ResetForTests();
        Localization::ResetForTests();
        ProfilePopup::UpdateNeeded = false;
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::Application::SetSystemLanguage(std::nullopt);
        Engine::Screen::Reset();
        Engine::Input::Reset();
        Engine::AudioPlayLog::Clear();
        Engine::Random::SetState(_randomState);
    }

    // --- Frames ---

    // As Step() does before its frame: waits, bounded in wall time, until every transfer in flight has
    // finished or is held, so the stand-in has seen every request the last frame sent.
    void WaitForTransfers() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            Engine::WebRequest::AdvanceAll();
            if (Engine::WebRequest::ActiveCount() <= static_cast<size_t>(HeldCount())) break;
            Engine::WebRequest::WaitForActivity(5);
        }
    }
    // One frame of `delta` seconds.
    void StepBy(float delta) {
        WaitForTransfers();
        _clock.Step(delta);
        AfterStep();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Step();
    }
    // Steps frames until `done` holds, for at most `limit` seconds; whether it held.
    bool RunUntil(const std::function<bool()>& done, double limit = 10.0) {
        for (double passed = 0.0; !done(); passed += kFrame) {
            if (passed > limit) return false;
            Step();
        }
        return true;
    }
    // Steps frames until the round's clock reads `until` whole seconds (unclamped). `onTick` sees each new
    // whole second right after the frame that reached it, `onFrame` every frame.
    void RunClock(std::int64_t until, const std::function<void(std::int64_t)>& onTick,
                  const std::function<void()>& onFrame = {}) {
        std::int64_t shown = GameConfig::GetTimeRemainingUnclamped();
        const std::int64_t limit = (shown - until + 2) * 64;
        for (std::int64_t frame = 0; shown > until && frame < limit; ++frame) {
            Step();
            if (onFrame) onFrame();
            const std::int64_t now = GameConfig::GetTimeRemainingUnclamped();
            if (now == shown) continue;
            shown = now;
            if (onTick) onTick(now);
        }
        EXPECT_LE(shown, until) << "the clock stopped";
    }

    // --- Rounds ---

    static double CycleEnd() { return static_cast<double>(kStoneCycle + 1) * 120.0; }

    // The stand-in's round of kStoneCycle, fetched with `secondsLeft` of the cycle left.
    std::shared_ptr<GameInfoData> FetchStoneRound(double secondsLeft) {
        SetServerTime(CycleEnd() - secondsLeft);
        auto request = std::make_shared<GameInfoRequest>();
        auto round = std::make_shared<std::shared_ptr<GameInfoData>>();
        request->onSuccess.Add(System::Action<std::shared_ptr<GameInfoData>>(
            [round](std::shared_ptr<GameInfoData> data) { *round = std::move(data); }));
        request->Request({});
        EXPECT_TRUE(RunUntil([&] { return request->HasEnded(); }, 3.0));
        if (*round) {
            EXPECT_EQ(std::to_string(kStoneCycle), (*round)->gameID);
            EXPECT_EQ(kStoneBoard, (*round)->board);
        }
        return *round;
    }

    static std::shared_ptr<GameInfoData> BuiltRound(std::vector<std::string> words) {
        auto round = std::make_shared<GameInfoData>();
        round->gameID = kBuiltRoundId;
        round->board = kSnakeBoard;
        round->words = std::move(words);
        round->timeRemaining = 110.0;
        return round;
    }

    // An online round of `type` on a round screen over the menu, past its slide.
    Ref<GameplayPopup> OpenRound(std::shared_ptr<GameInfoData> round, GameType type) {
        GameConfig::SetMode(GameMode::Online);
        GameConfig::SetType(type);
        GameConfig::SetData(std::move(round));
        Ref<GameplayPopup> screen = _popups->OpenGameplay();
        EXPECT_TRUE(screen);
        // The blocker swallows touches while the screen slides.
        EXPECT_TRUE(RunUntil([&] { return screen && !screen->InputBlocker()->IsActiveSelf(); }, 2.0));
        return screen;
    }

    // Puts the round's clock and the stand-in's at `secondsLeft` of the cycle.
    void StandAt(double secondsLeft) {
        GameConfig::Data()->timeRemaining = secondsLeft;
        SetServerTime(CycleEnd() - secondsLeft);
    }

    // --- Input ---

    // Presses the word's first cell and drags through the others, a cell every kFramesPerCell frames;
    // the pointer stays down on the last. The path is the screen's own search for the word.
    std::vector<Ref<LetterCell>> Hold(GameplayPopup& screen, const std::string& word) {
        std::vector<Ref<LetterCell>> path;
        screen.SearchWord(path, word);
        EXPECT_FALSE(path.empty()) << word << " has no path on " << GameConfig::GetBoard();
        for (std::size_t i = 0; i < path.size(); ++i) {
            const Engine::Vector2 at = CentreOf(*path[i]);
            Engine::Input::QueueEvent(i == 0 ? Engine::InputEvent::TouchDown(1, at)
                                             : Engine::InputEvent::TouchMove(1, at));
            Frames(kFramesPerCell);
        }
        return path;
    }
    void ReleaseOn(const LetterCell& cell, float delta = kFrame) {
        Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(1, CentreOf(cell)));
        StepBy(delta);
    }
    // Drags the word, lets go and waits out the judged word's blink.
    void Trace(GameplayPopup& screen, const std::string& word) {
        const std::vector<Ref<LetterCell>> path = Hold(screen, word);
        if (path.empty()) return;
        ReleaseOn(*path.back());
        EXPECT_TRUE(RunUntil([&] { return !screen.IsAnimating(); }, 1.0));
    }
    void Tap(const Engine::RectTransform& rect) {
        const Engine::Vector2 at = CentreOf(rect);
        Engine::Input::QueueEvent(Engine::InputEvent::TouchDown(1, at));
        Step();
        Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(1, at));
        Step();
    }
    void TapCloseButton(GameplayPopup& screen) {
        auto* button = dynamic_cast<Engine::RectTransform*>(FindChild(screen.GetTransform(), "CloseButton"));
        ASSERT_NE(nullptr, button);
        Tap(*button);
    }

    // --- What the tests look at ---

    Stack StackNow() const {
        Stack names;
        for (const Ref<Popup>& popup : _popups->PopupStack()) {
            Popup* open = popup.Get();
            if (dynamic_cast<MenuView*>(open)) {
                names.push_back("MenuView");
            } else if (dynamic_cast<GameplayPopup*>(open)) {
                names.push_back("GameplayPopup");
            } else if (dynamic_cast<GameResultPopup*>(open)) {
                names.push_back("GameResultPopup");
            } else if (dynamic_cast<GameplayMPLobbyPopup*>(open)) {
                names.push_back("GameplayMPLobbyPopup");
            } else {
                names.push_back("other");
            }
        }
        return names;
    }
    int ResultsScreens() const {
        const Stack names = StackNow();
        return static_cast<int>(std::count(names.begin(), names.end(), "GameResultPopup"));
    }
    Ref<GameResultPopup> ResultsScreen() const {
        for (const Ref<Popup>& popup : _popups->PopupStack()) {
            if (auto* results = dynamic_cast<GameResultPopup*>(popup.Get()))
                return Ref<GameResultPopup>(results);
        }
        return nullptr;
    }
    static Ref<Engine::Text> CountdownText(GameplayPopup& screen) {
        Engine::Transform* countdown = FindChild(screen.GetTransform(), "ResultsCountdown");
        return countdown ? countdown->GetGameObject().GetComponent<Engine::Text>() : nullptr;
    }

    static std::vector<Analytics::RecordedEvent> Events(std::string_view name) {
        std::vector<Analytics::RecordedEvent> found;
        for (const Analytics::RecordedEvent& event : Analytics::RecordedEvents()) {
            if (event.name == name) found.push_back(event);
        }
        return found;
    }
    // The parameter's value as JSON ("\"Online\"", 2), or "absent".
    static std::string Param(const Analytics::RecordedEvent& event, std::string_view key) {
        for (const auto& parameter : event.parameters) {
            if (parameter.Key() == key) return parameter.ValueJson();
        }
        return "absent";
    }

    std::optional<int> LastStatus(std::string_view operation) {
        const std::vector<StandIn::AccessLogEntry> log = Server().AccessLog();
        for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
            if (entry->operation == operation) return entry->status;
        }
        return std::nullopt;
    }
    // The seconds of kStoneCycle left when each request of `operation` arrived, by the stand-in's clock.
    std::vector<double> ArrivedWithLeft(std::string_view operation) {
        std::vector<double> left;
        for (const double arrival : Server().ArrivalTimes(operation)) left.push_back(CycleEnd() - arrival);
        return left;
    }
    static int LastTenSecondsPlays() {
        int plays = 0;
        for (const Engine::AudioPlayLog::Entry& entry : Engine::AudioPlayLog::Entries()) {
            if (entry.action == "play" && entry.clip.find("last_ten_seconds") != std::string::npos) ++plays;
        }
        return plays;
    }

    // The toast card's header and description texts.
    static std::string ToastText(std::string_view part) {
        for (const Ref<Engine::GameObject>& object : Engine::World::AllGameObjects()) {
            if (object->Name() != "ToastHolder") continue;
            Engine::Transform* child = FindChild(object->GetTransform(), part);
            if (!child) return "no " + std::string(part);
            Ref<Engine::Text> text = child->GetGameObject().GetComponent<Engine::Text>();
            return text ? text->GetText() : "no text";
        }
        return "no toast";
    }
    static std::string ToastIcon() {
        for (const Ref<Engine::GameObject>& object : Engine::World::AllGameObjects()) {
            if (object->Name() != "ToastHolder") continue;
            Engine::Transform* icon = FindChild(object->GetTransform(), "Icon");
            if (!icon) return "no icon";
            Ref<Engine::Image> image = icon->GetGameObject().GetComponent<Engine::Image>();
            return image && image->GetSprite() ? image->GetSprite()->Name() : "no sprite";
        }
        return "no toast";
    }

    // Level 2 starts at 100 xp, so a round of 10 points or more lifts this player.
    void SeedPlayerTenShortOfLevelTwo() {
        StandIn::SeedPlayer player;
        player.udid = kUserId;
        player.xp = 90;
        Server().Seed(player);
    }

private:
    Engine::Random::State _randomState{};
};

// --- What the submission sends ---

struct SubmitCase {
    const char* name;
    GameType type;
    std::vector<std::string> words;
    // Dragged and let go, in order.
    std::vector<std::string> released;
    // Seconds of play at which the last of them is let go; none: as the drags come.
    std::optional<double> lastReleasedAt;
    // A word whose path is still held when play ends.
    std::string heldAtTheEnd;
    std::int32_t rankingScore;
    std::int32_t xp;
    std::int32_t roundScore;
    std::int32_t wordsFound;
    std::string longestWord;
    std::string longestWordTime;
};

void PrintTo(const SubmitCase& row, std::ostream* out) { *out << row.name; }

class GameplayPopupOnlineSubmit : public GameplayPopupOnlineTest,
                                  public ::testing::WithParamInterface<SubmitCase> {};

TEST_P(GameplayPopupOnlineSubmit, SendsTheRankingScoreAndXpOfItsType) {
    const SubmitCase& row = GetParam();
    Ref<GameplayPopup> screen = OpenRound(BuiltRound(row.words), row.type);
    ASSERT_TRUE(screen);
    for (std::size_t i = 0; i < row.released.size(); ++i) {
        const bool last = i + 1 == row.released.size();
        if (!last || !row.lastReleasedAt) {
            Trace(*screen, row.released[i]);
            continue;
        }
        const std::vector<Ref<LetterCell>> path = Hold(*screen, row.released[i]);
        ASSERT_FALSE(path.empty());
        // Online play is 90 s before the 30 s buffer, so that many seconds of play leave 120 - them of
        // the cycle; released in a frame that moves no clock, the word is judged at exactly that time.
        GameConfig::Data()->timeRemaining = 120.0 - *row.lastReleasedAt;
        ReleaseOn(*path.back(), 0.0f);
        ASSERT_TRUE(RunUntil([&] { return !screen->IsAnimating(); }, 1.0));
    }
    ASSERT_EQ(row.released.size(), screen->FoundCorrectWords().size()) << "a drag missed its word";

    MakeNextDraw(Draw::Lowest);
    if (row.heldAtTheEnd.empty()) {
        GameConfig::Data()->timeRemaining = 30.5;
        ASSERT_TRUE(RunUntil([&] { return screen->TimerEnded(); }, 1.0));
    } else {
        Hold(*screen, row.heldAtTheEnd);
        // The frame that ends play lands 16 ms past the buzzer: 90.016 s of play.
        const double before = 30.0 + 1.0 / 1024.0;
        GameConfig::Data()->timeRemaining = before;
        StepBy(static_cast<float>(before - 29.984));
        ASSERT_TRUE(screen->TimerEnded());
        EXPECT_NEAR(90016.0, screen->LongestWordTime(), 0.01);
    }
    EXPECT_EQ(row.rankingScore, screen->RankingScore());
    EXPECT_EQ(row.roundScore, screen->RoundScore());

    ASSERT_TRUE(RunUntil([&] { return !LastQuery("submit.php").empty(); }, 1.0));
    const std::map<std::string, std::string> sent = LastQuery("submit.php");
    const std::map<std::string, std::string> expected = {
        {"gameid", kBuiltRoundId},
        {"xp", std::to_string(row.xp)},
        {"classicscore", std::to_string(row.roundScore)},
        {"totalwords", std::to_string(row.wordsFound)},
        {"longestword", row.longestWord},
        {"longestwordtime", row.longestWordTime},
        {"levelcheck", "1"},
        {"gamemode", std::to_string(static_cast<int>(row.type) + 1)},
        {"cds", ""},
        {"tid", ""},
        {"udid", "***"},
        {"nudid", "***"},
    };
    EXPECT_EQ(expected, sent);
    EXPECT_EQ(1, Server().RequestCount("submit.php"));
}

// Each row: the round, the words found, then what is ranked and sent: ranking score, xp, round score,
// words found, longest word and its time.
INSTANTIATE_TEST_SUITE_P(
    GameplayPopupOnlineTest, GameplayPopupOnlineSubmit,
    ::testing::Values(
        SubmitCase{"ClassicScoresItsPoints", GameType::Classic, Words("ABCDEFGHIJ"), Words("ABCDEFGHIJ"),
                   std::nullopt, "", 57, 57, 57, 1, "ABCDEFGHIJ", "90000"},
        SubmitCase{"RationalistEarnsItsShareOfTheClassicMaximum", GameType::Rationalist, FortyWords(),
                   Words("ABC BCD CBA DCB HGF GFE EFG FGH IJK JKL"), std::nullopt, "", 10, 50, 10, 10, "ABC",
                   "90000"},
        SubmitCase{"RationalistWithNoCountedWordEarnsNoXp", GameType::Rationalist, Words("ABCDEFGHIJK"),
                   Words("ABCDEFGHIJK"), std::nullopt, "", 1, 0, 1, 1, "ABCDEFGHIJK", "90000"},
        // 12345.703125 ms exactly: (90000 - 12345.703125) x 200 / 90000 = 172.57.
        SubmitCase{"IdealistRanksByTheLongestWordsTime", GameType::Idealist, FortyWords(), Words("ABCDE"),
                   12.345703125, "", 12345, 172, 100, 1, "ABCDE", "12345.703125"},
        SubmitCase{"IdealistWithoutTheLongestWordRanksLast", GameType::Idealist, FortyWords(), Words("ABCD"),
                   std::nullopt, "", 90000, 0, 0, 1, "ABCD", "90000"},
        SubmitCase{"IdealistPathHeldPastTheBuzzerStaysInsidePlay", GameType::Idealist, FortyWords(),
                   Words(""), std::nullopt, "ABCDE", 90000, 0, 100, 1, "ABCDE", "90000"}),
    [](const ::testing::TestParamInfo<SubmitCase>& info) { return std::string(info.param.name); });

// --- The end of play ---

TEST_F(GameplayPopupOnlineTest, PlayEndsWithTheHeldPathCountedAndNoSoloGameEnd) {
    Ref<GameplayPopup> screen = OpenRound(BuiltRound(FortyWords()), GameType::Classic);
    ASSERT_TRUE(screen);
    Trace(*screen, "ABC");
    const std::vector<Ref<LetterCell>> held = Hold(*screen, "ABCDE");
    ASSERT_FALSE(held.empty());
    GameConfig::Data()->timeRemaining = 30.5;
    ASSERT_TRUE(RunUntil([&] { return screen->TimerEnded(); }, 1.0));

    EXPECT_EQ((std::vector<std::string>{"ABC", "ABCDE"}), screen->FoundCorrectWords());
    EXPECT_EQ(8, screen->RoundScore());
    EXPECT_EQ("ABCDE", screen->LongestWordFound());
    const auto ends = Events("level_advanced");
    ASSERT_EQ(1u, ends.size());
    EXPECT_EQ("\"Online\"", Param(ends[0], "mode"));
    EXPECT_EQ("1", Param(ends[0], "status"));
    EXPECT_EQ("2", Param(ends[0], "found_word_count"));
    EXPECT_EQ("8", Param(ends[0], "round_score"));
    EXPECT_EQ("\"ABC,ABCDE\"", Param(ends[0], "found_words"));
    EXPECT_EQ("\"Classic\"", Param(ends[0], "type"));
    std::vector<std::string> calls;
    for (const Achievements::Call& call : Achievements::CallLogForTests())
        calls.push_back(call.method + " " + call.word);
    EXPECT_EQ((std::vector<std::string>{"AddWordFound ABC", "AddWordFound ABCDE"}), calls);

    // Letting go after the end judges nothing more.
    ReleaseOn(*held.back());
    Frames(20);
    EXPECT_EQ(2u, screen->FoundCorrectWords().size());
    EXPECT_EQ(1u, Events("level_advanced").size());
}

// --- From the end of play to the results screen ---

void PrintTo(Draw draw, std::ostream* out) {
    *out << (draw == Draw::Lowest ? "lowest draws" : "highest draws");
}

class GameplayPopupOnlineCountdown : public GameplayPopupOnlineTest,
                                     public ::testing::WithParamInterface<Draw> {};

TEST_P(GameplayPopupOnlineCountdown, TicksLeadFromTheEndPanelToTheResultsAtFifteen) {
    const Draw draw = GetParam();
    std::shared_ptr<GameInfoData> round = FetchStoneRound(40.0);
    ASSERT_TRUE(round);
    Ref<GameplayPopup> screen = OpenRound(round, GameType::Classic);
    ASSERT_TRUE(screen);
    Trace(*screen, "STONE");
    Trace(*screen, "TONE");
    ASSERT_EQ(10, screen->RoundScore());
    const Ref<Engine::Text> countdown = CountdownText(*screen);
    ASSERT_TRUE(countdown);

    // Every request is held. A held request fails once its 8 s attempt runs out, and a failed submit
    // sends the player to the lobby, so the submit is let go at 24 s left (after 1 to 6 s); the results
    // are held past the hand-over at 15.
    Server().AddFault(Fault("*", FaultKind::Hold));
    StandAt(31.0);
    MakeNextDraw(draw);
    double endedAt = -1.0;
    double requestedAt = -1.0;
    std::optional<GameResultPopupModel> handedOver;
    Ref<GameResultPopup> results;
    RunClock(
        15,
        [&](std::int64_t left) {
            SCOPED_TRACE("at " + std::to_string(left) + " s left");
            if (left == 30) endedAt = Server().Now();
            if (left == 21) MakeNextDraw(draw);
            if (left == 20) requestedAt = Server().Now();
            EXPECT_EQ(ResultsIn(std::max<std::int64_t>(left - 15, 0)), countdown->GetText());
            EXPECT_EQ(left <= 25 ? 1u : 0u, Events("Inter_Attempt").size());
            EXPECT_EQ(left <= 20, screen->GameResultRequestSent() != nullptr);
            EXPECT_EQ(left <= 15 ? 1 : 0, ResultsScreens());
            EXPECT_FALSE(_popups->IsOpen<GameplayMPLobbyPopup>());
            if (left == 15) {
                results = ResultsScreen();
                ASSERT_TRUE(results);
                EXPECT_EQ(results.Get(), _popups->Top().Get());
                handedOver = results->Model();
            }
            if (left == 24) {
                EXPECT_EQ(1, HeldCount());
                ReleaseHeld();
            }
        },
        // Neither request of the round screen shows the loading overlay, however long it is held (the
        // results screen shows its own while it waits for the reply).
        [&] {
            if (ResultsScreens() == 0) {
                EXPECT_FALSE(OverlayShown());
            }
        });
    // The results request sent at its longest delay arrives as the results open.
    Frames(8);

    const auto attempts = Events("Inter_Attempt");
    ASSERT_EQ(1u, attempts.size());
    EXPECT_EQ("\"Online\"", Param(attempts[0], "screen"));

    // The submit goes out after its delay, at a bound of [0, 5] s for the extreme draws, and is accepted.
    const std::vector<double> submits = Server().ArrivalTimes("submit.php");
    ASSERT_EQ(1u, submits.size());
    EXPECT_NEAR(endedAt + DelayOf(draw), submits[0], 1.5 * kFrame);
    EXPECT_EQ(200, LastStatus("submit.php"));
    // The results request is sent once, between 20 and 15 s left.
    const std::vector<double> resultRequests = Server().ArrivalTimes("resultv2.php");
    ASSERT_EQ(1u, resultRequests.size());
    EXPECT_NEAR(requestedAt + DelayOf(draw), resultRequests[0], 1.5 * kFrame);

    ASSERT_TRUE(handedOver);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GameResultRequestSent(), handedOver->gameResultRequest);
    EXPECT_EQ(nullptr, handedOver->gameResultData);
    EXPECT_EQ("STONE", handedOver->longestWordFound);
    EXPECT_EQ(10, handedOver->objectiveScore);
    EXPECT_EQ(screen->RankingScore(), handedOver->objectiveScore);
    EXPECT_EQ(10, handedOver->roundScore);
    EXPECT_EQ(13, handedOver->maxPossibleScore);
    EXPECT_EQ(2, handedOver->foundCorrectWordsCount);
    EXPECT_EQ(3, handedOver->totalWordsCount);

    // Once open, the results remove the round screen under them; it asks for no second interstitial.
    ReleaseHeld();
    ASSERT_TRUE(RunUntil([&] { return !screen; }, 2.0));
    EXPECT_EQ((Stack{"MenuView", "GameResultPopup"}), StackNow());
    EXPECT_EQ(1u, Events("Inter_Attempt").size());
}

INSTANTIATE_TEST_SUITE_P(GameplayPopupOnlineTest, GameplayPopupOnlineCountdown,
                         ::testing::Values(Draw::Lowest, Draw::Highest),
                         [](const ::testing::TestParamInfo<Draw>& info) {
                             return std::string(info.param == Draw::Lowest ? "ShortestDelays"
                                                                           : "LongestDelays");
                         });

struct JumpCase {
    const char* name;
    // Seconds left after one frame from 40.
    double lands;
    bool results;
};

void PrintTo(const JumpCase& row, std::ostream* out) { *out << row.name; }

class GameplayPopupOnlineJump : public GameplayPopupOnlineTest,
                                public ::testing::WithParamInterface<JumpCase> {};

TEST_P(GameplayPopupOnlineJump, AClockJumpOverTheEndPanelStillEndsOnce) {
    const JumpCase& row = GetParam();
    std::shared_ptr<GameInfoData> round = FetchStoneRound(45.0);
    ASSERT_TRUE(round);
    Ref<GameplayPopup> screen = OpenRound(round, GameType::Classic);
    ASSERT_TRUE(screen);
    Trace(*screen, "STONE");
    StandAt(40.0);
    StepBy(static_cast<float>(40.0 - row.lands));

    // All in that one frame.
    EXPECT_TRUE(screen->TimerEnded());
    EXPECT_EQ(1u, Events("Inter_Attempt").size());
    EXPECT_EQ(ResultsIn(0), CountdownText(*screen)->GetText());
    if (row.results) {
        ASSERT_TRUE(screen->GameResultRequestSent());
        ASSERT_EQ(1, ResultsScreens());
        EXPECT_EQ((Stack{"MenuView", "GameplayPopup", "GameResultPopup"}), StackNow());
        EXPECT_EQ(screen->GameResultRequestSent(), ResultsScreen()->Model().gameResultRequest);
        EXPECT_EQ(7, ResultsScreen()->Model().roundScore);
        // No seconds were left to wait: the request went out in that frame.
        WaitForTransfers();
        EXPECT_EQ(1, Server().RequestCount("resultv2.php"));
    } else {
        EXPECT_EQ(nullptr, screen->GameResultRequestSent());
        EXPECT_EQ((Stack{"MenuView", "GameplayPopup", "GameplayMPLobbyPopup"}), StackNow());
    }
    const Ref<GameResultPopup> results = ResultsScreen();

    // The screen it opened takes over (and removes the round screen once its slide is done); the round
    // screen opens nothing more.
    if (row.results) {
        RunClock(static_cast<std::int64_t>(row.lands) - 4, [&](std::int64_t left) {
            SCOPED_TRACE("at " + std::to_string(left) + " s left");
            EXPECT_EQ(1, ResultsScreens());
            EXPECT_EQ(results.Get(), ResultsScreen().Get());
        });
    } else {
        // The lobby fetches the next round at once, which re-times the clock: a second of frames.
        Frames(64);
        EXPECT_EQ(0, ResultsScreens());
    }
    EXPECT_FALSE(screen);
    EXPECT_EQ(row.results ? 1 : 0, Server().RequestCount("resultv2.php"));
    EXPECT_EQ(1, Server().RequestCount("submit.php"));
    EXPECT_EQ(1u, Events("Inter_Attempt").size());
}

INSTANTIATE_TEST_SUITE_P(GameplayPopupOnlineTest, GameplayPopupOnlineJump,
                         ::testing::Values(JumpCase{"ToFourteen", 14.0, true}, JumpCase{"ToZero", 0.0, false},
                                           JumpCase{"PastZero", -3.0, false}),
                         [](const ::testing::TestParamInfo<JumpCase>& info) {
                             return std::string(info.param.name);
                         });

// --- The last ten seconds ---

TEST_F(GameplayPopupOnlineTest, TheLastTenSecondsSoundUnderTheResultsAfterTheRoundScreenIsGone) {
    std::shared_ptr<GameInfoData> round = FetchStoneRound(40.0);
    ASSERT_TRUE(round);
    Ref<GameplayPopup> screen = OpenRound(round, GameType::Classic);
    ASSERT_TRUE(screen);
    Trace(*screen, "STONE");
    // The results reply is held until the round screen is gone, and let go before its attempt runs out.
    Server().AddFault(Fault("resultv2.php", FaultKind::Hold));
    StandAt(31.0);
    std::map<std::int64_t, int> plays;
    int playedBefore = LastTenSecondsPlays();
    // At the cycle's last tick, 0, the results screen hands over to the next round, which re-times the
    // clock: the ticks are watched down to 1, then one more second passes.
    RunClock(1, [&](std::int64_t left) {
        SCOPED_TRACE("at " + std::to_string(left) + " s left");
        const int played = LastTenSecondsPlays();
        plays[left] = played - playedBefore;
        playedBefore = played;
        if (left == 21) MakeNextDraw(Draw::Highest);
        if (left == 15) {
            ASSERT_TRUE(ResultsScreen());
            // The round screen removed from below the results.
            _popups->Close<GameplayPopup>();
        }
        if (left <= 14) {
            EXPECT_FALSE(screen);
            EXPECT_EQ((Stack{"MenuView", "GameResultPopup"}), StackNow());
        }
        if (left == 13) {
            EXPECT_EQ(1, HeldCount());
            ReleaseHeld();
        }
    });
    for (std::int64_t left = 30; left >= 1; --left) {
        EXPECT_EQ(left <= 9 ? 1 : 0, plays[left]) << "at " << left << " s left";
    }
    EXPECT_EQ(200, LastStatus("resultv2.php"));
    // The next round's answer re-timed the clock a little; two seconds reach past 0 in any case.
    Frames(128);
    // One interstitial for the round, and the countdown sounded ten times in all, the last at 0.
    EXPECT_EQ(1u, Events("Inter_Attempt").size());
    EXPECT_EQ(10, LastTenSecondsPlays());
}

// --- A round on the stand-in ---

TEST_F(GameplayPopupOnlineTest, ARoundPlayedOnTheStandInIsSubmittedRankedAndHandedOver) {
    SeedPlayerTenShortOfLevelTwo();
    std::shared_ptr<GameInfoData> round = FetchStoneRound(40.0);
    ASSERT_TRUE(round);
    Ref<GameplayPopup> screen = OpenRound(round, GameType::Classic);
    ASSERT_TRUE(screen);
    for (const char* word : {"STONE", "TONE", "ONE", "ARE"}) Trace(*screen, word);
    ASSERT_EQ(12, screen->RoundScore());

    std::optional<GameResultPopupModel> handedOver;
    // What the round screen held when it handed over; the results remove it once they are open.
    std::shared_ptr<GameResultData> cached;
    std::shared_ptr<GameResultRequest> sent;
    // The cards the toast showed, sampled every second (each stays at least 3 s).
    std::vector<std::string> toastHeaders;
    RunClock(10, [&](std::int64_t left) {
        const std::string header = ToastText("Header");
        if (toastHeaders.empty() || toastHeaders.back() != header) toastHeaders.push_back(header);
        if (left == 21) MakeNextDraw(Draw::Lowest);
        if (left == 16) {
            EXPECT_EQ(0, ResultsScreens());
        }
        if (left == 15) {
            ASSERT_TRUE(ResultsScreen());
            ASSERT_TRUE(screen);
            handedOver = ResultsScreen()->Model();
            cached = screen->GameResultDataCache();
            sent = screen->GameResultRequestSent();
        }
    });
    EXPECT_FALSE(screen);

    // The submit goes out in the 5 s after the end of play, by the stand-in's clock too. The round's clock
    // started a frame after the stand-in timed the round, so it may read up to that much late.
    const std::vector<double> submits = ArrivedWithLeft("submit.php");
    ASSERT_EQ(1u, submits.size());
    EXPECT_LE(submits[0], 30.0);
    EXPECT_GE(submits[0], 25.0 - 3 * kFrame);
    EXPECT_EQ(200, LastStatus("submit.php"));
    EXPECT_EQ("12", LastQuery("submit.php")["xp"]);
    EXPECT_EQ(2, PlayerPrefsManager::GetLevel());
    EXPECT_EQ(102, PlayerPrefsManager::GetXP());
    const auto levelUps = Events("level_up");
    ASSERT_EQ(1u, levelUps.size());
    EXPECT_EQ("2", Param(levelUps[0], "level"));
    // The level-up card: shown (the round's achievements may have cards of their own around it), or
    // still waiting behind theirs.
    const bool shown = std::find(toastHeaders.begin(), toastHeaders.end(), "Level up!") != toastHeaders.end();
    int waiting = 0;
    for (const std::shared_ptr<AchievementData>& data : Toast::WaitingForTests()) {
        waiting += data && data->name == "profile_ach_h_levelUp" && data->image == "achievement_63" ? 1 : 0;
    }
    EXPECT_EQ(1, (shown ? 1 : 0) + waiting) << ::testing::PrintToString(toastHeaders);
    if (ToastText("Header") == "Level up!") {
        EXPECT_EQ("You have reached a new level.", ToastText("Description"));
        EXPECT_NE(std::string::npos, ToastIcon().find("achievement_63")) << ToastIcon();
    }

    // The results request goes out at 20 s left on the shortest delay; its reply is there at 15.
    const std::vector<double> resultRequests = ArrivedWithLeft("resultv2.php");
    ASSERT_EQ(1u, resultRequests.size());
    EXPECT_LE(resultRequests[0], 20.0);
    EXPECT_GE(resultRequests[0], 20.0 - 3 * kFrame);
    ASSERT_TRUE(handedOver);
    ASSERT_TRUE(handedOver->gameResultData);
    EXPECT_EQ(cached, handedOver->gameResultData);
    EXPECT_EQ(sent, handedOver->gameResultRequest);
    const GameResultData& ranked = *handedOver->gameResultData;
    EXPECT_EQ(1, ranked.stats->totalPlayers);
    EXPECT_EQ(1, ranked.stats->myRank);
    ASSERT_EQ(1u, ranked.results.size());
    EXPECT_EQ(kUserId, ranked.results[0]->udid);
    EXPECT_EQ(12, ranked.results[0]->classicScore);
    EXPECT_EQ("STONE", ranked.results[0]->longestWord);
    EXPECT_EQ(12, handedOver->objectiveScore);
    EXPECT_EQ(13, handedOver->maxPossibleScore);
    EXPECT_EQ(4, handedOver->foundCorrectWordsCount);
    EXPECT_EQ(1, handedOver->totalWordsCount);
}

// --- Refusals ---

struct RefusalCase {
    const char* name;
    const char* operation;
    Draw draw;
    // Seconds from the request's making (the end of play, or 20 s left) to the failure's closing.
    double givesUpAfter;
    Stack stack;
};

void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }

class GameplayPopupOnlineRefusal : public GameplayPopupOnlineTest,
                                   public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(GameplayPopupOnlineRefusal, ARefusedRequestLeavesTheRoundForTheMenu) {
    const RefusalCase& row = GetParam();
    const bool submit = std::string_view(row.operation) == "submit.php";
    std::shared_ptr<GameInfoData> round = FetchStoneRound(40.0);
    ASSERT_TRUE(round);
    Ref<GameplayPopup> screen = OpenRound(round, GameType::Classic);
    ASSERT_TRUE(screen);
    Trace(*screen, "STONE");
    Server().AddFault(Fault(row.operation, FaultKind::Status500));
    StandAt(31.0);
    MakeNextDraw(submit ? row.draw : Draw::Lowest);
    double madeAt = -1.0;
    double closedAt = -1.0;
    // The online lobby a refused submit opens fetches the next round at 0 and opens it: watch until then.
    RunClock(
        submit ? 1 : -2,
        [&](std::int64_t left) {
            if (left == (submit ? 30 : 20)) madeAt = Now();
            if (left == 21 && !submit) MakeNextDraw(row.draw);
        },
        [&] {
            if (closedAt < 0.0 && StackNow() == row.stack) closedAt = Now();
            if (closedAt >= 0.0) {
                EXPECT_EQ(row.stack, StackNow());
            }
        });
    ASSERT_GE(madeAt, 0.0);
    ASSERT_GE(closedAt, 0.0) << "the stack never became the expected one";
    EXPECT_GE(closedAt - madeAt, row.givesUpAfter - 2 * kFrame);
    EXPECT_LE(closedAt - madeAt, row.givesUpAfter + 3 * kFrame);
    EXPECT_EQ(row.stack, StackNow());
    EXPECT_EQ(500, LastStatus(row.operation));
    EXPECT_EQ(1, Server().RequestCount(row.operation));
    EXPECT_EQ(submit ? 0 : 1, Server().RequestCount("resultv2.php"));
    EXPECT_FALSE(screen);
}

INSTANTIATE_TEST_SUITE_P(
    GameplayPopupOnlineTest, GameplayPopupOnlineRefusal,
    ::testing::Values(
        RefusalCase{
            "SubmitSentAtOnce", "submit.php", Draw::Lowest, 1.0, {"MenuView", "GameplayMPLobbyPopup"}},
        RefusalCase{"SubmitSentLast", "submit.php", Draw::Highest, 5.0, {"MenuView", "GameplayMPLobbyPopup"}},
        RefusalCase{"ResultsBeforeTheyOpen", "resultv2.php", Draw::Lowest, 1.0, {"MenuView"}},
        RefusalCase{"ResultsOnceOpen", "resultv2.php", Draw::Highest, 5.0, {"MenuView"}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(GameplayPopupOnlineTest, ASubmitRefusedAfterTheRoundWasLeftKeepsTheMenu) {
    std::shared_ptr<GameInfoData> round = FetchStoneRound(40.0);
    ASSERT_TRUE(round);
    Ref<GameplayPopup> screen = OpenRound(round, GameType::Classic);
    ASSERT_TRUE(screen);
    Trace(*screen, "STONE");
    Server().AddFault(Fault("submit.php", FaultKind::Status500));
    StandAt(31.0);
    // The submit waits its longest delay, so it is refused after the player has left the round.
    MakeNextDraw(Draw::Highest);
    RunClock(28, {});
    TapCloseButton(*screen);
    EXPECT_EQ((Stack{"MenuView"}), StackNow());
    RunClock(20, {}, [&] { EXPECT_EQ((Stack{"MenuView"}), StackNow()); });
    EXPECT_EQ(500, LastStatus("submit.php"));
    EXPECT_FALSE(screen);
}

// --- Replies after the round screen is gone ---

struct LateReplyCase {
    const char* name;
    const char* held;
    // Seconds left at which the close button is tapped, and at which the held request is let go.
    std::int64_t closeAt;
    std::int64_t releaseAt;
};

void PrintTo(const LateReplyCase& row, std::ostream* out) { *out << row.name; }

class GameplayPopupOnlineLateReply : public GameplayPopupOnlineTest,
                                     public ::testing::WithParamInterface<LateReplyCase> {};

TEST_P(GameplayPopupOnlineLateReply, AReplyAfterTheRoundScreenIsGoneChangesNothing) {
    const LateReplyCase& row = GetParam();
    const bool submit = std::string_view(row.held) == "submit.php";
    SeedPlayerTenShortOfLevelTwo();
    std::shared_ptr<GameInfoData> round = FetchStoneRound(40.0);
    ASSERT_TRUE(round);
    Ref<GameplayPopup> screen = OpenRound(round, GameType::Classic);
    ASSERT_TRUE(screen);
    Trace(*screen, "STONE");
    Trace(*screen, "TONE");
    Server().AddFault(Fault(row.held, FaultKind::Hold));
    StandAt(31.0);
    MakeNextDraw(Draw::Lowest);
    // The held request shows no loading overlay, before the round screen is left or after.
    const auto noOverlay = [&] { EXPECT_FALSE(OverlayShown()); };
    RunClock(
        row.closeAt,
        [&](std::int64_t left) {
            if (left == 21) MakeNextDraw(Draw::Lowest);
        },
        noOverlay);
    ASSERT_EQ(1, HeldCount());
    std::shared_ptr<GameResultRequest> results = screen->GameResultRequestSent();
    ASSERT_EQ(!submit, results != nullptr);
    auto delivered = std::make_shared<std::shared_ptr<GameResultData>>();
    if (results) {
        results->onSuccess.Add(System::Action<std::shared_ptr<GameResultData>>(
            [delivered](std::shared_ptr<GameResultData> data) { *delivered = std::move(data); }));
    }

    TapCloseButton(*screen);
    EXPECT_EQ((Stack{"MenuView"}), StackNow());
    RunClock(
        row.releaseAt, [&](std::int64_t) { EXPECT_FALSE(screen); }, noOverlay);
    ASSERT_FALSE(screen);
    ReleaseHeld();
    RunClock(-2, [&](std::int64_t left) {
        SCOPED_TRACE("at " + std::to_string(left) + " s left");
        EXPECT_EQ((Stack{"MenuView"}), StackNow());
    });

    EXPECT_EQ(200, LastStatus(row.held));
    if (results) {
        EXPECT_TRUE(results->HasEnded());
        EXPECT_TRUE(*delivered);
    } else {
        EXPECT_EQ(0, Server().RequestCount("resultv2.php"));
    }
    // The round lifted the player a level; a submit reply that comes after the round screen announces it
    // all the same.
    const auto levelUps = Events("level_up");
    ASSERT_EQ(1u, levelUps.size());
    EXPECT_EQ("2", Param(levelUps[0], "level"));
    EXPECT_EQ("Level up!", ToastText("Header"));
    // Leaving after the end of play is no second level end and no second interstitial.
    EXPECT_EQ(1u, Events("level_advanced").size());
    EXPECT_EQ(1u, Events("Inter_Attempt").size());
}

INSTANTIATE_TEST_SUITE_P(GameplayPopupOnlineTest, GameplayPopupOnlineLateReply,
                         ::testing::Values(LateReplyCase{"Results", "resultv2.php", 19, 17},
                                           LateReplyCase{"Submit", "submit.php", 28, 26}),
                         [](const ::testing::TestParamInfo<LateReplyCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
