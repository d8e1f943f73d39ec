#include "engine/input/ScriptPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

// Each emitted event as text, prefixed by the frame it came in: "3 touch-down 10,990".
class ScriptPlayerTest : public ::testing::Test {
protected:
    // A power of two, so n x 0.25 is exact in binary and lines at 0.5 s or 1 s fall exactly on
    // frames 2 and 4.
    static constexpr double kStep = 0.25;
    static constexpr float kHeight = 1000.0f;

    // The lambdas hold `this`, so a player using them must not outlive the fixture. Paths are
    // matched here by the whole map key, not by their ending.
    ScriptPlayer::Callbacks Callbacks() {
        ScriptPlayer::Callbacks callbacks;
        callbacks.emit = [this](const InputEvent& event) { _log.push_back(Describe(event)); };
        callbacks.resolvePath = [this](std::string_view path) -> std::optional<Vector2> {
            const auto found = _objects.find(std::string(path));
            if (found == _objects.end()) return std::nullopt;
            return found->second;
        };
        callbacks.screenHeight = [] { return kHeight; };
        callbacks.shot = [this](const std::string& name) { _log.push_back(Prefix() + "shot " + name); };
        callbacks.quit = [this] { _log.push_back(Prefix() + "quit"); };
        return callbacks;
    }

    // Runs until the player finishes, or `maxFrames` stops a script that would not end. `_player`
    // points at the local player only during the loop, because the callbacks read its frame count
    // through Prefix; it is cleared before the player is destroyed. `_log` is not cleared, so a
    // second call in one test would return both runs.
    std::vector<std::string> Play(std::string_view text, double step = kStep, int maxFrames = 1000) {
        ScriptPlayer player(InputScript::Parse(text, "s.txt"), step, Callbacks());
        _player = &player;
        while (!player.Finished() && player.FramesRun() < maxFrames) player.RunFrame();
        _failure = player.Failure();
        _frames = player.FramesRun();
        _player = nullptr;
        return _log;
    }

    // The count has already advanced when the callbacks run: events of the first frame carry 1,
    // not 0. With no player running the prefix is -1.
    std::string Prefix() const { return std::to_string(_player ? _player->FramesRun() : -1) + " "; }

    std::string Describe(const InputEvent& event) const {
        // Cuts the fraction off rather than rounding, so 949.9 would print as 949; the expected
        // positions are whole pixels.
        auto point = [](Vector2 p) {
            std::string text = std::to_string(p.x);
            text = text.substr(0, text.find('.'));
            std::string y = std::to_string(p.y);
            return text + "," + y.substr(0, y.find('.'));
        };
        const std::string who = event.pointer == PointerKind::Touch ? "touch" : "mouse";
        switch (event.type) {
            case InputEventType::PointerDown:
                // Only a mouse press shows its button, so "b1" in an expected line also tells that
                // the event was not a touch.
                return Prefix() + who + "-down " + point(event.position) +
                       (event.pointer == PointerKind::Mouse ? " b" + std::to_string(int(event.button)) : "");
            case InputEventType::PointerMove:
                return Prefix() + who + "-move " + point(event.position);
            case InputEventType::PointerUp:
                return Prefix() + who + "-up " + point(event.position);
            case InputEventType::KeyDown:
                return Prefix() + "keydown " + std::to_string(int(event.key));
            case InputEventType::KeyUp:
                return Prefix() + "keyup " + std::to_string(int(event.key));
            case InputEventType::Text:
                return Prefix() + "text " + event.text;
            case InputEventType::Wheel:
                return Prefix() + "wheel " + std::to_string(int(event.wheel));
            case InputEventType::Background:
                return Prefix() + "background";
            case InputEventType::Foreground:
                return Prefix() + "foreground";
        }
        return "?";
    }

    std::vector<std::string> _log;
    std::map<std::string, Vector2> _objects;
    std::optional<std::string> _failure;
    int _frames = 0;
    ScriptPlayer* _player = nullptr;
};

