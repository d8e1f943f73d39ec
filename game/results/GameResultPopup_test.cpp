// The online results screen on the game-server stand-in: the place estimate and the idealist times, the
// opening, the rows, the own line and the rating, the adoption of a results request still running and
// the hand-over at the end of the cycle. The game scene is built on RequestFixture's headless host, so
// the round's clock, the requests' delays and the stand-in's clock all move with the frames stepped.
#include "game/results/GameResultPopup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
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
#include "engine/WebRequest.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/PointerEventData.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/GameScene.h"
#include "game/haptics/VibrationRecorder.h"
#include "game/look/SoundManager.h"
#include "game/player/Achievements.h"
#include "game/player/FriendsManager.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PlainPopupTemplate.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "game/profile/ProfilePopup.h"
#include "game/results/AdvancedResultItem.h"
#include "game/results/ResultItem.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/GameInfoRequest.h"
#include "game/server/GameResultData.h"
#include "game/server/GameResultRequest.h"
#include "game/server/GameResultStats.h"
#include "game/server/GameResultUserData.h"
#include "game/server/RequestArg.h"
#include "game/server/testing/GameServerFixture.h"
#include "sdk/ads/Ads.h"
#include "sdk/data/Localization.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;
using StandIn::FaultKind;
using StandIn::FaultRule;
using Zorv::TremorLoom::VibrationRecorder;
using Stack = std::vector<std::string>;

// Three parent_path() steps climb from the file name to game/results, to game and to the project
// root, which holds assets. The path breaks if this file moves to another depth.
const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// The cycle the rounds here stand in, and the id of the one after it.
const std::int64_t kCycle = static_cast<std::int64_t>(GameServerFixture::kBaseServerTime / 120) + 2;
// Classic maximum 1 + 3 + 7 = 11, Rationalist 3, Idealist 5.
const std::vector<std::string> kWords = {"ABCDE", "ABCD", "ABC"};

// Builds the last listed row for the EstimatePlace tests by value, with only the three scores set.
// The estimate must pick the score that belongs to the type it is given.
GameResultUserData Row(std::int32_t classic, std::int32_t rational, std::int32_t idealist) {
    GameResultUserData row;
    row.classicScore = classic;
    row.rationalScore = rational;
    row.idealistScore = idealist;
    return row;
}

// A server row with a Classic score of 20, so a test that needs another last-row score has to set
// it on the returned pointer. The default mode and level are both 1.
std::shared_ptr<GameResultUserData> Listed(std::string udid, std::string cup = "", std::int32_t gameMode = 1,
                                           std::int32_t level = 1) {
    auto row = std::make_shared<GameResultUserData>();
    row->udid = std::move(udid);
    // Read from row->udid because the parameter was moved from two lines above.
    row->nick = "P" + row->udid;
    row->cup = std::move(cup);
    row->gameMode = gameMode;
    row->level = level;
    row->classicScore = 20;
    row->longestWord = "WORD";
    return row;
}

// The defaults of -1 stand for a place and a rating the server did not give: the screen then looks
// for a place itself and leaves the stored rating alone. Tests that want no estimate pass a place
// from 1 up.
std::shared_ptr<GameResultData> Answer(std::vector<std::shared_ptr<GameResultUserData>> rows,
                                       std::int32_t players, std::int32_t myRank = -1,
                                       double myRating = -1.0) {
    auto answer = std::make_shared<GameResultData>();
    answer->results = std::move(rows);
    // The stats object is written through without being created here, so GameResultData has to
    // come with one.
    answer->stats->totalPlayers = players;
    answer->stats->myRank = myRank;
    answer->stats->myRating = myRating;
    return answer;
}

// The function-local static is built on the first call and then shared by all tests, so the
// template is made once per process.
const Engine::Template<MenuView>& MenuTemplate() {
    static const Engine::Template<MenuView> value = PlainPopupTemplate::Make<MenuView>("ResultsTestMenu");
    return value;
}

// Depth-first search below `parent`, which is not itself compared. A match deep inside an earlier
// child wins over a later direct child; the result is null when nothing matches.
Engine::Transform* FindChild(Engine::Transform& parent, std::string_view name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        Engine::Transform& child = parent.GetChild(i);
        if (child.GetGameObject().Name() == name) return &child;
        if (Engine::Transform* found = FindChild(child, name)) return found;
    }
    return nullptr;
}

// Gives image states that have no sprite a text of their own, so a failed comparison tells a
// missing image from a hidden or an empty one. The null test has to come first, and "hidden" looks
// at the object's own flag, not at its parents.
std::string SpriteName(const Ref<Engine::Image>& image) {
    if (!image) return "no image";
    if (!image->GetGameObject().IsActiveSelf()) return "hidden";
    return image->GetSprite() ? image->GetSprite()->Name() : "no sprite";
}

// The localized text of `key` with its "%@" replaced by the number (the tables are edited apart from the
// code, so the wording is read from them; "%@" must be in it).
std::string Localized(std::string_view key, std::int64_t number) {
    std::string text = Localization::GetText(key);
    const std::size_t at = text.find("%@");
    EXPECT_NE(std::string::npos, at) << key << ": " << text;
    // The EXPECT above reports a missing "%@" but lets the function go on, and replace() at npos
    // would throw, so the position is tested again.
    if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return text;
}
// The expected countdown text. It takes the wording from the same table as the screen, so the
// tests hold when a translation changes.
std::string SecondsLeft(std::int64_t seconds) {
    return Localized("multi_type_b_result_txt_secleft", seconds);
}

// Calls the button's click handler directly with an event that has no event system behind it. No
// pointer hit test takes part, so this does not show whether something covers the button.
void Click(Zorv::Tovak::View::Button& button) {
    Engine::PointerEventData click(nullptr);
    button.OnPointerClick(click);
}

// Puts the real game scene on the request host with a plain menu at the bottom of the popup stack,
// then opens the results screen over it. Usual order in a test: StandInRound sets the round and
// both clocks, faults are added, Open or one of its variants shows the screen, and RunClock or
// RunUntil moves time on. Much of the state is global, so SetUp and TearDown both reset it.
class GameResultPopupTest : public GameServerFixture {
protected:
    void SetUp() override {
        // Saved before anything draws, and put back as the last step of TearDown, so the seeds and
        // forced draws used here do not reach other tests.
        _randomState = Engine::Random::GetState();
        // The base set-up has to run before the rest: it provides the _popups controller that is
        // replaced further down.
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
        PlayerPrefsManager::SetUserIdForLanguage(kUserId, Language::English);
        ProfilePopup::UpdateNeeded = false;
        Achievements::StartCallLogForTests();
        VibrationRecorder::Start();
        // The base fixture's controller has to be gone before the scene builds its own.
        // DestroyImmediate removes it now, where a deferred destroy could leave two of them alive
        // during Build.
        Engine::Object::DestroyImmediate(&_popups->GetGameObject());
        GameScene::Build();
        // Points the base fixture's reference at the scene's controller; the old one was just
        // destroyed.
        _popups = PopupController::Instance();
        ASSERT_TRUE(_popups);
        ASSERT_TRUE(SoundManager::Instance());
        SoundManager::Instance()->ControlSound(true);
        // The template has to be known before OpenMenu uses it. The menu opened here is the
        // "MenuView" at the bottom of the stacks the tests expect.
        _popups->SetMenuTemplate(MenuTemplate());
        _popups->OpenMenu();
        Step();
        // Cleared after the menu has opened, so sounds and vibrations of the set-up are not
        // counted as those of the results screen.
        Engine::AudioPlayLog::Clear();
        VibrationRecorder::Clear();
        // Seeded after the scene is built, so draws made while building do not shift the values a
        // test sees.
        Engine::Random::Seed(11);
    }

