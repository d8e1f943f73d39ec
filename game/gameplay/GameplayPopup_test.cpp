/*
 * Runs the round screen in a headless game with a hand-stepped clock and checks what a player's
 * touches lead to. The fixture boots the scene and opens a solo round on a fixed board; its
 * helpers turn cell indices into pointer events, each processed by one frame. Tests then read the
 * popup's state together with recorded sounds, vibrations, analytics events and achievement calls.
 * Time moves in two ways, by frames or by a direct jump of the round clock, and many tests combine
 * them to hit an exact moment. Engine and game services keep global state, so set-up and tear-down
 * reset it around each test, and table tests restart the scene for each case.
 */
#include "game/gameplay/GameplayPopup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/SlicedFilledImage.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/GameScene.h"
#include "game/gameplay/FoundWord.h"
#include "game/gameplay/InGameTimer.h"
#include "game/gameplay/LetterCell.h"
#include "game/gameplay/ResultWordListItem.h"
#include "game/gameplay/ResultWordListTitle.h"
#include "game/gameplay/TouchArea.h"
#include "game/haptics/VibrationRecorder.h"
#include "game/look/SoundManager.h"
#include "game/menu/MenuView.h"
#include "game/player/Achievements.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "runtime/Enum.h"
#include "sdk/ads/Ads.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/DeveloperData.h"
#include "sdk/core/Log.h"
#include "sdk/core/UserData.h"
#include "sdk/data/Localization.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;
using Engine::Vector2;
using Zorv::Ostrel::GameData::Analytics;
using Zorv::Ostrel::GameData::EventParam;
using Zorv::TremorLoom::VibrationRecorder;
using Strings = std::vector<std::string>;
using Cells = std::vector<int>;

// Three steps up from this source file (gameplay, game, then the folder above) lead to the folder
// that holds "assets". Moving the test to another depth breaks this path.
const fs::path kShippedAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
// 1/64 has an exact binary form, so adding up frames gives no rounding drift: 64 of them are
// exactly one second.
constexpr float kFrame = 1.0f / 64.0f;
constexpr int kFinger = 1;

// The fixture board, row by row:
//   P L A N        0  1  2  3
//   E T R T        4  5  6  7
//   S E E A        8  9 10 11
//   O N I D       12 13 14 15
constexpr const char* kBoard = "PLANETRTSEEAONID";
constexpr const char* kGameId = "812";
// The words of the fixture round as the server gives them; their Classic scores add up to 70.
const Strings kWords = {"TEA", "ANT", "TREE", "PLANT", "DETAIN", "PLANTER", "DETAINS", "TET", "AET", "SEE"};
// Paths through the board.
const Cells kTea = {7, 10, 11};
// TEA's cells in reverse, used to find a word whose reverse was found before.
const Cells kAet = {11, 10, 7};
const Cells kTet = {5, 10, 7};
const Cells kAnt = {2, 3, 7};
const Cells kTree = {5, 6, 10, 9};
const Cells kPlant = {0, 1, 2, 3, 7};
// This path and the next spell the two seven-letter words, the longest of the round. Having two of
// equal length lets tests tell the first longest word from a later one.
const Cells kPlanter = {0, 1, 2, 3, 7, 10, 6};
const Cells kDetains = {15, 10, 7, 11, 14, 13, 8};
const Cells kNotAWord = {0, 1, 2};  // "PLA"
const Cells kIon = {14, 13, 12};    // not a word either; 14 neighbours TEA's last cell

// A menu that only marks the stack, so the close button has a screen to return to.
Engine::Template<MenuView> PlainMenuTemplate() {
    // The root is stretched over the whole canvas and carries a MenuView, because tests look for
    // that type on top of the stack after the round is left.
    return Engine::Template<MenuView>("GameplayTestMenu", [](Engine::GameObject& root) {
        Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({1.0f, 1.0f});
        rect->SetSizeDelta({0.0f, 0.0f});
        return root.AddComponent<MenuView>();
    });
}

// Corners 0 and 2 lie diagonally opposite, lower-left and upper-right, so their mean is the
// centre. The result goes straight into pointer events.
Vector2 Centre(const Engine::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
}

// The component's object must have a RectTransform as its transform, as the parts of a canvas do;
// the cast result is used without a test for null.
Engine::RectTransform& RectOf(const Engine::Component& component) {
    return *dynamic_cast<Engine::RectTransform*>(&component.GetTransform());
}

// The first descendant of `root` with this name, or null.
Engine::GameObject* FindChild(Engine::Transform& root, const std::string& name) {
    // Depth first, in child order, and inactive objects count too. Where a name occurs twice, as
    // "Word" does in the preview and in the marked word's card, the first one met is returned.
    for (int i = 0; i < root.ChildCount(); ++i) {
        Engine::Transform& child = root.GetChild(i);
        if (child.GetGameObject().Name() == name) return &child.GetGameObject();
        if (Engine::GameObject* found = FindChild(child, name)) return found;
    }
    return nullptr;
}

// Gathers texts from hidden objects as well; the caller decides which of them count.
void CollectTexts(Engine::Transform& root, std::vector<Ref<Engine::Text>>& texts) {
    for (const Ref<Engine::Text>& text : root.GetGameObject().GetComponents<Engine::Text>())
        texts.push_back(text);
    for (int i = 0; i < root.ChildCount(); ++i) CollectTexts(root.GetChild(i), texts);
}

// The pointer refers into the event's own parameter list, so the event must outlive it.
const EventParam* ParamOf(const Analytics::RecordedEvent& event, const std::string& key) {
    for (const EventParam& param : event.parameters) {
        if (param.Key() == key) return &param;
    }
    return nullptr;
}

// A parameter's value when the event has it with exactly that type.
template <class T>
std::optional<T> ValueOf(const Analytics::RecordedEvent& event, const std::string& key) {
    // The type has to match exactly, without conversion. A parameter logged as a 64-bit integer
    // gives no value when asked for as std::int32_t, so a comparison with the expected number
    // fails and reveals the changed type.
    const EventParam* param = ParamOf(event, key);
    if (param == nullptr || !std::holds_alternative<T>(param->Value())) return std::nullopt;
    return std::get<T>(param->Value());
}

// Returns copies in the order of recording, so the result stays usable while further events are
// logged.
std::vector<Analytics::RecordedEvent> EventsNamed(const std::string& name) {
    std::vector<Analytics::RecordedEvent> found;
    for (const Analytics::RecordedEvent& event : Analytics::RecordedEvents()) {
        if (event.name == name) found.push_back(event);
    }
    return found;
}

// The clips started since the log was last cleared, the popup slide left out.
Strings PlayedClips() {
    // The slide of an opening or closing popup has a sound of its own, which would otherwise
    // appear in the lists that tests compare exactly.
    Strings clips;
    for (const Engine::AudioPlayLog::Entry& entry : Engine::AudioPlayLog::Entries()) {
        if (entry.action == "play" && entry.clip.find("slide") == std::string::npos)
            clips.push_back(entry.clip);
    }
    return clips;
}

// The game scene with the shipped assets in English on a 750 x 1334 screen (2 pixels a canvas unit), the
// round clock stepped by the scene's GameConfig in frames of 1/64 s, sound effects on, and analytics,
// vibrations and achievement calls recorded.
class GameplayPopupTest : public ::testing::Test {
public:
    void SetUp() override {
        _folder =
            fs::temp_directory_path() / ("gameplay_popup_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name holds the process id and the test's name, so tests running in parallel
        // processes do not share saved preferences. Anything left under that name is deleted
        // first, which also gives each Restart empty preferences.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::ResourcePath::SetAssetsFolder(kShippedAssets);
        // Drops resources and the theme that an earlier test may have cached, so that everything
        // is loaded again from the assets folder set just above.
        Engine::Resources::UnloadAll();
        Theme::SetCurrentForTests(nullptr);
        Zorv::Ostrel::Core::DeveloperData::ResetForTests();
        Localization::ResetForTests();
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Error);
        // The generator is shared by the whole process. Its state is saved before the fixed seed
        // is set, and TearDown puts it back.
        _randomState = Engine::Random::GetState();
        Engine::Random::Seed(20240);
        GameConfig::ResetState();
        Analytics::StartRecordingForTests();
        Zorv::Ostrel::Monetization::Ads::ResetForTests();
        VibrationRecorder::Start();
        // The callback looks at _onAchievementCall on every call, so a test can install its hook
        // long after this point. It captures the fixture itself, so TearDown has to end the log
        // before the fixture goes away.
        Achievements::StartCallLogForTests([this](const Achievements::Call& call) {
            if (_onAchievementCall) _onAchievementCall(call);
        });
        Engine::World::Reset();
        Engine::Time::Reset();
        Toast::ResetForTests();
        Engine::Screen::SetResolution(750, 1334);
        // The scene must be registered before Boot, and the world and the time are reset before
        // both, so the game starts from nothing.
        GameScene::Register();
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        // One frame runs after the boot before the popup controller, the sound manager and the
        // GameConfig object are looked up.
        _clock.Step(kFrame);
        _controller = PopupController::Instance();
        ASSERT_TRUE(_controller);
        _controller->SetMenuTemplate(PlainMenuTemplate());
        ASSERT_TRUE(SoundManager::Instance());
        SoundManager::Instance()->ControlSound(true);
        // The tests step the round clock through the scene's own GameConfig component, which is
        // found here by the name of its object.
        for (const Ref<Engine::GameObject>& object : Engine::World::AllGameObjects()) {
            if (object->Name() == "GameConfig") _config = object->GetComponent<GameConfig>();
        }
        ASSERT_TRUE(_config);
        Engine::AudioPlayLog::Clear();
    }