TEST_F(ScriptPlayerTest, LinesFireInTheFirstFrameAtOrAfterTheirTimeInImageCoordinatesFlipped) {
    // `+0.1` counts from the line before, giving 0.7 s. Both 0.6 and 0.7 lie after frame 2 (0.5
    // s), so they share frame 3 (0.75 s) in script order. The `up` has no point of its own and
    // reports the last one, 20,800.
    const auto log = Play("0 down 10,100\n0.5 move 20,200\n0.6 up\n+0.1 shot a\n");
    // Frame n runs at n x 0.25 s; the run ends 1 s after the last line (0.7 s), in the first frame at 1.75.
    const std::vector<std::string> expected = {"1 touch-down 10,900", "2 touch-move 20,800",
                                               "3 touch-up 20,800", "3 shot a", "7 quit"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(_failure, std::nullopt);
}

TEST_F(ScriptPlayerTest, TapLiftsInTheNextFrameAndAQueuedTapWaitsForIt) {
    // All four lines are due at 1 s, frame 4. The second tap can go down only after the first
    // one's up in frame 5, which puts its own up in frame 6. An explicit quit then ends the run in
    // that frame, without the extra second.
    const auto log = Play("1 tap 0,0\n1 tap 5,5\n1 shot s\n1 quit\n");
    // The shot keeps its place after the second tap's down; quit waits for its up.
    const std::vector<std::string> expected = {"4 touch-down 0,1000", "5 touch-up 0,1000",
                                               "5 touch-down 5,995",  "5 shot s",
                                               "6 touch-up 5,995",    "6 quit"};
    EXPECT_EQ(log, expected);
}

TEST_F(ScriptPlayerTest, DragMovesOncePerFrameAtConstantSpeedThroughThePoints) {
    // 0,1000 -> 100,1000 -> 100,900 on screen: 200 px in 1 s from frame 1, 50 px per frame; the run ends
    // 1 s after the drag does.
    const auto log = Play("0 drag 1 0,0 100,0 100,100\n0.5 wheel 3\n");
    // The drag's clock starts at the frame that ran it, 0.25 s, not at the line's 0 s. Frame 3 is
    // halfway (0.5 of 1 s, 100 of 200 px), exactly the corner; frame 5 (1.25 s) is the end and
    // also lifts, so the quit comes at 2.25 s, frame 9. The wheel line shows that a drag does not
    // hold back lines that leave the pointer alone, and that the frame's move goes out first.
    const std::vector<std::string> expected = {
        "1 touch-down 0,1000",  "2 touch-move 50,1000", "2 wheel 3",          "3 touch-move 100,1000",
        "4 touch-move 100,950", "5 touch-move 100,900", "5 touch-up 100,900", "9 quit"};
    EXPECT_EQ(log, expected);
}

TEST_F(ScriptPlayerTest, PathsResolveWhenTheLineRuns) {
    // Already a screen point, so it comes out as 300,400 unflipped, while the script's literal 0,0
    // becomes 0,1000.
    _objects["Canvas/Play"] = {300, 400};
    const auto log = Play("0 tap @Canvas/Play\n1 down @Canvas/Play\n1 move 0,0\n1.25 up\n2 quit");
    const std::vector<std::string> expected = {"1 touch-down 300,400", "2 touch-up 300,400",
                                               "4 touch-down 300,400", "4 touch-move 0,1000",
                                               "5 touch-up 0,1000",    "8 quit"};
    EXPECT_EQ(log, expected);
}

TEST_F(ScriptPlayerTest, UnmatchedPathStopsTheRunWithTheLinePathAndTime) {
    // The drag's first point is valid, yet no touch-down is logged: the points are resolved before
    // the press goes out. A failed run also logs no "quit", as that callback is not called.
    const auto log = Play("0 shot before\n0.5 drag 1 1,1 @Missing/Cell\n2 shot after\n");
    EXPECT_EQ(log, (std::vector<std::string>{"1 shot before"}));
    EXPECT_EQ(_failure, "s.txt:2: @Missing/Cell matches no active object at 0.5 s");
    EXPECT_EQ(_frames, 2);
}

TEST_F(ScriptPlayerTest, KeysTextWheelAndLifecycle) {
    // Return goes down in frame 1; its up and the second Return's down share frame 2, where the
    // overdue lines behind it catch up as well. An explicit keydown and keyup may therefore fall
    // in the same frame, unlike those of `key`. The `right` button turns the pointer into a mouse.
    // In frame 3 the pending key up precedes the script's own lines.
    const auto log = Play(
        "0 key Return\n0 key Return\n0 keydown A\n+0.25 keyup A\n0.25 text \"hi\"\n"
        "0.25 background\n0.5 foreground\n0.5 down 1,1 right\n0.75 up\n0.75 quit");
    const std::string ret = std::to_string(int(KeyCode::Return));
    const std::string a = std::to_string(int(KeyCode::A));
    // The second `key Return` waits for the first one's up, and every later line waits behind it.
    const std::vector<std::string> expected = {
        "1 keydown " + ret,      "2 keyup " + ret, "2 keydown " + ret, "2 keydown " + a,
        "2 keyup " + a,          "2 text hi",      "2 background",     "2 foreground",
        "2 mouse-down 1,999 b1", "3 keyup " + ret, "3 mouse-up 1,999", "3 quit"};
    EXPECT_EQ(log, expected);
}

TEST_F(ScriptPlayerTest, EmptyScriptEndsAfterOneSecond) {
    // With no lines the last time counts as 0, so the end is at 1 s, which is frame 4.
    EXPECT_EQ(Play(""), (std::vector<std::string>{"4 quit"}));
}

TEST_F(ScriptPlayerTest, FrameTimesDoNotDriftPastALine) {
    // 0.5 s at 60 fps is frame 30 even though 30 x (1/60) is not exactly 0.5 in binary.
    const auto log = Play("0.5 shot half\n0.5 quit", 1.0 / 60.0);
    EXPECT_EQ(log, (std::vector<std::string>{"30 shot half", "30 quit"}));
}

TEST_F(ScriptPlayerTest, RejectsABadStepOrMissingCallbacks) {
    const InputScript script = InputScript::Parse("1 quit", "s");
    // Infinity and NaN need their own cases: infinity passes a test for being positive, and NaN
    // makes every ordered comparison false, so a plain `step <= 0` check would let it through.
    for (double step : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_THROW(ScriptPlayer(script, step, Callbacks()), System::ArgumentException) << step;
    }
    // Each copy lacks one callback and has a valid step, so the exception can come only from the
    // callback that was removed.
    auto noEmit = Callbacks();
    noEmit.emit = nullptr;
    EXPECT_THROW(ScriptPlayer(script, kStep, noEmit), System::ArgumentNullException);
    auto noHeight = Callbacks();
    noHeight.screenHeight = nullptr;
    EXPECT_THROW(ScriptPlayer(script, kStep, noHeight), System::ArgumentNullException);
}

// The player and the frame's input together: what game code sees frame by frame.
class ScriptIntoInputTest : public ::testing::Test {
protected:
    // Input's state is static: resetting on both sides keeps queued events and held buttons from
    // passing between tests.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(ScriptIntoInputTest, TwoTapsInARowAreTwoPressesAndReleases) {
    // The other callbacks stay empty: the script has no path and no shot, and six frames of 0.1 s
    // end before the run's closing second is over.
    ScriptPlayer::Callbacks callbacks;
    callbacks.emit = [](const InputEvent& event) { Input::QueueEvent(event); };
    callbacks.screenHeight = [] { return 100.0f; };
    ScriptPlayer player(InputScript::Parse("0 tap 1,1\n0 tap 2,2\n0 key Space\n0 key Space\n", "s"), 0.1,
                        callbacks);
    std::string buttons;
    std::string keys;
    for (int frame = 0; frame < 6; ++frame) {
        // RunFrame must come before BeginFrame, which drains the queue; the other way round every
        // letter would appear one frame later.
        player.RunFrame();
        Input::BeginFrame();
        // Down is tested first, so a frame showing both would read D. The U in frame 2 thus proves
        // that the second press, queued in the same frame as the first release, is not visible
        // until frame 3.
        buttons += Input::GetMouseButtonDown(0) ? 'D' : Input::GetMouseButtonUp(0) ? 'U' : '.';
        keys += Input::GetKeyDown(KeyCode::Space) ? 'D' : Input::GetKeyUp(KeyCode::Space) ? 'U' : '.';
    }
    EXPECT_EQ(buttons, "DUDU..");
    EXPECT_EQ(keys, ".DUDU.");  // behind the taps: lines keep their order
    // The second tap's image row 2 on a screen 100 px high.
    EXPECT_EQ(Input::MousePosition().y, 98.0f);
}

}  // namespace
}  // namespace Engine