    void TearDown() override {
        // The base fixture is taken down before the global settings are reset, so its own clean-up
        // still runs with the settings the test used.
        GameServerFixture::TearDown();
        VibrationRecorder::Stop();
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

    // Cycle n runs from n x 120 to (n + 1) x 120 seconds of server time, so a cycle 1000 would end
    // at 120120. kCycle starts more than 120 s after the fixture's base time, which leaves room to
    // move the server's clock forward to it.
    static double CycleEnd() { return static_cast<double>(kCycle + 1) * 120.0; }

    // An online round of `type` with `secondsLeft` of the cycle, on the stand-in's clock too.
    void StandInRound(GameType type, double secondsLeft, std::string gameID = std::to_string(kCycle)) {
        // A new round object each time, so the clock values left by an earlier pass of a loop do
        // not carry over.
        auto round = std::make_shared<GameInfoData>();
        round->gameID = std::move(gameID);
        round->board = "ABCDHGFEIJKLMNOP";
        round->words = kWords;
        round->timeRemaining = secondsLeft;
        GameConfig::SetMode(GameMode::Online);
        GameConfig::SetType(type);
        GameConfig::SetData(std::move(round));
        // Puts the server at the same point of the cycle as the round: 14 s left means CycleEnd()
        // - 14. Without it the server would answer for another cycle than the one the screen is
        // counting down.
        SetServerTime(CycleEnd() - secondsLeft);
    }

    // The results screen over the menu with `model`, past its slide.
    Ref<GameResultPopup> Open(const GameResultPopupModel& model) {
        // The controller takes the model's fields one by one. Five of them are neighbouring
        // integers, so a swapped pair would still compile; keep the order of the declaration.
        Ref<GameResultPopup> screen = _popups->OpenGameResultPopup(
            model.gameResultRequest, model.gameResultData, model.longestWordFound, model.objectiveScore,
            model.roundScore, model.maxPossibleScore, model.foundCorrectWordsCount, model.totalWordsCount);
        EXPECT_TRUE(screen);
        // The input blocker goes inactive when the slide is over. Testing `!screen` first ends the
        // wait if the screen is destroyed meanwhile, instead of reading through an empty
        // reference. The clocks run on during the slide.
        EXPECT_TRUE(RunUntil([&] { return !screen || !screen->InputBlocker()->IsActiveSelf(); }, 2.0));
        return screen;
    }
    // The player's own round that most tests share: 8 points of 11, two words found and one not.
    // The achievements call therefore ends in 8, 3, 2, 1, with 3 = 11 - 8, and the objective score
    // of 10 is what a place estimate starts from.
    Ref<GameResultPopup> OpenWith(std::shared_ptr<GameResultData> answer) {
        GameResultPopupModel model;
        model.gameResultData = std::move(answer);
        model.longestWordFound = "ABCDE";
        model.objectiveScore = 10;
        model.roundScore = 8;
        model.maxPossibleScore = 11;
        model.foundCorrectWordsCount = 2;
        model.totalWordsCount = 1;
        return Open(model);
    }

    // One frame of `delta` seconds, after the transfers in flight have answered or are held.
    void StepBy(float delta) {
        // A limit in real time, since transfers run in real time while frames are simulated. A
        // transfer that never answers costs five seconds here instead of hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            Engine::WebRequest::AdvanceAll();
            // Held transfers stay active until they are released, so they are left out of the
            // wait; otherwise a test with a held reply would spend the full five seconds on this
            // frame.
            if (Engine::WebRequest::ActiveCount() <= static_cast<size_t>(HeldCount())) break;
            Engine::WebRequest::WaitForActivity(5);
        }
        // The frame is stepped after the transfers have settled, so a reply lands in a predictable
        // frame however fast the machine is.
        _clock.Step(delta);
        AfterStep();
    }
    // Tests the condition before stepping, so one that already holds costs no frame. The limit
    // counts simulated seconds, and a condition met in the last frame still counts because it is
    // checked before the limit.
    bool RunUntil(const std::function<bool()>& done, double limit = 10.0) {
        for (double passed = 0.0; !done(); passed += kFrame) {
            if (passed > limit) return false;
            Step();
        }
        return true;
    }
    // Steps frames until the round's clock reads `until` whole seconds (unclamped); `onTick` sees each
    // new whole second.
    void RunClock(std::int64_t until, const std::function<void(std::int64_t)>& onTick = {}) {
        std::int64_t shown = GameConfig::GetTimeRemainingUnclamped();
        // Allows 64 frames for each second to go plus two seconds to spare: from 14 down to 10
        // that is (4 + 2) x 64 = 384 frames. A clock that stands still then fails the check below
        // instead of looping forever.
        const std::int64_t limit = (shown - until + 2) * 64;
        for (std::int64_t frame = 0; shown > until && frame < limit; ++frame) {
            Step();
            const std::int64_t now = GameConfig::GetTimeRemainingUnclamped();
            // Only a changed reading reaches `onTick`. A jump over several seconds gives a single
            // call, and a clock already at `until` gives none.
            if (now == shown) continue;
            // The reading may also rise, when a next round takes over at about 120 s. The loop
            // then runs on to its frame limit, so tests that expect a hand-over stop this function
            // at 1 and use RunUntil for the rest.
            shown = now;
            if (onTick) onTick(now);
        }
        EXPECT_LE(shown, until) << "the clock stopped";
    }