    // The host is shut down and destroyed first, while the world and the services it runs on still
    // exist. The preferences are closed before their folder is deleted. Restart calls this in the
    // middle of a test, so it must leave everything ready for another SetUp.
    void TearDown() override {
        if (_host) _host->Shutdown();
        _host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Input::Reset();
        Engine::Screen::Reset();
        Toast::ResetForTests();
        GameConfig::ResetState();
        Analytics::ResetForTests();
        Zorv::Ostrel::Monetization::Ads::ResetForTests();
        VibrationRecorder::Stop();
        Achievements::StopCallLogForTests();
        Zorv::Ostrel::Core::UserData::ResetForTests();
        Zorv::Ostrel::Core::Log::ResetForTests();
        Localization::ResetForTests();
        Zorv::Ostrel::Core::DeveloperData::ResetForTests();
        Engine::Application::SetSystemLanguage(std::nullopt);
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::AudioPlayLog::Clear();
        Engine::Random::SetState(_randomState);
        Engine::PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

protected:
    // Opens the menu, then a solo round of the fixture board over it, and lets the slide end. The round's
    // clock starts `openedAt` seconds before the screen opens.
    Ref<GameplayPopup> OpenRound(GameType type = GameType::Classic, GameTimer timer = GameTimer::Regular,
                                 const Strings& words = kWords, double openedAt = 0.0) {
        // The menu goes under the round, so closing the round has a screen to uncover. The 40
        // frames (0.625 s) give its slide time to finish.
        _controller->OpenMenu();
        Frames(40);
        GameConfig::SetMode(GameMode::Solo);
        GameConfig::SetTime(timer);
        GameConfig::SetType(type);
        auto data = std::make_shared<GameInfoData>();
        data->gameID = kGameId;
        data->board = kBoard;
        data->words = words;
        GameConfig::SetData(data);
        // The clock is moved after the round data is set and before the screen opens, so the
        // screen sees a round that is already running. With the default of 0 it opens at the
        // start.
        _config->StepClock(openedAt);
        _popup = _controller->OpenGameplay();
        EXPECT_TRUE(_popup);
        Frames(40);
        EXPECT_FALSE(_popup->InputBlocker()->IsActiveSelf()) << "the slide is over";
        // Sounds and vibrations of the opening are dropped here. Analytics events and achievement
        // calls are not, so their counts run from SetUp.
        Engine::AudioPlayLog::Clear();
        VibrationRecorder::Clear();
        return _popup;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    // Rounds to whole frames: 0.25 s gives 16.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * 64.0))); }
    // Moves the round clock on to `remaining` seconds left without running a frame; one tick at most.
    void JumpTo(double remaining) {
        // The clock only runs forward, so asking for more time than is left stops the helper
        // before it steps.
        const double left = GameConfig::Data()->timeRemaining;
        ASSERT_GE(left, remaining);
        _config->StepClock(left - remaining);
    }

    // Moves the round clock on to `passed` seconds since the round's start, in one step.
    void PassTo(double passed) {
        // Works from the time passed rather than the time left, so it also serves rounds without a
        // time limit.
        ASSERT_LE(GameConfig::GetTimePassed(), passed);
        _config->StepClock(passed - GameConfig::GetTimePassed());
    }
    // Runs frames until play ends (at most two seconds of them).
    void RunUntilEnded() {
        // Stops at the first frame in which play has ended, so a test can look at the state of
        // that very moment. A failed ASSERT in a helper leaves only the helper; the calling test
        // goes on.
        for (int i = 0; i < 128 && !_popup->TimerEnded(); ++i) Frames(1);
        ASSERT_TRUE(_popup->TimerEnded());
    }
    // Half a second before the end, then frames until play ends.
    void EndRound() {
        JumpTo(0.5);
        RunUntilEnded();
    }
    // A fresh scene for the next case of a table.
    void Restart() {
        // The old popup is destroyed with its scene, so a case must call OpenRound again before it
        // uses _popup. The achievement hook is cleared as well, because it may refer to the former
        // case.
        TearDown();
        _onAchievementCall = {};
        SetUp();
    }

    // Aims at the touch area, the only part of a tile that reacts to the pointer, and reads its
    // place anew on each call, because the board can move and shrink.
    Vector2 CellCentre(int index) const { return Centre(RectOf(*_popup->LetterCells()[index]->Touch())); }
    // A point of a cell's tile outside its touch area, near the tile's lower-left corner.
    Vector2 CellEdge(int index) const {
        // The point lies 6 % in from the tile's edges, while the touch area starts at 15 %. On an
        // 80 unit tile that is 4.8 against 12, so the finger is on the tile but enters nothing.
        const auto corners = RectOf(*_popup->LetterCells()[index]).GetWorldCorners();
        return {corners[0].x + 0.06f * (corners[2].x - corners[0].x),
                corners[0].y + 0.06f * (corners[2].y - corners[0].y)};
    }

    // One finger, as on the phone: it enters what it lands on. A frame each.
    void Press(Vector2 at) {
        // An event is only queued here and takes effect in the frame that follows, so each helper
        // runs that frame itself. The cost of one frame per event is counted on by tests that need
        // exact times.
        Engine::Input::QueueEvent(Engine::InputEvent::TouchDown(kFinger, at));
        Frames(1);
    }
    void MoveTo(Vector2 at) {
        Engine::Input::QueueEvent(Engine::InputEvent::TouchMove(kFinger, at));
        Frames(1);
    }
    void Release(Vector2 at) {
        Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(kFinger, at));
        Frames(1);
    }
    // A mouse pointer moving with no button down.
    void Hover(Vector2 at) {
        Engine::Input::QueueEvent(Engine::InputEvent::MouseMove(at));
        Frames(1);
    }
    // Presses on the first cell and moves through the others, a frame each; the button stays down.
    void Hold(const Cells& path) {
        // The path must hold at least one cell. A path of n cells takes n frames.
        Press(CellCentre(path.front()));
        for (std::size_t i = 1; i < path.size(); ++i) MoveTo(CellCentre(path[i]));
    }
    void Trace(const Cells& path) {
        Hold(path);
        Release(CellCentre(path.back()));
    }
    // Traces a word and lets its hold end.
    void Find(const Cells& path) {
        // The 16 frames outlast the time a judged word keeps its colours, so the next path starts
        // on a board that accepts input again.
        Trace(path);
        Seconds(0.25);
    }
    void Tap(const Engine::RectTransform& rect) {
        Press(Centre(rect));
        Release(Centre(rect));
    }

    // The indices come in the order of selection, so a comparison covers the order of the path
    // too.
    Cells Selected() const {
        Cells indices;
        for (const Ref<LetterCell>& cell : _popup->SelectedCells()) indices.push_back(IndexOf(cell));
        return indices;
    }
    // A cell that is not on the board gives the number of cells, one past the last valid index,
    // which matches no expected path.
    int IndexOf(const Ref<LetterCell>& cell) const {
        const auto& cells = _popup->LetterCells();
        return static_cast<int>(std::find(cells.begin(), cells.end(), cell) - cells.begin());
    }
    std::string Letters(const Cells& path) const {
        std::string word;
        for (int index : path) word += kBoard[index];
        return word;
    }

    // The screen's parts by their template names.
    std::string TextOf(const std::string& name) const {
        // A missing label gives a message instead of an empty string, so the failed comparison
        // names what was not found.
        Engine::GameObject* object = FindChild(_popup->GetTransform(), name);
        Ref<Engine::Text> text = object != nullptr ? object->GetComponent<Engine::Text>() : nullptr;
        return text ? text->GetText() : "(no text " + name + ")";
    }
    bool IsShown(const std::string& name) const {
        // Asks for activity in the hierarchy: an active object under a hidden parent counts as not
        // shown.
        Engine::GameObject* object = FindChild(_popup->GetTransform(), name);
        EXPECT_NE(object, nullptr) << name;
        return object != nullptr && object->IsActiveInHierarchy();
    }
    // The result is a reference, so when the name is missing the failure is recorded and the
    // popup's own rect stands in for it.
    Engine::RectTransform& NamedRect(const std::string& name) const {
        Engine::GameObject* object = FindChild(_popup->GetTransform(), name);
        if (object == nullptr) ADD_FAILURE() << "no " << name;
        return object != nullptr ? RectOf(object->GetTransform()) : RectOf(*_popup);
    }
    // The objective bar's fill; -1 without one.
    float BarFill() const {
        Engine::GameObject* object = FindChild(_popup->GetTransform(), "Fill");
        Ref<Engine::SlicedFilledImage> bar =
            object != nullptr ? object->GetComponent<Engine::SlicedFilledImage>() : nullptr;
        // A fill amount lies between 0 and 1, so -1 cannot be mistaken for a real one.
        return bar ? bar->FillAmount() : -1.0f;
    }

    // The theme's look for a cell state: background sprite and letter colour.
    struct Look {
        std::shared_ptr<Engine::Sprite> sprite;
        Engine::Color letter;
    };
    // Reads the theme directly rather than the sprites and colours stored in the popup, so a
    // mix-up of states in the popup's template shows up as a difference.
    static Look CellLook(const char* state) {
        const std::shared_ptr<const Theme> theme = Theme::Current();
        return {Engine::Resources::LoadSprite(theme->Cell(state).sprite),
                theme->PaletteColor(theme->Cell(state).letter)};
    }
    // Whether every cell of the path shows the look.
    bool Shows(const Cells& path, const Look& look) const {
        // Sprites are compared as pointers, which relies on Resources handing out the same object
        // for the same path. An empty path counts as showing the look.
        for (int index : path) {
            const Ref<LetterCell>& cell = _popup->LetterCells()[index];
            if (cell->Background()->GetSprite() != look.sprite ||
                !(cell->LetterText()->Color() == look.letter))
                return false;
        }
        return true;
    }

    // Every active, non-empty text of the screen fits its rect: its wrapped height always, and with
    // `unwrapped` its width on one line too. A best-fit text is measured at the size it is shown at.
    void ExpectTextsFit(const std::string& state, bool unwrapped) const {
        std::vector<Ref<Engine::Text>> texts;
        CollectTexts(_popup->GetTransform(), texts);
        int checked = 0;
        for (const Ref<Engine::Text>& text : texts) {
            // Hidden and empty texts take no room on the screen, so they are left out of the
            // measurement and of the count.
            if (!text->IsActiveAndEnabled() || text->GetText().empty()) continue;
            ++checked;
            const Engine::Rect rect = RectOf(*text).Rect();
            const float size = text->FontSize();
            // A best-fit text is drawn at a smaller size than its set one when the room is short.
            // The applied size is set just for measuring, and the old one is put back below, so
            // the screen is unchanged for the rest of the test.
            if (text->ResizeTextForBestFit()) text->SetFontSize(text->AppliedFontSize());
            const float width = text->PreferredWidth();
            const float height = text->PreferredHeight();
            text->SetFontSize(size);
            const std::string what =
                state + ": " + PathOf(text->GetTransform()) + " \"" + text->GetText() + "\"";
            // The width is measured as one line. A text that may wrap can be wider than its rect,
            // so then only its height has to fit.
            if (unwrapped) {
                EXPECT_LE(width, rect.width + 0.5f) << what;
            }
            EXPECT_LE(height, rect.height + 0.5f) << what;
        }
        // Without this lower bound the loop would also pass on a screen whose texts were all
        // hidden.
        EXPECT_GT(checked, 40) << state;
    }
    std::string PathOf(const Engine::Transform& transform) const {
        std::string path = transform.GetGameObject().Name();
        // Climbs to the popup without including it, which gives paths such as "Counts/Label3" in
        // the failure messages.
        for (const Engine::Transform* at = transform.Parent(); at != nullptr && at != &_popup->GetTransform();
             at = at->Parent())
            path = at->GetGameObject().Name() + "/" + path;
        return path;
    }

    fs::path _folder;
    // Declared before the host that is built on it. Members are destroyed in reverse order, so the
    // clock outlives the host even when TearDown did not run to its end.
    Engine::ManualClock _clock{kFrame};
    std::unique_ptr<Engine::HeadlessHost> _host;
    // Captures console output for the whole life of the fixture; Restart does not empty it.
    Engine::Console::Capture _console;
    Ref<PopupController> _controller;
    Ref<GameConfig> _config;
    Ref<GameplayPopup> _popup;
    Engine::Random::State _randomState{};
    std::function<void(const Achievements::Call&)> _onAchievementCall;
};

// --- Selection ---

TEST_F(GameplayPopupTest, ThePathGrowsThroughNeighboursAndStepsBackOneCellAtATime) {
    // The pointer is pressed on the first cell, then jumps to each next one in a frame of its own.
    constexpr int kOffCell0 = 100;  // a point of cell 0's tile outside its touch area
    // The entered cells, the path that should remain, and the vibrations on the way: a heavy one
    // for a cell added, a light one for a step back, and none for an entry that is ignored.
    struct Case {
        const char* what;
        Cells entered;
        Cells path;
        Strings presets;
    };
    const std::string heavy = "HeavyImpact";
    const std::string light = "LightImpact";
    // As an example, 0, 1, 2, 1 adds three cells with three heavy impacts. The last entry is the
    // cell before the end of the path, so 2 is dropped with a light one and {0, 1} remains. In 0,
    // 2 the second cell is no neighbour, so the path stays {0}.
    const Case cases[] = {
        {"a diagonal neighbour", {0, 5}, {0, 5}, {heavy, heavy}},
        {"a jump over a cell", {0, 2}, {0}, {heavy}},
        {"the cell before the last steps back", {0, 1, 2, 1}, {0, 1}, {heavy, heavy, heavy, light}},
        {"any other cell of the path is ignored", {0, 1, 2, 0}, {0, 1, 2}, {heavy, heavy, heavy}},
        {"the cell left by a step back can be taken again",
         {0, 1, 2, 1, 2},
         {0, 1, 2},
         {heavy, heavy, heavy, light, heavy}},
        {"after a step back the new cell before the last steps back again",
         {0, 1, 2, 1, 0},
         {0},
         {heavy, heavy, heavy, light, light}},
        {"the only cell entered again", {0, kOffCell0, 0}, {0}, {heavy}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        OpenRound();
        // Index 100 is no cell but marks the edge point of cell 0. Going there and back makes the
        // pointer leave and enter the touch area again while the cell is still the whole path.
        const auto pointAt = [&](int cell) { return cell == kOffCell0 ? CellEdge(0) : CellCentre(cell); };
        Press(pointAt(c.entered.front()));
        for (std::size_t i = 1; i < c.entered.size(); ++i) {
            MoveTo(pointAt(c.entered[i]));
            // Compares the preview with the selection after every move, not only at the end, so a
            // preview that lags behind by one entry is noticed.
            EXPECT_EQ(_popup->WordPreviewText()->GetText(), Letters(Selected())) << "after entry " << i;
        }
        EXPECT_EQ(Selected(), c.path);
        EXPECT_EQ(VibrationRecorder::Presets(), c.presets);
        EXPECT_EQ(_popup->CreatedWord(), Letters(c.path));
        EXPECT_TRUE(_popup->WordPreviewText()->GetGameObject().IsActiveInHierarchy());
        EXPECT_EQ(_popup->WordPreviewText()->GetText(), Letters(c.path));
        // Looks at all cells, so one dropped by a step back must also have its default look again.
        for (int index = 0; index < GameplayPopup::CELL_COUNT; ++index) {
            const bool onPath = std::find(c.path.begin(), c.path.end(), index) != c.path.end();
            EXPECT_EQ(_popup->LetterCells()[index]->IsSelected(), onPath) << "cell " << index;
            EXPECT_TRUE(Shows({index}, CellLook(onPath ? "selected" : "default"))) << "cell " << index;
        }
    }
}

TEST_F(GameplayPopupTest, APressOnACellSelectsItInThatFrame) {
    OpenRound();
    EXPECT_FALSE(_popup->WordPreviewText()->GetGameObject().IsActiveInHierarchy());
    // All expectations below follow this single frame: the press itself must select the cell, with
    // no move or second frame needed.
    Press(CellCentre(3));
    EXPECT_EQ(Selected(), Cells{3});
    EXPECT_TRUE(_popup->IsWriting());
    EXPECT_EQ(VibrationRecorder::Presets(), Strings{"HeavyImpact"});
    EXPECT_TRUE(_popup->WordPreviewText()->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(_popup->WordPreviewText()->GetText(), "N");
}

TEST_F(GameplayPopupTest, AMousePressOnTheCellItRestsOnSelectsIt) {
    OpenRound();
    // On the desktop the mouse stands in for the finger, but it rests on a cell before it presses.
    Hover(CellCentre(0));
    EXPECT_TRUE(Selected().empty());
    // The pointer is already over the cell, so the press brings no new entry with it. The
    // selection has to come from the press itself, and it must count once, as the single vibration
    // shows.
    Engine::Input::QueueEvent(Engine::InputEvent::MouseDown(Engine::PointerButton::Left, CellCentre(0)));
    Frames(1);
    EXPECT_EQ(Selected(), Cells{0});
    EXPECT_EQ(VibrationRecorder::Presets(), Strings{"HeavyImpact"});
    // The same move event as in Hover, but now with the button down, so it extends the path.
    Engine::Input::QueueEvent(Engine::InputEvent::MouseMove(CellCentre(1)));
    Frames(1);
    EXPECT_EQ(Selected(), (Cells{0, 1}));
}

TEST_F(GameplayPopupTest, EntriesWithoutAPressDuringTheHoldOrAfterPlayAreIgnored) {
    {
        SCOPED_TRACE("a pointer moving over the cells unpressed");
        OpenRound();
        // The cells are neighbours in turn, so this movement would build a path if the button were
        // down.
        for (int cell : {0, 1, 2, 6}) Hover(CellCentre(cell));
        EXPECT_TRUE(Selected().empty());
        EXPECT_TRUE(VibrationRecorder::Presets().empty());
        EXPECT_FALSE(_popup->WordPreviewText()->GetGameObject().IsActiveInHierarchy());
    }
    {
        SCOPED_TRACE("while a judged word's colours are held");
        Restart();
        OpenRound();
        Trace(kTea);
        VibrationRecorder::Clear();
        ASSERT_TRUE(_popup->IsAnimating());
        // 14 neighbours the held path's last cell (11), so an unguarded entry would extend that path.
        Hold(kIon);
        EXPECT_TRUE(_popup->IsAnimating());
        // SelectedCells still holds the judged word during the hold, although its cells no longer
        // count as selected one by one. New entries must not be added to that list.
        EXPECT_EQ(Selected(), kTea) << "only the judged path, still held";
        for (int cell : kIon) EXPECT_FALSE(_popup->LetterCells()[cell]->IsSelected()) << cell;
        EXPECT_TRUE(VibrationRecorder::Presets().empty());
        Release(CellCentre(kIon.back()));
        Seconds(0.25);
        EXPECT_TRUE(Selected().empty());
        // Ends the case on the positive side: the block lasts only as long as the hold and does
        // not leave the board locked.
        Hold({0, 1, 2});
        EXPECT_EQ(Selected(), (Cells{0, 1, 2})) << "after the hold a drag selects again";
    }
    {
        SCOPED_TRACE("after the end of play");
        Restart();
        OpenRound();
        EndRound();
        // The end of play may have vibrated by itself; clearing the record leaves only what the
        // drag causes.
        VibrationRecorder::Clear();
        Hold({0, 1, 2});
        EXPECT_TRUE(Selected().empty());
        EXPECT_TRUE(VibrationRecorder::Presets().empty());
        EXPECT_TRUE(Shows({0, 1, 2}, CellLook("default")));
    }
}

TEST_F(GameplayPopupTest, AStraightDragThroughTheSharedCornerEntersNeitherOtherCell) {
    OpenRound();
    const Vector2 from = CellCentre(0);
    const Vector2 to = CellCentre(5);
    Press(from);
    // Step 12 of 24 lies on the corner that cells 0, 1, 4 and 5 share.
    for (int step = 1; step <= 24; ++step) {
        // t runs from 1/24 to 1, and at step 12 it is 0.5, halfway between the two centres. Touch
        // areas as large as their tiles would meet there, and the drag could pick up cell 1 or 4
        // on its way from 0 to 5.
        const float t = static_cast<float>(step) / 24.0f;
        MoveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        EXPECT_FALSE(_popup->LetterCells()[1]->IsSelected()) << step;
        EXPECT_FALSE(_popup->LetterCells()[4]->IsSelected()) << step;
    }
    EXPECT_EQ(Selected(), (Cells{0, 5}));
    EXPECT_EQ(VibrationRecorder::Presets(), (Strings{"HeavyImpact", "HeavyImpact"}));
}

// --- Judging a released path ---

TEST_F(GameplayPopupTest, AReleasedPathIsJudged) {
    struct Case {
        const char* what;
        // Found before the path under test; with holdOpen the test starts inside that word's hold.
        Cells foundBefore;
        // When set, the path under test is traced while the earlier word's colours are still held,
        // so its release falls into that hold.
        bool holdOpen;
        Cells path;
        Strings clips;
        Strings presets;
        // The path's look right after the release.
        const char* look;
        std::int32_t score;
        std::size_t found;
    };
    // Only a path of three or more cells is judged: two cells are dropped without sound, vibration
    // or hold. A repeated word has its own feedback and leaves the score at TEA's 1 point. The
    // last row's path is never selected, so its cells keep the default look.
    const Case cases[] = {
        {"two cells", {}, false, {0, 1}, {}, {}, "default", 0, 0},
        {"not a word", {}, false, kNotAWord, {"sounds/wrong_word"}, {"Failure"}, "wrong", 0, 0},
        {"a word found before", kTea, false, kTea, {"sounds/already_found"}, {"Selection"}, "solution", 1, 1},
        {"a new word of 4 letters", {}, false, kTree, {"sounds/word_4"}, {"Success"}, "correct", 3, 1},
        {"a release 0.1 s into a hold", kTea, true, kIon, {}, {}, "default", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        OpenRound();
        if (!c.foundBefore.empty()) {
            Trace(c.foundBefore);
            if (!c.holdOpen) Seconds(0.25);
        }
        Hold(c.path);
        // The held case's release comes 7 frames (0.109 s) after the release that began the hold.
        if (c.holdOpen) Frames(6 - static_cast<int>(c.path.size()));
        // Selecting the cells vibrated already. Both logs are emptied just before the release, so
        // the lists hold the judgement's feedback alone.
        Engine::AudioPlayLog::Clear();
        VibrationRecorder::Clear();
        Release(CellCentre(c.path.back()));
        EXPECT_EQ(PlayedClips(), c.clips);
        EXPECT_EQ(VibrationRecorder::Presets(), c.presets);
        EXPECT_TRUE(Shows(c.path, CellLook(c.look)));
        // The cells' own selection flags are cleared at the release, even while the popup keeps
        // the judged path in its list for the hold.
        for (int cell : c.path) EXPECT_FALSE(_popup->LetterCells()[cell]->IsSelected()) << cell;
        EXPECT_EQ(_popup->RoundScore(), c.score);
        EXPECT_EQ(_popup->FoundCorrectWords().size(), c.found);
        EXPECT_EQ(_popup->FoundWords().size(), c.found);
        EXPECT_FALSE(_popup->WordPreviewText()->GetGameObject().IsActiveInHierarchy());
        EXPECT_TRUE(_popup->CreatedWord().empty());
        if (c.holdOpen) {
            EXPECT_TRUE(Shows(kTea, CellLook("correct"))) << "the held word keeps its colours";
            EXPECT_EQ(Selected(), kTea);
        } else {
            // Every judged path starts a hold, wrong and repeated words included. A path of two
            // cells starts none, so its list of selected cells is empty at once.
            EXPECT_EQ(_popup->IsAnimating(), c.path.size() >= 3);
            EXPECT_EQ(_popup->SelectedCells().empty(), c.path.size() < 3);
        }
        Seconds(0.25);
        EXPECT_TRUE(Shows(c.path, CellLook("default"))) << "after the hold";
        EXPECT_TRUE(Selected().empty());
        EXPECT_FALSE(_popup->IsAnimating());
    }
}

TEST_F(GameplayPopupTest, ANewWordIsCountedAndListedBeforeItIsReportedAndShownAfter) {
    OpenRound();
    bool called = false;
    // The hook runs inside the judging of the word, at the moment of the report, so it sees which
    // steps are done by then. Score, lists and counts must be up to date, while colours, vibration
    // and hold must still be missing.
    _onAchievementCall = [&](const Achievements::Call& call) {
        if (call.method != "AddWordFound") return;
        called = true;
        EXPECT_EQ(_popup->RoundScore(), 3);
        // ASSERT leaves only the lambda here; it keeps the next line from reading an empty list.
        ASSERT_EQ(_popup->FoundWords().size(), 1u);
        EXPECT_EQ(_popup->FoundWords()[0]->GetWord(), "TREE");
        EXPECT_EQ(TextOf("Count4"), "0");
        EXPECT_EQ(_popup->FoundCorrectWords(), Strings{"TREE"});
        EXPECT_EQ(_popup->LongestWordFound(), "TREE");
        EXPECT_EQ(
            std::count(VibrationRecorder::Presets().begin(), VibrationRecorder::Presets().end(), "Success"),
            0);
        EXPECT_TRUE(Shows(kTree, CellLook("selected"))) << "the path is painted after the report";
        EXPECT_FALSE(_popup->IsAnimating());
    };
    Trace(kTree);
    // If the report never came, none of the expectations in the hook would have run, so this line
    // is what makes them count.
    EXPECT_TRUE(called);
    const std::vector<Achievements::Call>& calls = Achievements::CallLogForTests();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "AddWordFound");
    EXPECT_EQ(calls[0].word, "TREE");
    // Round score after the word, the word's score, its reverse found before, the round's longest length.
    EXPECT_EQ(calls[0].numbers, (std::vector<std::int64_t>{3, 3, 0, 7}));
    EXPECT_EQ(VibrationRecorder::Presets().back(), "Success");
    EXPECT_TRUE(_popup->IsAnimating());
}

TEST_F(GameplayPopupTest, TheReverseFlagTellsWhetherTheWordsReverseWasFoundBefore) {
    OpenRound();
    for (const Cells& path : {kTea, kAet, kTet}) Find(path);
    const std::vector<Achievements::Call>& calls = Achievements::CallLogForTests();
    ASSERT_EQ(calls.size(), 3u);
    const char* words[] = {"TEA", "AET", "TET"};
    // TEA comes first, so its reverse is unknown. AET then finds TEA in the list and gets 1. TET
    // reads the same both ways and must not be matched with itself.
    const std::int64_t reversed[] = {0, 1, 0};  // a palindrome is not its own reverse
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].word, words[i]);
        EXPECT_EQ(calls[i].numbers[2], reversed[i]) << words[i];
        // Each of the three words brings one point, so the reported round score is 1, 2 and 3: it
        // includes the word being reported.
        EXPECT_EQ(calls[i].numbers[0], static_cast<std::int64_t>(i) + 1) << "the round score after it";
    }
}