    // Names the open popups from the bottom of the stack to the top, so back() is the screen in
    // front.
    Stack StackNow() const {
        Stack names;
        for (const Ref<Popup>& popup : _popups->PopupStack()) {
            // An empty reference gives a null pointer here; each dynamic_cast of it is null as
            // well, and the entry is listed as "other".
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

    // The AddGameEnd calls since SetUp started the log. The log is not cleared between answers, so
    // a test that feeds several looks at the last entry. The numbers are the place, the round
    // score, the maximum less that score, the words found and the words not found.
    std::vector<Achievements::Call> GameEnds() const {
        std::vector<Achievements::Call> calls;
        for (const Achievements::Call& call : Achievements::CallLogForTests()) {
            if (call.method == "AddGameEnd") calls.push_back(call);
        }
        return calls;
    }

    // Makes the next Random draw of a float range its lowest (or highest) value: the engine's generator
    // is xorshift128, whose next draw with x = 0 is w ^ (w >> 19).
    static void MakeNextDraw(bool lowest) { Engine::Random::SetState({0u, 1u, 1u, lowest ? 0u : 0x7FFFF0u}); }

    // A rule for the server script named by `operation`, with the rule's other fields at their
    // defaults. It has to be added before the request it is meant for is sent.
    static FaultRule Fault(std::string operation, FaultKind kind) {
        FaultRule rule;
        rule.operation = std::move(operation);
        rule.kind = kind;
        return rule;
    }

    // Two players' submissions to the round of kCycle, for the results the stand-in gives.
    void SeedTwoSubmissions() {
        for (int i = 0; i < 2; ++i) {
            StandIn::SeedSubmission submission;
            submission.udid = "seeded-" + std::to_string(i);
            submission.gameId = static_cast<int>(kCycle);
            // Scores 10 and 11, so the two submissions do not tie.
            submission.classicScore = 10 + i;
            // Inside the cycle and 21 s before the moment the test sets with 19 s left, so both
            // submissions are already in when the results are asked for.
            submission.serverSeconds = CycleEnd() - 40.0;
            Server().Seed(submission);
        }
    }

    // The results request the round screen sends, already running.
    std::shared_ptr<GameResultRequest> SendResultsRequest() {
        // Sent before the screen opens, as the results screen expects of a request it is handed.
        // The handlers are set before Request(), so no reply can come ahead of them.
        auto request = std::make_shared<GameResultRequest>();
        // With the request's own loader off, an overlay seen in these tests comes from the results
        // screen.
        request->showLoader = false;
        request->closePopupsAfterFail = CloseBehaviour::CloseAll;
        // Stands for the round screen's handler. The screen must replace it when it adopts the
        // request, so the count has to stay 0 after a reply.
        request->onSuccess.Add(System::Action<std::shared_ptr<GameResultData>>(
            [this](std::shared_ptr<GameResultData>) { ++_roundScreenReplies; }));
        // Asks for the round id that SeedTwoSubmissions fills; with another id the two seeded rows
        // would not come back.
        request->Request({RequestArg(std::to_string(kCycle)), RequestArg(1)});
        return request;
    }
    // Leaves gameResultData null, which makes the screen adopt the request and wait for its reply.
    Ref<GameResultPopup> OpenWaiting(std::shared_ptr<GameResultRequest> request) {
        GameResultPopupModel model;
        model.gameResultRequest = std::move(request);
        model.roundScore = 5;
        model.maxPossibleScore = 11;
        return Open(model);
    }

    // Starts at 0 for each test, because GoogleTest builds a new fixture object every time.
    int _roundScreenReplies = 0;

private:
    Engine::Random::State _randomState{};
};

// --- Place estimate and times ---

TEST_F(GameResultPopupTest, ThePlaceIsEstimatedBetweenTheLastRowAndTheLastPlayer) {
    // `rows` is given apart from `last`, so a list length can be paired with a last row that no
    // real list would have.
    struct Case {
        const char* name;
        GameType type;
        std::int32_t players;
        std::int32_t rows;
        GameResultUserData last;
        std::int32_t score;
        std::optional<std::int32_t> place;
    };
    // Classic and Rationalist run from the last row's score down to 0: (40 - 10) / 40 = 0.75 of
    // the 50 places after 200. Idealist runs up to 90000 ms: (60000 - 30000) / 60000 = 0.5 of 200
    // places gives 300. When the last row is itself at 90000 the span is zero and the last place
    // is expected. The INT_MIN and INT_MAX rows would overflow 32-bit differences or `listedRows +
    // 1`.
    const std::vector<Case> cases = {
        // f = 0.75: 37.5 rounds to the even 38.
        {"classic", GameType::Classic, 250, 200, Row(40, 0, 90000), 10, 238},
        {"rationalist", GameType::Rationalist, 250, 200, Row(0, 40, 90000), 10, 238},
        {"idealist", GameType::Idealist, 400, 200, Row(0, 0, 30000), 60000, 300},
        // Beating the last listed row would give 175: an unlisted player stays below the list.
        {"beats the last row", GameType::Classic, 250, 200, Row(40, 0, 90000), 60, 201},
        // Fewer players than 200 would give 162, past the last player.
        {"few players", GameType::Classic, 150, 149, Row(40, 0, 90000), 10, 150},
        {"idealist last row without a word", GameType::Idealist, 300, 200, Row(0, 0, 90000), 90000, 300},
        {"no rows", GameType::Classic, 10, 0, Row(40, 0, 90000), 5, std::nullopt},
        {"no players", GameType::Classic, 0, 3, Row(40, 0, 90000), 5, std::nullopt},
        {"negative players", GameType::Classic, -7, 3, Row(40, 0, 90000), 5, std::nullopt},
        {"extreme scores", GameType::Classic, INT_MAX, 200, Row(INT_MIN, 0, 0), INT_MAX, INT_MAX},
        {"a row count at its limit", GameType::Classic, 250, INT_MAX, Row(40, 0, 90000), 10, INT_MAX},
        {"idealist time past the end", GameType::Idealist, 250, 200, Row(0, 0, INT_MAX), INT_MIN, 250},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.place, GameResultPopup::EstimatePlace(c.type, &c.last, c.players, c.rows, c.score))
            << c.name;
    }
    // Tested outside the table, whose cases hold their last row by value and so cannot pass null.
    EXPECT_EQ(std::nullopt, GameResultPopup::EstimatePlace(GameType::Classic, nullptr, 250, 200, 10));
}

TEST_F(GameResultPopupTest, ALastRowWithoutAScoreDrawsAPlaceAfterTheList) {
    // A fixed seed makes the 2000 draws the same in every run, so the check for both ends of the
    // range cannot fail now and then.
    Engine::Random::Seed(5);
    const GameResultUserData last = Row(0, 0, 90000);
    bool first = false;
    bool highest = false;
    for (int i = 0; i < 2000; ++i) {
        const std::optional<std::int32_t> place =
            GameResultPopup::EstimatePlace(GameType::Classic, &last, 250, 200, 10);
        ASSERT_TRUE(place);
        ASSERT_GE(*place, 201);
        // The draw stops short of the player count: with 250 players the highest place is 249.
        ASSERT_LE(*place, 249);
        first = first || *place == 201;
        highest = highest || *place == 249;
    }
    EXPECT_TRUE(first && highest) << "every place from 201 to 249 can be drawn";
    // With 201 players or fewer nothing is left to draw from: the place stays after the listed rows.
    EXPECT_EQ(150, GameResultPopup::EstimatePlace(GameType::Rationalist, &last, 150, 149, 10));
}

TEST_F(GameResultPopupTest, IdealistTimesShowSecondsAQuoteAndMilliseconds) {
    // The milliseconds are not padded: 12045 splits into 12 and 45 and shows as 12"45, while 12450
    // would show as 12"450. 90000, the time that means no word, is formatted like any other.
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {12345, "12\"345"}, {12045, "12\"45"}, {90000, "90\"0"}, {999, "0\"999"}, {0, "0\"0"},
    };
    for (const auto& [milliseconds, text] : cases) {
        EXPECT_EQ(text, GameResultPopup::FormatIdealistTime(milliseconds)) << milliseconds;
    }
    // Out-of-range answers still give text.
    EXPECT_FALSE(GameResultPopup::FormatIdealistTime(INT_MIN).empty());
    EXPECT_FALSE(GameResultPopup::FormatIdealistTime(INT_MAX).empty());
}

// --- Opening ---

TEST_F(GameResultPopupTest, TheOpeningSoundsVibratesAndShowsTheObjectiveOfTheType) {
    // The expected texts for one type. The labels are read from the localization tables, so they
    // follow a changed translation.
    struct Case {
        GameType type;
        std::string objective;
        std::string label;
    };
    const std::vector<Case> cases = {
        {GameType::Classic, "11", Localization::GetText("general_txt_score")},
        {GameType::Rationalist, "3", Localization::GetText("general_txt_score")},
        {GameType::Idealist, Localized("multi_type_b_txt_letter", 5),
         Localization::GetText("multi_type_r_txt_goal")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Cleared in every pass, because opening and closing the previous screen may have added
        // entries.
        Engine::AudioPlayLog::Clear();
        VibrationRecorder::Clear();
        StandInRound(c.type, 14.0);
        // No rows and no players leave nothing to estimate from, so no rating report mixes into
        // the test.
        const Ref<GameResultPopup> screen = OpenWith(Answer({}, 0));
        ASSERT_TRUE(screen);
        EXPECT_EQ(c.objective, screen->ObjectiveText()->GetText());
        EXPECT_EQ(c.label, screen->ObjectiveLabel()->GetText());
        int played = 0;
        for (const Engine::AudioPlayLog::Entry& entry : Engine::AudioPlayLog::Entries()) {
            // Counts only clips with "results" in their name, so other sounds of the opening do
            // not matter; the result sound has to play exactly once.
            if (entry.action == "play" && entry.clip.find("results") != std::string::npos) ++played;
        }
        EXPECT_EQ(1, played);
        EXPECT_EQ((std::vector<std::string>{"Success"}), VibrationRecorder::Presets());
        const std::string bottom = c.type == GameType::Classic       ? "ui/bottom_classic"
                                   : c.type == GameType::Rationalist ? "ui/bottom_rationalist"
                                                                     : "ui/bottom_idealist";
        EXPECT_EQ(bottom, SpriteName(screen->BottomAreaImage()));
        _popups->CloseLast();
        // The reference turns empty once the screen is destroyed. Waiting for that keeps the old
        // screen off the stack and off the clock events before the next pass opens another.
        ASSERT_TRUE(RunUntil([&] { return !screen; }, 2.0));
    }
}

TEST_F(GameResultPopupTest, TheCountdownFollowsTheClockAndCloseLeadsToTheMenu) {
    StandInRound(GameType::Classic, 14.0);
    const Ref<GameResultPopup> screen = OpenWith(Answer({}, 0));
    ASSERT_TRUE(screen);
    EXPECT_EQ(SecondsLeft(14), screen->NewGameStartCountdown()->GetText());
    RunClock(10);
    EXPECT_EQ(SecondsLeft(10), screen->NewGameStartCountdown()->GetText());
    EXPECT_EQ(nullptr, screen->GameInfoRequestSent()) << "the next round is fetched at 5 s only";

    // Looked up by object name because the screen gives no access to its close button.
    auto* close = FindChild(screen->GetTransform(), "CloseButton");
    ASSERT_NE(nullptr, close);
    Click(*close->GetGameObject().GetComponent<Zorv::Tovak::View::Button>());
    ASSERT_TRUE(RunUntil([&] { return !screen; }, 2.0));
    EXPECT_EQ((Stack{"MenuView"}), StackNow());
    // The screen left the clock: nothing is fetched and nothing opens at the end of the cycle.
    RunClock(-2);
    // The unclamped clock has gone two seconds past the end here, so a screen still joined to the
    // clock would have asked for a round and opened something.
    EXPECT_EQ((Stack{"MenuView"}), StackNow());
    EXPECT_EQ(0, Server().RequestCount("info.php"));
}

// --- Rows ---

TEST_F(GameResultPopupTest, RowsShowTheirLabelIconLevelBackgroundAndColours) {
    StandInRound(GameType::Classic, 14.0);
    // Added before the rows are filled, so the second row gets the friend background from the
    // start.
    FriendsManager::Instance()->AddFriend("friend");
    // Each row tries another fallback: an empty id cannot be made a friend, an unknown or empty
    // cup takes the cup_pro icon, and the modes 5 and 0 take the Classic label. The place is left
    // at -1 so that the player's own row supplies it.
    const Ref<GameResultPopup> screen = OpenWith(Answer(
        {
            Listed(kUserId, "gold", 1, 50),
            Listed("friend", "silver", 2),
            Listed("", "bronze", 3),
            Listed("p4", "mystery", 5),
            Listed("p5", "", 0),
        },
        5));
    ASSERT_TRUE(screen);
    struct Expected {
        const char* label;
        const char* icon;
        const char* level;
        const char* background;
        Engine::Color text;
        bool clickable;
    };
    const Engine::Color white = Engine::Color::White();
    const Engine::Color darkRed{0.5f, 0.0f, 0.1f, 1.0f};
    const Engine::Color black{0.0f, 0.0f, 0.0f, 1.0f};
    // The own row is white whatever its place; the other rows are dark red in the top three and
    // black from the fourth on. The own row and the one without an id do not take clicks. Level 50
    // gives level_3, level 1 gives level_2.
    const std::vector<Expected> expected = {
        {"ui/row_label_classic", "ui/cup_gold", "ui/level_3", "ui/row_self", white, false},
        {"ui/row_label_rationalist", "ui/cup_silver", "ui/level_2", "ui/row_friend", darkRed, true},
        {"ui/row_label_idealist", "ui/cup_bronze", "ui/level_2", "ui/row_other", darkRed, false},
        {"ui/row_label_classic", "ui/cup_pro", "ui/level_2", "ui/row_other", black, true},
        {"ui/row_label_classic", "ui/cup_pro", "ui/level_2", "ui/row_other", black, true},
    };
    // An ASSERT, since the loop indexes both lists with the same counter.
    ASSERT_EQ(expected.size(), screen->Rows().size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const Ref<ResultItem>& row = screen->Rows()[i];
        ASSERT_TRUE(row);
        EXPECT_EQ(expected[i].label, SpriteName(row->GameTypeImage()));
        EXPECT_EQ(expected[i].icon, SpriteName(row->IconImage()));
        EXPECT_EQ(expected[i].level, SpriteName(row->LevelBGImage()));
        EXPECT_EQ(expected[i].background, SpriteName(row->BGImage()));
        EXPECT_EQ(expected[i].text, row->UserNameText()->Color());
        EXPECT_EQ(expected[i].text, row->PointsText()->Color());
        EXPECT_EQ(expected[i].text, row->IndexText()->Color());
        EXPECT_EQ(expected[i].clickable, row->Button()->Interactable());
        EXPECT_EQ(std::to_string(i + 1), row->IndexText()->GetText());
        // Rows() holds base references for both kinds of row, so the cast is what tells a row with
        // extra detail from a plain one.
        EXPECT_EQ(i < 3, dynamic_cast<AdvancedResultItem*>(row.Get()) != nullptr);
    }
    // The top three carry the Classic share of the round's maximum of 11 and the longest word.
    auto* first = dynamic_cast<AdvancedResultItem*>(screen->Rows()[0].Get());
    ASSERT_NE(nullptr, first);
    // 20 / 11 = 1.818, shown with one decimal. The share is not capped at 100 %.
    EXPECT_EQ("181.8 % - WORD", first->ExtraDataText()->GetText());
    // On the violet own row the extra line is white too; the others keep the muted ink.
    EXPECT_EQ(white, first->ExtraDataText()->Color());
    auto* second = dynamic_cast<AdvancedResultItem*>(screen->Rows()[1].Get());
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(Theme::Current()->PaletteColor("inkMuted"), second->ExtraDataText()->Color());
    EXPECT_EQ("20", screen->Rows()[0]->PointsText()->GetText());
    // The player's own row gives the place the server left out.
    EXPECT_EQ(1, screen->MyRankValue());
    EXPECT_EQ("1", screen->MyRank()->GetText());
}

TEST_F(GameResultPopupTest, RowsShowThePointsOfTheRoundsType) {
    // One row carries all three scores and only the round's type changes. The row's own mode stays
    // 1 throughout, so the points must follow the round and not the row.
    const std::vector<std::pair<GameType, std::string>> cases = {
        {GameType::Classic, "20"}, {GameType::Rationalist, "7"}, {GameType::Idealist, "12\"45"}};
    for (const auto& [type, points] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        StandInRound(type, 14.0);
        std::shared_ptr<GameResultUserData> row = Listed("p1");
        row->rationalScore = 7;
        row->idealistScore = 12045;
        // The place 1 is given, which keeps the estimate and its random draw out of the test.
        const Ref<GameResultPopup> screen = OpenWith(Answer({row}, 1, 1));
        ASSERT_TRUE(screen);
        ASSERT_EQ(1u, screen->Rows().size());
        EXPECT_EQ(points, screen->Rows()[0]->PointsText()->GetText());
        _popups->CloseLast();
        ASSERT_TRUE(RunUntil([&] { return !screen; }, 2.0));
    }
}

TEST_F(GameResultPopupTest, ClickingAnotherPlayersRowTwiceMakesAFriendThenNot) {
    StandInRound(GameType::Classic, 14.0);
    const Ref<GameResultPopup> screen = OpenWith(Answer({Listed("p1"), Listed("p2")}, 2, 1));
    ASSERT_TRUE(screen);
    const Ref<ResultItem> row = screen->Rows().at(1);
    EXPECT_EQ("ui/row_other", SpriteName(row->BGImage()));
    Click(*row->Button());
    EXPECT_TRUE(FriendsManager::Instance()->IsFriend("p2"));
    // The click must reach the player of its own row only, which would fail if the rows shared one
    // captured index or id.
    EXPECT_FALSE(FriendsManager::Instance()->IsFriend("p1"));
    // The background changes at once, without the list being filled again.
    EXPECT_EQ("ui/row_friend", SpriteName(row->BGImage()));
    Click(*row->Button());
    EXPECT_FALSE(FriendsManager::Instance()->IsFriend("p2"));
    EXPECT_EQ("ui/row_other", SpriteName(row->BGImage()));
}

TEST_F(GameResultPopupTest, TheListHoldsAtMostTwoHundredRowsTheFirstThreeAdvanced) {
    struct Case {
        std::size_t listed;
        std::size_t shown;
        float height;
    };
    // Advanced rows are 64 high, plain ones 44, each with a gap of 2.
    const std::vector<Case> cases = {
        {3, 3, 3 * 66.0f},
        {250, 200, 3 * 66.0f + 197 * 46.0f},
        {0, 0, 0.0f},
    };
    // For 250 players the list stops at 200 rows: 3 x 66 = 198 and 197 x 46 = 9062 make a content
    // height of 9260. The empty list must leave the height at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        StandInRound(GameType::Classic, 14.0);
        std::vector<std::shared_ptr<GameResultUserData>> rows;
        for (std::size_t i = 0; i < c.listed; ++i) rows.push_back(Listed("p" + std::to_string(i)));
        const Ref<GameResultPopup> screen = OpenWith(Answer(rows, static_cast<std::int32_t>(c.listed), 1));
        ASSERT_TRUE(screen);
        ASSERT_EQ(c.shown, screen->Rows().size());
        for (std::size_t i = 0; i < c.shown; ++i) {
            ASSERT_EQ(i < 3, dynamic_cast<AdvancedResultItem*>(screen->Rows()[i].Get()) != nullptr) << i;
        }
        EXPECT_FLOAT_EQ(c.height, screen->ContentHolder()->SizeDelta().y);
        if (c.shown > 3) {
            // Rows are laid out downwards from 0, so the fourth starts below three advanced rows,
            // at -198.
            EXPECT_FLOAT_EQ(-3 * 66.0f, screen->Rows()[3]->Holder()->AnchoredPosition().y);
        }
        _popups->CloseLast();
        ASSERT_TRUE(RunUntil([&] { return !screen; }, 2.0));
    }
}