TEST_F(GameplayPopupTest, TheNewestFoundRowIsYellowOnTopAndOlderRowsMoveDown) {
    OpenRound();
    Find(kTea);
    ASSERT_EQ(_popup->FoundWords().size(), 1u);
    const Ref<FoundWord> first = _popup->FoundWords()[0];
    constexpr float templateY = 0.0f;  // where FoundWord's template places a row
    // Written out as numbers rather than read from the theme, so this expectation does not move
    // with the palette.
    const Engine::Color yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    EXPECT_EQ(first->WordText()->GetText(), "TEA");
    EXPECT_EQ(first->ScoreText()->GetText(), "1");
    EXPECT_EQ(first->WordText()->Color(), yellow);
    EXPECT_EQ(first->ScoreText()->Color(), yellow);
    EXPECT_FLOAT_EQ(first->rectTransform->AnchoredPosition().y, templateY);
    const float h = first->rectTransform->SizeDelta().y;
    EXPECT_FLOAT_EQ(h, FoundWord::ROW_HEIGHT);
    EXPECT_FLOAT_EQ(_popup->FoundWordsContainer()->SizeDelta().y, h);

    Find(kPlant);
    ASSERT_EQ(_popup->FoundWords().size(), 2u);
    const Ref<FoundWord> second = _popup->FoundWords()[1];
    EXPECT_EQ(second->WordText()->GetText(), "PLANT");
    EXPECT_EQ(second->ScoreText()->GetText(), "7");
    EXPECT_EQ(second->WordText()->Color(), yellow);
    EXPECT_FLOAT_EQ(second->rectTransform->AnchoredPosition().y, templateY);
    EXPECT_EQ(first->WordText()->Color(), Engine::Color::White());
    EXPECT_EQ(first->ScoreText()->Color(), Engine::Color::White());
    // The older row has moved down by one row height plus a gap of 2, while the new row took its
    // place at the top. The list itself stays in the order of finding, so the newest word is at
    // its end.
    EXPECT_FLOAT_EQ(first->rectTransform->AnchoredPosition().y, templateY - (h + 2.0f));
    // n rows need n * (h + 2) - 2, since there is no gap after the last one; for two rows that is
    // 2h + 2.
    EXPECT_FLOAT_EQ(_popup->FoundWordsContainer()->SizeDelta().y, (h + 2.0f) * 2.0f - 2.0f);
}