// --- Place estimate on the screen ---

TEST_F(GameResultPopupTest, AMissingPlaceIsEstimatedAndReportedAsAPercentile) {
    StandInRound(GameType::Classic, 14.0);
    std::vector<std::shared_ptr<GameResultUserData>> rows;
    for (int i = 0; i < 200; ++i) rows.push_back(Listed("p" + std::to_string(i)));
    // The estimate starts from the last row, whatever the rows before it hold: with 40 there and
    // an own score of 10 it is 200 + 0.75 x 50 = 237.5, rounded to 238.
    rows.back()->classicScore = 40;
    const Ref<GameResultPopup> screen = OpenWith(Answer(rows, 250));
    ASSERT_TRUE(screen);
    EXPECT_EQ(238, screen->MyRankValue());
    EXPECT_EQ("238", screen->MyRank()->GetText());
    // The report waits 0 to 4 whole seconds.
    RunClock(8);
    // Going from 14 to 8 leaves six seconds, enough for the longest wait and the reply.
    EXPECT_EQ(1, Server().RequestCount("setRating.php"));
    // 0.948 is 237 / 250, that is one less than the place over the number of players.
    EXPECT_EQ("0.948", LastQuery("setRating.php")["per"]);
    const std::vector<Achievements::Call> ends = GameEnds();
    ASSERT_EQ(1u, ends.size());
    // The estimated place goes to the achievements too, followed by the figures of OpenWith: 8
    // points, 11 - 8 = 3, two words found and one not.
    EXPECT_EQ((std::vector<std::int64_t>{238, 8, 3, 2, 1}), ends[0].numbers);
}