TEST_F(GameplayPopupTest, RemainingCountsAndTheLongestWordFollowTheFoundWords) {
    OpenRound();
    // 5 words of 3 letters, one each of 4, 5 and 6, two of 7, none longer.
    const char* start[] = {"5", "1", "1", "1", "2", "-", "-", "-"};
    // A dash marks a length the round has no words of, which differs from the 0 shown once all
    // words of a length are found. Index 0 of the list stands for length 3.
    for (int length = 3; length <= 10; ++length) {
        EXPECT_EQ(TextOf("Count" + std::to_string(length)), start[length - 3]) << length;
        EXPECT_EQ(TextOf("Label" + std::to_string(length)), std::to_string(length) + " letters");
    }
    struct Step {
        Cells path;
        const char* count;  // the count of the word's length after it
        const char* longest;
    };
    // The count starts at 5 for three letters, so TEA leaves 4 and ANT 3. Only a strictly longer
    // word takes over as the longest: ANT does not replace TEA, and DETAINS does not replace
    // PLANTER.
    const Step steps[] = {
        {kTea, "4", "TEA"},    {kAnt, "3", "TEA"},         {kPlant, "0", "PLANT"},
        {kTree, "0", "PLANT"}, {kPlanter, "1", "PLANTER"}, {kDetains, "0", "PLANTER"},
    };
    for (const Step& step : steps) {
        const std::string word = Letters(step.path);
        Find(step.path);
        EXPECT_EQ(TextOf("Count" + std::to_string(word.size())), step.count) << word;
        EXPECT_EQ(_popup->LongestWordFound(), step.longest) << word;
    }
    EXPECT_EQ(TextOf("Count8"), "-");
    // What is left after the six words: TET, AET and SEE with three letters, and DETAIN with six.
    EXPECT_EQ(_popup->TotalWordCounts(), (std::vector<std::int32_t>{3, 0, 0, 1, 0, 0, 0, 0}));
}

// --- Scoring ---

TEST_F(GameplayPopupTest, ClassicAddsTheLengthScoreAndShowsTheShareOfTheObjective) {
    OpenRound(GameType::Classic);
    EXPECT_EQ(TextOf("Total"), "70");
    EXPECT_EQ(TextOf("Completed"), "0");
    EXPECT_EQ(BarFill(), 0.0f);
    Find(kTree);
    EXPECT_EQ(_popup->RoundScore(), 3);
    EXPECT_EQ(TextOf("Completed"), "3");
    Find(kPlant);
    EXPECT_EQ(_popup->RoundScore(), 10);
    EXPECT_EQ(TextOf("Completed"), "10");
    // TREE gives 3 and PLANT 7, so 10 of 70 are reached. The fill is compared exactly and
    // therefore has to come from the same float division; the text rounds 14.2857 to 14.3.
    EXPECT_EQ(BarFill(), 10.0f / 70.0f);
    EXPECT_NE(TextOf("Percentage").find("14.3"), std::string::npos) << TextOf("Percentage");
    EXPECT_EQ(_popup->FoundWords()[1]->GetScore(), "7");
}

TEST_F(GameplayPopupTest, RationalistCountsOnePerWord) {
    OpenRound(GameType::Rationalist);
    // The objective is the number of words in the round, whatever their length.
    EXPECT_EQ(TextOf("Total"), "10");
    Find(kTea);
    Find(kPlanter);
    EXPECT_EQ(_popup->RoundScore(), 2);
    EXPECT_EQ(TextOf("Completed"), "2");
    EXPECT_EQ(_popup->FoundWords()[0]->GetScore(), "1");
    EXPECT_EQ(_popup->FoundWords()[1]->GetScore(), "1");
    EXPECT_EQ(BarFill(), 2.0f / 10.0f);
    EXPECT_NE(TextOf("Percentage").find("20.0"), std::string::npos) << TextOf("Percentage");
}

TEST_F(GameplayPopupTest, IdealistScoresTheFirstLongestWordWithItsTime) {
    OpenRound(GameType::Idealist);
    EXPECT_EQ(TextOf("IdealistObjective"), "7 letters");
    // The release frame's clock step ends exactly 12.345 s into the round.
    Hold(kPlanter);
    // The jump stops one frame short, because Release runs a frame that moves the clock on by the
    // last 1/64 s. The word is then judged at 12.345 s, which is stored in milliseconds.
    PassTo(12.345 - kFrame);
    Release(CellCentre(kPlanter.back()));
    EXPECT_EQ(_popup->RoundScore(), 100);
    EXPECT_NEAR(_popup->LongestWordTime(), 12345.0, 1e-6);
    EXPECT_EQ(_popup->FoundWords()[0]->GetScore(), "100");
    EXPECT_EQ(BarFill(), 1.0f);
    EXPECT_NE(TextOf("Percentage").find("100.0"), std::string::npos) << TextOf("Percentage");
    Seconds(3.0);
    Find(kDetains);
    ASSERT_EQ(_popup->FoundWords().size(), 2u);
    // The second longest word shows 100 in its own row, but neither the round score nor the stored
    // time changes: the first one has already reached the objective.
    EXPECT_EQ(_popup->FoundWords()[1]->GetScore(), "100");
    EXPECT_EQ(_popup->RoundScore(), 100);
    EXPECT_NEAR(_popup->LongestWordTime(), 12345.0, 1e-6);
    EXPECT_EQ(_popup->LongestWordFound(), "PLANTER");
    EXPECT_EQ(BarFill(), 1.0f);

    Find(kTea);
    // A word shorter than the longest length is listed with a score of 0.
    EXPECT_EQ(_popup->FoundWords()[2]->GetScore(), "0");
    EXPECT_EQ(_popup->RoundScore(), 100);
    EXPECT_NEAR(_popup->LongestWordTime(), 12345.0, 1e-6);
    const std::vector<Achievements::Call>& calls = Achievements::CallLogForTests();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].numbers, (std::vector<std::int64_t>{100, 100, 0, 7}));
    EXPECT_EQ(calls[2].numbers, (std::vector<std::int64_t>{100, 0, 0, 7}));
}