TEST_F(GameResultPopupTest, APlaceOfZeroIsEstimatedAndAPlaceGivenIsKept) {
    StandInRound(GameType::Classic, 14.0);
    std::vector<std::shared_ptr<GameResultUserData>> rows = {Listed(kUserId), Listed("p2")};
    rows[1]->classicScore = 40;
    // The player is listed first, yet a given place of 0 leads to the estimate. With -1 the own
    // row would supply the place, as in the test of the rows.
    const Ref<GameResultPopup> screen = OpenWith(Answer(rows, 250, 0));
    ASSERT_TRUE(screen);
    // 0.75 x 50 + 200, kept below the two listed rows.
    EXPECT_EQ(238, screen->MyRankValue());
    // A second answer fed to the open screen. Its place 17 is used as it stands, although the
    // answer lists a single row.
    screen->OnResultsReceived(Answer({Listed("p1")}, 250, 17));
    EXPECT_EQ(17, screen->MyRankValue());
    EXPECT_EQ("17", screen->MyRank()->GetText());
    RunClock(8);
    // The one report belongs to the first answer; a second would mean that the given place was
    // sent as well.
    EXPECT_EQ(1, Server().RequestCount("setRating.php")) << "a place given is not reported";
}

TEST_F(GameResultPopupTest, WithoutAnEstimateThePlaceShowsADashAndNothingIsReported) {
    StandInRound(GameType::Classic, 14.0);
    // Ten players but no listed row: EstimatePlace has no score to start from and returns nothing,
    // while the player count is still shown.
    const Ref<GameResultPopup> screen = OpenWith(Answer({}, 10));
    ASSERT_TRUE(screen);
    EXPECT_EQ("-", screen->MyRank()->GetText());
    EXPECT_TRUE(screen->Rows().empty());
    EXPECT_EQ("10", screen->PlayerCountText()->GetText());
    RunClock(8);
    EXPECT_EQ(0, Server().RequestCount("setRating.php"));
    const std::vector<Achievements::Call> ends = GameEnds();
    ASSERT_EQ(1u, ends.size());
    // Without a place the achievements get 10000, the value of NO_RANK, instead of the -1 the
    // screen starts with.
    EXPECT_EQ((std::vector<std::int64_t>{10000, 8, 3, 2, 1}), ends[0].numbers);
}

// --- The own line and the rating ---

TEST_F(GameResultPopupTest, TheOwnLineShowsTheRoundsShareNameLevelAndScore) {
    PlayerPrefsManager::SetNick("ME");
    PlayerPrefsManager::SetLevel(7);
    struct Case {
        const char* name;
        GameType type;
        std::int32_t roundScore;
        std::int32_t maxPossibleScore;
        std::int32_t objectiveScore;
        std::string longest;
        std::string extra;
        std::string score;
    };
    // Classic divides the round score by the maximum, 5 / 10 = 50.0 %, and a maximum of 0 must
    // give 0.0 and not a division by zero. Idealist does not use that quotient, as 100 / 5 would
    // be 2000 %: it shows 100.0 with a time and 0.0 at 90000, the value for no longest word.
    const std::vector<Case> cases = {
        {"classic", GameType::Classic, 5, 10, 5, "LONGEST", "50.0 % - LONGEST", "5"},
        {"classic without a maximum", GameType::Classic, 0, 0, 0, "", "0.0 % - ", "0"},
        {"idealist with the longest word", GameType::Idealist, 100, 5, 12345, "ABCDE", "100.0 % - ABCDE",
         "12\"345"},
        {"idealist without it", GameType::Idealist, 0, 5, 90000, "ABCD", "0.0 % - ABCD", "90\"0"},
    };
    StandInRound(GameType::Classic, 14.0);
    // With an empty model the screen has nothing to show and nothing to wait for, so the answers
    // below are the first it gets.
    const Ref<GameResultPopup> screen = Open(GameResultPopupModel{});
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->MyIcon()->GetGameObject().IsActiveSelf()) << "no badge before the results";
    EXPECT_TRUE(GameEnds().empty()) << "a model with neither results nor request shows nothing";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type is changed under the open screen, which works because the own line reads the
        // round's type and the model when an answer arrives.
        GameConfig::SetType(c.type);
        screen->Model().roundScore = c.roundScore;
        screen->Model().maxPossibleScore = c.maxPossibleScore;
        screen->Model().objectiveScore = c.objectiveScore;
        screen->Model().longestWordFound = c.longest;
        screen->Model().foundCorrectWordsCount = 4;
        screen->Model().totalWordsCount = 9;
        screen->OnResultsReceived(Answer({}, 0, 3));
        EXPECT_EQ("3", screen->MyRank()->GetText());
        EXPECT_EQ(c.extra, screen->MyExtraData()->GetText());
        EXPECT_EQ(c.score, screen->MyScore()->GetText());
        EXPECT_EQ("ME", screen->MyName()->GetText());
        EXPECT_EQ("7", screen->MyLevel()->GetText());
        EXPECT_TRUE(screen->MyIcon()->GetGameObject().IsActiveSelf());
        ASSERT_FALSE(GameEnds().empty());
        // The points missed are not clamped: the Idealist case with 100 of 5 passes 5 - 100 = -95.
        // back() is the entry of this pass, as the log keeps those of the earlier ones.
        EXPECT_EQ((std::vector<std::int64_t>{3, c.roundScore, c.maxPossibleScore - c.roundScore, 4, 9}),
                  GameEnds().back().numbers);
    }
}

TEST_F(GameResultPopupTest, OnlyAPositiveFiniteRatingIsStoredWithTwoDecimals) {
    StandInRound(GameType::Classic, 14.0);
    const Ref<GameResultPopup> screen = Open(GameResultPopupModel{});
    ASSERT_TRUE(screen);
    // A recognisable value, so a refused rating shows as an unchanged preference.
    PlayerPrefsManager::SetRating("777.00");
    // The order matters, since the preference carries over from case to case. The second NaN must
    // leave 1234.50, the latest stored value. 980.125 is exact in binary, so 980.13 shows that a
    // tie is rounded up; rounding half to even would give 980.12.
    const std::vector<std::pair<double, std::string>> cases = {
        {-1.0, "777.00"},
        {0.0, "777.00"},
        {std::numeric_limits<double>::quiet_NaN(), "777.00"},
        {std::numeric_limits<double>::infinity(), "777.00"},
        {1234.5, "1234.50"},
        {std::numeric_limits<double>::quiet_NaN(), "1234.50"},
        {980.125, "980.13"},
    };
    for (const auto& [rating, stored] : cases) {
        screen->OnResultsReceived(Answer({}, 0, 1, rating));
        EXPECT_EQ(stored, PlayerPrefsManager::GetRating()) << rating;
    }
}

// --- Adopting a results request still running ---

TEST_F(GameResultPopupTest, ResultsThatComeLateFillTheScreenUnderTheOverlay) {
    SeedTwoSubmissions();
    StandInRound(GameType::Classic, 19.0);
    // Has to be in place before the request is sent, or the reply would come at once.
    Server().AddFault(Fault("resultv2.php", FaultKind::Hold));
    const std::shared_ptr<GameResultRequest> request = SendResultsRequest();
    const Ref<GameResultPopup> screen = OpenWaiting(request);
    ASSERT_TRUE(screen);
    // Two whole seconds pass with the reply held, and at each tick the overlay must still be up
    // and the list empty.
    RunClock(17, [&](std::int64_t) {
        EXPECT_TRUE(OverlayShown());
        EXPECT_TRUE(screen->Rows().empty());
    });
    // Makes sure that the results request is really the one being held before it is released.
    ASSERT_EQ(1, HeldCount());
    ReleaseHeld();
    ASSERT_TRUE(RunUntil([&] { return request->HasEnded(); }, 2.0));
    EXPECT_FALSE(OverlayShown());
    // The two seeded submissions, now fetched through the real request and not built by the test.
    EXPECT_EQ(2u, screen->Rows().size());
    EXPECT_EQ("2", screen->PlayerCountText()->GetText());
    EXPECT_EQ(0, _roundScreenReplies) << "the screen's handler replaces the round screen's";
    EXPECT_EQ(1u, GameEnds().size());
}

TEST_F(GameResultPopupTest, RefusedResultsLeaveForTheMenuWithTheOverlayOff) {
    StandInRound(GameType::Classic, 19.0);
    Server().AddFault(Fault("resultv2.php", FaultKind::Status500));
    const std::shared_ptr<GameResultRequest> request = SendResultsRequest();
    const Ref<GameResultPopup> screen = OpenWaiting(request);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(RunUntil([&] { return request->HasEnded(); }, 3.0));
    // The screen leaves the stack before its object is destroyed, so the stack and the reference
    // are waited for one after the other.
    ASSERT_TRUE(RunUntil([&] { return StackNow() == Stack{"MenuView"}; }, 2.0));
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(RunUntil([&] { return !screen; }, 2.0));
    // A refused request must not count as a finished round.
    EXPECT_TRUE(GameEnds().empty());
}

TEST_F(GameResultPopupTest, AScreenGoneWhileWaitingReleasesTheOverlayAndDropsTheReply) {
    StandInRound(GameType::Classic, 19.0);
    Server().AddFault(Fault("resultv2.php", FaultKind::Hold));
    const std::shared_ptr<GameResultRequest> request = SendResultsRequest();
    const Ref<GameResultPopup> screen = OpenWaiting(request);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(OverlayShown());
    // Takes the screen away from outside while its request still runs, which is the case where the
    // request's end cannot switch the overlay off in time.
    _popups->CloseAllExcept<MenuView>();
    ASSERT_TRUE(RunUntil([&] { return !screen; }, 2.0));
    EXPECT_FALSE(OverlayShown());
    ReleaseHeld();
    ASSERT_TRUE(RunUntil([&] { return request->HasEnded(); }, 2.0));
    // One more frame, so that a late effect of the reply would have had its chance before the
    // checks.
    Step();
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(GameEnds().empty());
    EXPECT_EQ((Stack{"MenuView"}), StackNow());
}

TEST_F(GameResultPopupTest, TheNextRoundIsFetchedFromFiveSecondsLeftAndAnsweredBeforeTheEnd) {
    // The request waits a random time so that players do not all ask at once; the test takes both
    // ends of the range.
    for (const bool lowest : {true, false}) {
        SCOPED_TRACE(lowest ? "shortest delay" : "longest delay");
        // Emptied for each pass, so arrivals[0] below belongs to this one.
        Server().ClearArrivals();
        StandInRound(GameType::Classic, 9.0);
        const Ref<GameResultPopup> screen = OpenWith(Answer({}, 0));
        ASSERT_TRUE(screen);
        // The draw is forced at the tick to 6 because the delay is drawn at the tick to 5. Any
        // other draw in between would use the forced value up.
        RunClock(5, [&](std::int64_t left) {
            if (left == 6) MakeNextDraw(lowest);
        });
        ASSERT_TRUE(RunUntil(
            [&] {
                return !screen ||
                       (screen->GameInfoRequestSent() && screen->GameInfoRequestSent()->HasEnded());
            },
            6.0));
        ASSERT_TRUE(screen);
        const std::vector<double> arrivals = Server().ArrivalTimes("info.php");
        ASSERT_EQ(1u, arrivals.size());
        // Sent at the tick to 5 s (just under 5 s left) after 0 s, or after 4.8 s: 0.2 s before the end.
        const double left = CycleEnd() - arrivals[0];
        // Three frames of tolerance cover the frame in which the tick is noticed and those the
        // sending takes.
        EXPECT_NEAR(lowest ? 5.0 : 0.2, left, 3 * kFrame);
        EXPECT_TRUE(screen->GameInfoRequestSent()->HasEnded());
        _popups->CloseLast();
        ASSERT_TRUE(RunUntil([&] { return !screen; }, 2.0));
    }
}

TEST_F(GameResultPopupTest, AClockThatJumpsToTheEndFetchesTheNextRoundThenHandsOver) {
    StandInRound(GameType::Classic, 9.0);
    const Ref<GameResultPopup> screen = OpenWith(Answer({}, 0));
    ASSERT_TRUE(screen);
    ASSERT_EQ(nullptr, screen->GameInfoRequestSent());
    // One frame from 9 s past the end: the tick at 0 sends the request, the end of the cycle waits for it.
    GameConfig::Data()->timeRemaining = 0.01;
    // Moves the server along with the round's clock; otherwise the server would still be nine
    // seconds from the end and answer for the wrong cycle.
    SetServerTime(CycleEnd() - 0.01);
    Step();
    ASSERT_TRUE(screen->GameInfoRequestSent());
    // The unclamped clock is already below 0 here, but the text must stop at 0.
    EXPECT_EQ(SecondsLeft(0), screen->NewGameStartCountdown()->GetText());
    ASSERT_TRUE(RunUntil([&] { return StackNow().back() == "GameplayPopup"; }, 3.0))
        << ::testing::PrintToString(StackNow());
    // A full cycle of 120 s less the little that has passed since its start, so the new round runs
    // on the server's time and not from the moment its screen opened.
    EXPECT_GE(GameConfig::GetTimeRemaining(), 118);
    // The tick and the end of the cycle fall in one frame and must share a single request.
    EXPECT_EQ(1, Server().RequestCount("info.php"));
}