TEST_F(GameplayPopupTest, InALongSoloRoundALongestWordAfter90SecondsGivesWayToTheNext) {
    // A time above 89999 ms reads as "no longest word yet", so the next longest word sets it again.
    struct Case {
        const char* what;
        // 95 s and 89.9995 s give 95000 and 89999.5 ms, both above the limit of 89999. 89.998 s
        // gives 89998 ms, which stays below it and is kept.
        double firstAt;  // seconds into the 150 s round when the first 7-letter word is judged
        bool replaced;
    };
    const Case cases[] = {
        {"found at 95 s", 95.0, true},
        {"found at 89.9995 s, 89999.5 ms", 89.9995, true},
        {"found at 89.998 s, 89998 ms", 89.998, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        // The extended timer is needed here, as a 90 s round would end before the second word at
        // 105 s.
        OpenRound(GameType::Idealist, GameTimer::Extended);
        Hold(kPlanter);
        PassTo(c.firstAt - kFrame);
        Release(CellCentre(kPlanter.back()));
        EXPECT_EQ(_popup->RoundScore(), 100);
        const double first = _popup->LongestWordTime();
        EXPECT_NEAR(first, c.firstAt * 1000.0, 1e-6);
        Seconds(0.25);
        // Jumps to a common moment, so the rest of the case runs at the same times whichever word
        // time was set first.
        PassTo(100.0);
        Find(kTea);
        EXPECT_EQ(_popup->LongestWordTime(), first) << "a shorter word leaves the time";
        Hold(kDetains);
        PassTo(105.0 - kFrame);
        Release(CellCentre(kDetains.back()));
        EXPECT_EQ(_popup->RoundScore(), 100);
        if (c.replaced) {
            EXPECT_NEAR(_popup->LongestWordTime(), 105000.0, 1e-6) << "the next longest word replaces it";
        } else {
            EXPECT_EQ(_popup->LongestWordTime(), first);
        }
        // Only the time is replaced. DETAINS is as long as PLANTER but not longer, so the longest
        // word stays the first one.
        EXPECT_EQ(_popup->LongestWordFound(), "PLANTER");
    }
}

// --- The end of play ---

TEST_F(GameplayPopupTest, TheEndOfASoloRoundJudgesTheHeldPathThenLogsAndReportsTheRound) {
    // The screen opens 2.75 s into the round: the duration counts from its whole second 2.
    OpenRound(GameType::Classic, GameTimer::Regular, kWords, 2.75);
    EXPECT_EQ(_popup->EntryTime(), 2);
    Find(kTree);
    // The jump alone must bring the timer to 00:01, since no frame runs before the text is read on
    // the next line.
    JumpTo(1.0);
    EXPECT_EQ(_popup->GetComponentInChildren<InGameTimer>()->TimeText()->GetText(), "00:01");
    // The finger stays down, so TEA has not been judged yet. It can only reach the found words if
    // the end of play judges the open path.
    Hold(kTea);
    RunUntilEnded();
    EXPECT_EQ(_popup->FoundCorrectWords(), (Strings{"TREE", "TEA"}));
    EXPECT_EQ(_popup->RoundScore(), 4);
    // The finished round has raised the player's progress to 1, the same number that the event
    // carries as its id.
    EXPECT_EQ(Zorv::Ostrel::Core::UserData::GetProgress(), 1);

    const std::vector<Analytics::RecordedEvent> ends = EventsNamed("level_advanced");
    ASSERT_EQ(ends.size(), 1u);
    Strings keys;
    for (const EventParam& param : ends[0].parameters) keys.push_back(param.Key());
    // The comparison covers the order of the keys as well as their presence, so a parameter added
    // or moved in the event shows up here.
    EXPECT_EQ(keys, (Strings{"mode", "id", "status", "dur", "board_id", "type", "found_word_count",
                             "round_score", "found_words", "board"}));
    EXPECT_EQ(ValueOf<std::string>(ends[0], "mode"), "Solo");
    EXPECT_EQ(ValueOf<std::int32_t>(ends[0], "id"), 1);
    EXPECT_EQ(ValueOf<std::int32_t>(ends[0], "status"), 1);
    // The 90 s round counts from the entry time of 2, which makes 88. The value must be logged as
    // a float, because ValueOf does not convert.
    EXPECT_EQ(ValueOf<float>(ends[0], "dur"), 88.0f);
    EXPECT_EQ(ValueOf<std::string>(ends[0], "board_id"), kGameId);
    EXPECT_EQ(ValueOf<std::string>(ends[0], "type"), "Classic");
    EXPECT_EQ(ValueOf<std::int32_t>(ends[0], "found_word_count"), 2);
    EXPECT_EQ(ValueOf<std::int32_t>(ends[0], "round_score"), 4);
    EXPECT_EQ(ValueOf<std::string>(ends[0], "found_words"), "TREE,TEA");
    EXPECT_EQ(ValueOf<std::string>(ends[0], "board"), kBoard);

    const std::vector<Achievements::Call>& calls = Achievements::CallLogForTests();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().method, "AddGameEnd");
    // Rank, round score, score left of 70, words found, words left of 10.
    EXPECT_EQ(calls.back().numbers, (std::vector<std::int64_t>{10000, 4, 66, 2, 8}));
    EXPECT_TRUE(EventsNamed("Inter_Attempt").empty()) << "a solo round's interstitial waits for leaving";

    // The release after the end judges nothing, and the clock display no longer follows the clock.
    Release(CellCentre(kTea.back()));
    EXPECT_EQ(_popup->FoundCorrectWords().size(), 2u);
    const Ref<Engine::Text> time = _popup->GetComponentInChildren<InGameTimer>()->TimeText();
    EXPECT_EQ(time->GetText(), "00:00");
    // A text the timer would never write by itself. If it still stands two seconds later, nothing
    // has written to the display since the end.
    time->SetText("--:--");
    Seconds(2.0);
    EXPECT_EQ(time->GetText(), "--:--");
    // Neither the late release nor the further seconds may log the end of the round again.
    EXPECT_EQ(EventsNamed("level_advanced").size(), 1u);
}

TEST_F(GameplayPopupTest, LeavingEarlyLogsAFailedLevelAndRequestsTheInterstitialOnce) {
    struct Case {
        const char* what;
        GameTimer timer;
        double leaveAt;  // seconds into the round
        float duration;
    };
    const Case cases[] = {
        {"a 90 s round with 40 s left", GameTimer::Regular, 50.0, 50.0f},
        {"a round without a time limit", GameTimer::Infinite, 30.0, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        OpenRound(GameType::Rationalist, c.timer);
        Find(kTea);
        // The tap and the closing slide run more frames after this jump, yet the expected duration
        // is the full number. It is therefore counted in whole seconds up to the moment of
        // leaving.
        PassTo(c.leaveAt);
        Tap(NamedRect("CloseButton"));
        Frames(40);
        // The reference turns false once its object is destroyed. The popup must not be used after
        // this point in the case, so the rest looks only at the recorded data.
        EXPECT_FALSE(_popup) << "the round screen is gone";
        ASSERT_EQ(_controller->PopupStack().size(), 1u);
        EXPECT_NE(dynamic_cast<MenuView*>(_controller->Top().Get()), nullptr);

        const std::vector<Analytics::RecordedEvent> ends = EventsNamed("level_advanced");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ValueOf<std::string>(ends[0], "mode"), "Solo");
        EXPECT_EQ(ValueOf<std::int32_t>(ends[0], "id"), 1);
        // A round left early is logged with status -1, in contrast to 1 for a round played to its
        // end.
        EXPECT_EQ(ValueOf<std::int32_t>(ends[0], "status"), -1);
        EXPECT_EQ(ValueOf<float>(ends[0], "dur"), c.duration);
        EXPECT_EQ(ValueOf<std::string>(ends[0], "type"), "Rationalist");
        EXPECT_EQ(ValueOf<std::string>(ends[0], "found_words"), "TEA");
        // Leaving early raises the progress too, just as a finished round does.
        EXPECT_EQ(Zorv::Ostrel::Core::UserData::GetProgress(), 1);

        const std::vector<Analytics::RecordedEvent> inters = EventsNamed("Inter_Attempt");
        ASSERT_EQ(inters.size(), 1u);
        ASSERT_EQ(inters[0].parameters.size(), 2u);
        EXPECT_EQ(inters[0].parameters[0].Key(), "screen");
        // ValueJson gives the value as JSON text, which is why the string appears with its quotes
        // and the number below without.
        EXPECT_EQ(inters[0].parameters[0].ValueJson(), "\"Solo\"");
        EXPECT_EQ(inters[0].parameters[1].Key(), "status");
        EXPECT_EQ(inters[0].parameters[1].ValueJson(), "-100");
        EXPECT_TRUE(std::none_of(Achievements::CallLogForTests().begin(),
                                 Achievements::CallLogForTests().end(),
                                 [](const Achievements::Call& call) { return call.method == "AddGameEnd"; }));
    }
}

TEST_F(GameplayPopupTest, LeavingAfterASoloEndRequestsTheInterstitialAndNoSecondLevelEnd) {
    OpenRound();
    EndRound();
    Seconds(1.0);
    EXPECT_EQ(EventsNamed("level_advanced").size(), 1u);
    // In a solo round the end itself requests no interstitial; the request comes with the tap on
    // the close button below. Together with the count of one afterwards this shows that it is made
    // once and at that moment.
    EXPECT_TRUE(EventsNamed("Inter_Attempt").empty());
    EXPECT_FALSE(_popup->InterShown());
    Tap(NamedRect("CloseButton"));
    Frames(40);
    const std::vector<Analytics::RecordedEvent> ends = EventsNamed("level_advanced");
    ASSERT_EQ(ends.size(), 1u);
    // Still the single event of the finished round, with status 1: closing the screen later must
    // not turn it into a failed level or add another.
    EXPECT_EQ(ValueOf<std::int32_t>(ends[0], "status"), 1);
    const std::vector<Analytics::RecordedEvent> inters = EventsNamed("Inter_Attempt");
    ASSERT_EQ(inters.size(), 1u);
    EXPECT_EQ(inters[0].parameters[0].ValueJson(), "\"Solo\"");
    EXPECT_EQ(inters[0].parameters[1].ValueJson(), "-100");
    EXPECT_EQ(Zorv::Ostrel::Core::UserData::GetProgress(), 1);
}

TEST_F(GameplayPopupTest, TheLastTenSecondsSoundOnEachSecondUntilTheRoundIsLeft) {
    struct Case {
        const char* what;
        std::int64_t leaveAt;  // seconds left; -1 plays to the end
        std::vector<std::int64_t> soundedAt;
    };
    // Ten sounds belong to a full countdown, from 9 down to 0, so nothing sounds at 10. In the
    // second case the sound at 8 has already played when the button is tapped, and the following
    // seconds must stay silent.
    const Case cases[] = {
        {"played to the end", -1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"left with the close button at 8 s", 8, {9, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        OpenRound();
        JumpTo(11.5);
        std::vector<std::int64_t> soundedAt;
        std::size_t heard = 0;
        bool left = false;
        bool endedWithLastSound = false;
        // 14 s of frames from 11.5 s before the end run about 2.5 s past it, so a sound that went
        // on after the end of play or after leaving would be recorded too.
        for (int frame = 0; frame < 64 * 14; ++frame) {
            Frames(1);
            std::size_t now = 0;
            // The play log is never emptied in this loop, so the number of clips is counted afresh
            // each frame and a rise against the last frame means a new sound.
            for (const std::string& clip : PlayedClips()) now += clip == "sounds/last_ten_seconds";
            if (now > heard) {
                soundedAt.push_back(GameConfig::GetTimeRemaining());
                // The popup may already be gone when the round was left, so it is tested before
                // its state is read.
                if (GameConfig::GetTimeRemaining() == 0 && _popup) endedWithLastSound = _popup->TimerEnded();
            }
            heard = now;
            // Taps only once, and after this frame's sound was recorded. For the case with -1 the
            // condition is not met and the round plays out.
            if (!left && GameConfig::GetTimeRemaining() == c.leaveAt) {
                left = true;
                Tap(NamedRect("CloseButton"));
            }
        }
        EXPECT_EQ(soundedAt, c.soundedAt);
        if (c.leaveAt < 0) {
            EXPECT_TRUE(endedWithLastSound) << "the last one sounds in the frame play ends";
        }
    }
}

// --- The end panel ---

TEST_F(GameplayPopupTest, TheEndListGroupsTheWordsByLengthLongestFirst) {
    OpenRound(GameType::Classic, GameTimer::Regular, {"PLANT", "TREE", "ANT", "TEA"});
    Find(kTree);
    EndRound();
    Frames(1);
    EXPECT_TRUE(_popup->FoundWords().empty());
    Engine::Transform& container = *_popup->FoundWordsContainer();
    Strings listed;
    // Adds up the heights of the rows seen so far. Each one counts with its height cut to a whole
    // number plus a gap of 2: after a first row 20.5 high the next is expected at 1 - 22 = -21.
    float above = 0.0f;
    for (int i = 0; i < container.ChildCount(); ++i) {
        Engine::GameObject& child = container.GetChild(i).GetGameObject();
        EXPECT_FALSE(child.GetComponent<FoundWord>()) << "the found-word rows are gone";
        if (Ref<ResultWordListTitle> title = child.GetComponent<ResultWordListTitle>()) {
            // The mark tells a title from a word in the one list that is compared, so the order of
            // titles and words is covered together.
            listed.push_back("# " + title->TitleText()->GetText());
        } else if (Ref<ResultWordListItem> item = child.GetComponent<ResultWordListItem>()) {
            listed.push_back(item->GetWord());
        } else {
            continue;
        }
        const Engine::RectTransform& rect = RectOf(child.GetTransform());
        EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, 0.0f) << listed.back();
        EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, 1.0f - above) << listed.back();
        above += std::trunc(rect.SizeDelta().y) + 2.0f;
    }
    EXPECT_EQ(listed, (Strings{"# 5 letters", "PLANT", "# 4 letters", "TREE", "# 3 letters", "TEA", "ANT"}));
    // The container ends with the last row, without the gap that the loop added after it.
    EXPECT_FLOAT_EQ(_popup->FoundWordsContainer()->SizeDelta().y, above - 2.0f);
    ASSERT_EQ(_popup->ResultWordListItems().Count(), 4);
    const Engine::Color found = Theme::Current()->PaletteColor("foundWord");
    // Find returns a pointer to the stored row, hence the double dereference. TREE was found in
    // play and takes the found colour; the other words stay white.
    EXPECT_EQ((*_popup->ResultWordListItems().Find("TREE"))->GetColor(), found);
    EXPECT_EQ((*_popup->ResultWordListItems().Find("TEA"))->GetColor(), Engine::Color::White());
    EXPECT_EQ((*_popup->ResultWordListItems().Find("ANT"))->GetColor(), Engine::Color::White());
}

TEST_F(GameplayPopupTest, AfterTheHoldAndTheBoardsShrinkTheFirstUnfoundWordIsMarked) {
    OpenRound(GameType::Classic, GameTimer::Regular, {"PLANT", "TREE", "ANT", "TEA"});
    Find(kTree);
    JumpTo(0.5);
    Hold(kTea);
    RunUntilEnded();
    EXPECT_TRUE(Shows(kTea, CellLook("correct"))) << "the held path was judged a new word";
    EXPECT_FALSE(IsShown("MarkedWord"));
    double holdEnded = -1.0;
    double marked = -1.0;
    // At most 40 frames, or 0.625 s, and the loop stops as soon as a word is marked. Both moments
    // are counted in frames from the end of play.
    for (int frame = 1; frame <= 40 && marked < 0.0; ++frame) {
        Frames(1);
        const double at = frame * static_cast<double>(kFrame);
        if (holdEnded < 0.0 && !_popup->IsAnimating()) holdEnded = at;
        if (marked < 0.0 && !_popup->MarkedWordText()->GetText().empty()) marked = at;
    }
    // One and a half frames of tolerance: an event can only be seen at the end of a frame, and the
    // end of play may fall between two frames.
    EXPECT_NEAR(holdEnded, GameplayPopup::BLINK_SECONDS, 1.5 * kFrame);
    EXPECT_NEAR(marked, GameplayPopup::BOARD_TWEEN_SECONDS, 1.5 * kFrame);
    // The order matters as well as the times: the judged word's colours must be gone before the
    // solution is painted on the same board.
    EXPECT_LT(holdEnded, marked);
    EXPECT_FLOAT_EQ(_popup->BoardRect()->SizeDelta().x, GameplayPopup::END_BOARD_WIDTH);

    // The end list starts with the longest words, and PLANT is its first word that was not found.
    EXPECT_EQ(_popup->MarkedWordText()->GetText(), "PLANT");
    EXPECT_TRUE(IsShown("MarkedWord"));
    ASSERT_NE(_popup->ResultWordListItems().Find("PLANT"), nullptr);
    EXPECT_EQ((*_popup->ResultWordListItems().Find("PLANT"))->GetColor(),
              Theme::Current()->PaletteColor("markedWord"));
    Cells solution;
    for (const Ref<LetterCell>& cell : _popup->SolutionMarkedCells()) solution.push_back(IndexOf(cell));
    // The comparison includes the order, so the cells are marked in the sequence that spells the
    // word.
    EXPECT_EQ(solution, kPlant);
    for (int index = 0; index < GameplayPopup::CELL_COUNT; ++index) {
        const bool onWord = std::find(kPlant.begin(), kPlant.end(), index) != kPlant.end();
        EXPECT_TRUE(Shows({index}, CellLook(onWord ? "solution" : "default"))) << "cell " << index;
    }
}

TEST_F(GameplayPopupTest, MarkingAnotherWordRestoresTheFormerAndTheSameWordAgainDoesNothing) {
    OpenRound(GameType::Classic, GameTimer::Regular, {"PLANT", "TREE", "ANT", "TEA"});
    Find(kTree);
    EndRound();
    // One second covers both the hold and the shrinking of the board, after which the first word
    // is marked without any input.
    Seconds(1.0);
    ASSERT_EQ(_popup->MarkedWordText()->GetText(), "PLANT");
    ASSERT_EQ(_popup->ResultWordListItems().Count(), 4);
    const Engine::Color found = Theme::Current()->PaletteColor("foundWord");
    const Engine::Color marked = Theme::Current()->PaletteColor("markedWord");
    const auto row = [&](const char* word) { return *_popup->ResultWordListItems().Find(word); };

    // The row's button is pressed directly, not through a touch, and the results are read without
    // running a frame, so the marking has to be done within the call.
    row("TEA")->Button()->Press();
    EXPECT_EQ(_popup->MarkedWordText()->GetText(), "TEA");
    EXPECT_EQ(row("TEA")->GetColor(), marked);
    EXPECT_EQ(row("PLANT")->GetColor(), Engine::Color::White());
    EXPECT_TRUE(Shows({0, 1, 2, 3}, CellLook("default")));
    const Cells tea = {5, 10, 11};  // the first path in board order: T5 comes before T7
    EXPECT_TRUE(Shows(tea, CellLook("solution")));
    // Cell 7 was the T of PLANT and could also start TEA. It must be back to default, because
    // TEA's path begins at cell 5.
    EXPECT_TRUE(Shows({7}, CellLook("default")));

    row("TREE")->Button()->Press();
    EXPECT_EQ(row("TEA")->GetColor(), Engine::Color::White());
    const Cells tree = {5, 6, 9, 4};  // E9 comes before E10
    EXPECT_TRUE(Shows(tree, CellLook("solution")));
    EXPECT_TRUE(Shows({10, 11}, CellLook("default")));
    row("ANT")->Button()->Press();
    EXPECT_EQ(row("TREE")->GetColor(), found) << "a found word gets its found colour back";
    EXPECT_TRUE(Shows(tree, CellLook("default")));
    EXPECT_TRUE(Shows(kAnt, CellLook("solution")));

    // Marking the marked word again repaints nothing.
    const Look wrong = CellLook("wrong");
    // Paints a foreign look on a cell of the marked word. If pressing the same row again did any
    // work, it would paint the solution look over it.
    _popup->LetterCells()[2]->SetViewState(wrong.sprite, wrong.letter);
    row("ANT")->Button()->Press();
    EXPECT_TRUE(Shows({2}, wrong));
    EXPECT_EQ(row("ANT")->GetColor(), marked);
    EXPECT_EQ(_popup->SolutionMarkedCells().size(), 3u);
}