TEST_F(GameResultPopupTest, ANextRoundReplyAfterTheScreenIsGoneIsDropped) {
    StandInRound(GameType::Classic, 9.0);
    Server().AddFault(Fault("info.php", FaultKind::Hold));
    const Ref<GameResultPopup> screen = OpenWith(Answer({}, 0));
    ASSERT_TRUE(screen);
    RunClock(3);
    ASSERT_TRUE(screen->GameInfoRequestSent());
    // A shared pointer of the test's own, so the request can still be asked about after the screen
    // is destroyed.
    const std::shared_ptr<GameInfoRequest> prefetch = screen->GameInfoRequestSent();
    // The longest delay sends the request 0.2 s before the end, which is 2.8 s from here, so three
    // seconds are enough.
    ASSERT_TRUE(RunUntil([&] { return HeldCount() == 1; }, 3.0));
    _popups->CloseLast();
    ASSERT_TRUE(RunUntil([&] { return !screen; }, 2.0));
    // The next cycle's round, answered while this one still runs, is not stored.
    SetServerTime(CycleEnd() - 1.0);
    ReleaseHeld();
    ASSERT_TRUE(RunUntil([&] { return prefetch->HasEnded(); }, 2.0));
    // The reply did arrive, yet no next round is kept, because the screen that would have stored
    // it is gone.
    EXPECT_EQ(nullptr, GameConfig::NextData());
    RunClock(-2);
    EXPECT_EQ((Stack{"MenuView"}), StackNow());
}

// --- The hand-over at the end of the cycle ---

enum class Prefetch { Answered, Refused, SameRound, AnsweredAfterTheEnd, RefusedAfterTheEnd };

// One way the fetch of the next round can turn out, with the screen that must follow. The name
// also becomes the suffix of the test's name.
struct HandOverCase {
    const char* name;
    Prefetch prefetch;
    // The screen opened over the results.
    std::string next;
};

// GoogleTest finds this through the namespace of HandOverCase and prints the name in a failure in
// place of the raw bytes.
void PrintTo(const HandOverCase& row, std::ostream* out) { *out << row.name; }

// Adds the case to the fixture: TEST_P needs a class that is both the fixture and a
// WithParamInterface.
class GameResultPopupHandOver : public GameResultPopupTest,
                                public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(GameResultPopupHandOver, TheCycleEndsInTheNextRoundOrTheLobby) {
    const HandOverCase& row = GetParam();
    // A round whose id is the next cycle's is the server's current round, not yet moved on.
    StandInRound(GameType::Classic, 9.0,
                 std::to_string(row.prefetch == Prefetch::SameRound ? kCycle + 1 : kCycle));
    const bool late =
        row.prefetch == Prefetch::AnsweredAfterTheEnd || row.prefetch == Prefetch::RefusedAfterTheEnd;
    // A held reply is what carries the request past the end of the cycle. Only the
    // AnsweredAfterTheEnd case releases it later; in the other the request has to fail by itself.
    if (late) Server().AddFault(Fault("info.php", FaultKind::Hold));
    if (row.prefetch == Prefetch::Refused) Server().AddFault(Fault("info.php", FaultKind::Status500));
    const Ref<GameResultPopup> screen = OpenWith(Answer({}, 0));
    ASSERT_TRUE(screen);
    std::shared_ptr<GameInfoRequest> prefetch;
    // Stops at 1 and not at 0, because a round handed over at 0 sets the clock back to about 120
    // and this loop would then run to its frame limit.
    RunClock(1, [&](std::int64_t left) {
        // Checked at every tick, so a request that comes too early or is dropped again is noticed
        // as well as a missing one.
        EXPECT_EQ(left <= 5, screen->GameInfoRequestSent() != nullptr) << left;
        // The shortest delay, so a prefetch that is not held has its answer before the end.
        if (left == 6) MakeNextDraw(true);
        if (left == 5) prefetch = screen->GameInfoRequestSent();
    });
    // The frame that reaches 0 hands over (a next round already activated reads 120 s).
    ASSERT_TRUE(
        RunUntil([&] { return GameConfig::GetTimeRemainingUnclamped() <= 0 || StackNow().size() > 2; }, 2.0));
    ASSERT_TRUE(prefetch);
    // The same object as at the tick to 5, so later ticks and the end of the cycle did not replace
    // it.
    EXPECT_EQ(prefetch, screen->GameInfoRequestSent()) << "sent once per screen";
    EXPECT_EQ(late, !prefetch->HasEnded());
    if (row.prefetch == Prefetch::AnsweredAfterTheEnd) {
        // Past the end with the reply still out, the screen must wait and open neither the round
        // nor the lobby.
        EXPECT_EQ((Stack{"MenuView", "GameResultPopup"}), StackNow());
        StepBy(0.1f);
        ASSERT_EQ(1, HeldCount());
        ReleaseHeld();
    }
    // The next screen opens over the results, which leave the stack once it has slid in.
    ASSERT_TRUE(RunUntil([&] { return StackNow().back() != "GameResultPopup"; }, 10.0));
    // Copied at once, because the results screen leaves the stack a little later and the
    // comparison needs all three entries.
    const Stack opened = StackNow();
    EXPECT_EQ((Stack{"MenuView", "GameResultPopup", row.next}), opened);
    if (row.next == "GameplayPopup") {
        // The next round, timed by the server: a full cycle less what has passed since its end.
        EXPECT_NE(std::to_string(kCycle), GameConfig::GetGameID());
        EXPECT_GE(GameConfig::GetTimeRemaining(), 118);
        EXPECT_LE(GameConfig::GetTimeRemaining(), 120);
        ASSERT_TRUE(RunUntil([&] { return !screen; }, 2.0));
        EXPECT_EQ((Stack{"MenuView", "GameplayPopup"}), StackNow());
    }
    // One request in every case: a refused one is not repeated by this screen, and the hand-over
    // uses the pending one.
    EXPECT_EQ(1, Server().RequestCount("info.php"));
}

INSTANTIATE_TEST_SUITE_P(
    GameResultPopupTest, GameResultPopupHandOver,
    ::testing::Values(HandOverCase{"PrefetchedRound", Prefetch::Answered, "GameplayPopup"},
                      HandOverCase{"PrefetchRefused", Prefetch::Refused, "GameplayMPLobbyPopup"},
                      HandOverCase{"ServerNotMovedOn", Prefetch::SameRound, "GameplayMPLobbyPopup"},
                      HandOverCase{"AnsweredAfterTheEnd", Prefetch::AnsweredAfterTheEnd, "GameplayPopup"},
                      HandOverCase{"RefusedAfterTheEnd", Prefetch::RefusedAfterTheEnd,
                                   "GameplayMPLobbyPopup"}),
    [](const ::testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

}  // namespace