TEST_F(GameplayPopupTest, WhenEveryWordWasFoundTheListsLastWordIsMarked) {
    OpenRound(GameType::Classic, GameTimer::Regular, {"TEA", "ANT"});
    // States the order this test depends on: the round's list ends with TEA although the data was
    // given the other way round.
    ASSERT_EQ(GameConfig::GetWords(), (Strings{"ANT", "TEA"}));
    Find(kTea);
    Find(kAnt);
    EndRound();
    Seconds(1.0);
    EXPECT_EQ(_popup->MarkedWordText()->GetText(), "TEA");
    EXPECT_TRUE(IsShown("MarkedWord"));
}

TEST_F(GameplayPopupTest, SearchWordTakesTheFirstPathInBoardOrder) {
    OpenRound();
    struct Case {
        const char* word;
        bool found;
        Cells path;
    };
    const Case cases[] = {
        {"DETAINS", true, kDetains},  // diagonal steps, and a dead end through A2 first
        {"TEA", true, {5, 10, 11}},   // T5 before T7
        {"NON", false, {}},           // the only N beside O is 13, needed twice
        {"PLANTERS", false, {}},      // no S beside R
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // The vector starts with a leftover cell. A search must throw it away, both when it finds
        // a path and when it fails, where the vector ends up empty.
        std::vector<Ref<LetterCell>> cells = {_popup->LetterCells()[0]};
        EXPECT_EQ(_popup->SearchWord(cells, c.word), c.found);
        Cells path;
        for (const Ref<LetterCell>& cell : cells) path.push_back(IndexOf(cell));
        EXPECT_EQ(path, c.path);
    }
}

TEST_F(GameplayPopupTest, AWordListOfMoreThanAThousandIsCutWithOneWarning) {
    Strings words;
    for (int i = 0; i < 1500; ++i) {
        // Counts in base 26 so that all 1500 words differ: i = 1499 gives 2, 5 and 17, hence
        // "CFRZ". None of them needs to exist on the board, since only the length of the list
        // matters here.
        words.push_back({static_cast<char>('A' + i / 676), static_cast<char>('A' + i / 26 % 26),
                         static_cast<char>('A' + i % 26), 'Z'});
    }
    OpenRound(GameType::Classic, GameTimer::Regular, words);
    EndRound();
    Seconds(1.0);
    EXPECT_EQ(_popup->ResultWordListItems().Count(), 1000);
    // The rows in the container are counted apart from the lookup by word, so both must stop at
    // 1000.
    int rows = 0;
    Engine::Transform& container = *_popup->FoundWordsContainer();
    for (int i = 0; i < container.ChildCount(); ++i)
        rows += container.GetChild(i).GetGameObject().GetComponent<ResultWordListItem>() ? 1 : 0;
    EXPECT_EQ(rows, 1000);
    const Strings warnings = _console.WarningLines();
    // Exactly one warning for the whole run, not one for each word left out, and it names the full
    // number of 1500.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("1500"), std::string::npos) << warnings[0];
}

// --- Assets and layout ---

TEST_F(GameplayPopupTest, EveryTextKeyOfTheScreenIsInEveryGameTable) {
    const char* keys[] = {
        "mailSubject",           "general_txt_h_blue",      "general_txt_h_green",
        "general_txt_h_red",     "multi_type_b_txt_letter", "multi_type_b_txt_secondresults",
        "profile_ach_h_levelUp", "profile_ach_b_levelUp"};
    int tables = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(kShippedAssets / "localization")) {
        const std::string name = file.path().filename().string();
        if (!name.starts_with("Localization_") || file.path().extension() != ".json") continue;
        ++tables;
        // The file name without its extension, minus the prefix, has to be the name of a language:
        // "Localization_English.json" gives "English".
        const std::string member = file.path().stem().string().substr(std::string("Localization_").size());
        Localization::Language language{};
        ASSERT_TRUE(System::Enum::TryParse(member, language)) << name;
        for (const char* key : keys) {
            EXPECT_NE(Localization::GetText(key, language), Localization::MissingText) << name << ": " << key;
        }
    }
    // Fixes the number of tables, so an empty or wrong folder cannot pass by skipping the loop.
    EXPECT_EQ(tables, 14);
    EXPECT_EQ(Localization::GetAvailableLanguages().size(), 14u);
}

TEST_F(GameplayPopupTest, TextsFitTheirRectsWhilePlayingAndOnTheEndPanel) {
    // English is laid out for one line per text; another language may wrap a text, never cut it off.
    const std::vector<Localization::Language> languages = Localization::GetAvailableLanguages();
    ASSERT_EQ(languages.size(), 14u);
    for (const Localization::Language language : languages) {
        const std::string name = System::Enum::ToString(language);
        SCOPED_TRACE(name);
        Restart();
        // Set after Restart, which resets the localization, and before the round opens, so that
        // the screen is filled in this language from the start.
        Localization::SetLanguage(language);
        const bool english = language == Localization::Language::English;
        OpenRound();
        Find(kTea);
        Find(kPlant);
        // The finger stays down to keep the word preview visible with the longest word of the
        // round while the texts are measured.
        Hold(kDetains);
        ASSERT_EQ(_popup->WordPreviewText()->GetText(), "DETAINS");
        ExpectTextsFit(name + ", playing", english);
        Release(CellCentre(kDetains.back()));
        EndRound();
        Seconds(1.0);
        ASSERT_FALSE(_popup->MarkedWordText()->GetText().empty());
        // The holder must have reached its final height, otherwise the end panel would be measured
        // halfway through its movement.
        ASSERT_FLOAT_EQ(_popup->FoundWordsHolder()->SizeDelta().y, GameplayPopup::END_HOLDER_HEIGHT);
        ExpectTextsFit(name + ", end panel", english);
    }
}

TEST_F(GameplayPopupTest, TheEndPanelsBoardMarkedWordAndWordListDoNotOverlap) {
    OpenRound();
    EndRound();
    Seconds(1.0);
    struct Box {
        const char* what;
        float left, bottom, right, top;
    };
    // Joins the lower-left corner of one rect with the upper-right corner of another. For a single
    // part both arguments are the same rect.
    const auto boxOf = [](const char* what, const Engine::RectTransform& lowerLeft,
                          const Engine::RectTransform& upperRight) {
        const auto from = lowerLeft.GetWorldCorners();
        const auto to = upperRight.GetWorldCorners();
        return Box{what, from[0].x, from[0].y, to[2].x, to[2].y};
    };
    // The square of tiles, from the bottom-left tile (12) to the top-right one (3).
    const Box boxes[] = {
        boxOf("board", RectOf(*_popup->LetterCells()[12]), RectOf(*_popup->LetterCells()[3])),
        boxOf("marked word", NamedRect("MarkedWord"), NamedRect("MarkedWord")),
        boxOf("found words", *_popup->FoundWordsHolder(), *_popup->FoundWordsHolder()),
    };
    EXPECT_FLOAT_EQ(_popup->FoundWordsHolder()->SizeDelta().y, GameplayPopup::END_HOLDER_HEIGHT);
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        const Box& a = boxes[i];
        // An empty rect would overlap nothing and pass the comparison below, so each box must have
        // a size first.
        EXPECT_GT(a.right - a.left, 0.0f) << a.what;
        EXPECT_GT(a.top - a.bottom, 0.0f) << a.what;
        EXPECT_GE(a.left, 0.0f) << a.what;
        EXPECT_GE(a.bottom, 0.0f) << a.what;
        EXPECT_LE(a.right, static_cast<float>(Engine::Screen::Width())) << a.what;
        EXPECT_LE(a.top, static_cast<float>(Engine::Screen::Height())) << a.what;
        // Starting at i + 1 compares each pair once and no box with itself; three boxes give three
        // pairs.
        for (std::size_t j = i + 1; j < std::size(boxes); ++j) {
            const Box& b = boxes[j];
            // Two boxes are apart when one ends before the other begins on at least one axis.
            // Equal edges are allowed, so parts may touch.
            const bool apart =
                a.right <= b.left || b.right <= a.left || a.top <= b.bottom || b.top <= a.bottom;
            EXPECT_TRUE(apart) << a.what << " and " << b.what;
        }
    }
}

}  // namespace
