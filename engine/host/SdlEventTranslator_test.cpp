/*
 * Feeds hand-built SDL events to a translator and compares what comes out as lines of text, so no
 * window or display is needed. Small builders fill in events, one helper runs a list of them
 * through a translator, and another turns each resulting host event into a line. The tests cover
 * window notices, pointer positions, finger slots, and keys and text. The last one checks the key
 * mapping against the engine's table of key names in both directions.
 */
#include "engine/host/SdlEventTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/input/SdlKeyName.h"

namespace Engine {
namespace {

// The event starts zeroed and only the fields the translator reads are filled in; the other
// builders work the same way.
SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

// The default device id of 0 stands for an ordinary mouse; passing SDL_TOUCH_MOUSEID makes the
// event look like SDL's copy of a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.which = which;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.which = which;
    return event;
}

// The position is in fractions of the window from its top left, unlike the whole window points of
// the mouse builders.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.repeat = repeat;
    return event;
}

// What a host event says, in one line, so sequences compare as text.
std::string Describe(const HostEvent& event) {
    // Notices return straight away; only input events go on to the longer description below.
    switch (event.kind) {
        case HostEvent::Kind::Focus:
            return std::string("focus ") + (event.value ? "true" : "false");
        case HostEvent::Kind::Pause:
            return std::string("pause ") + (event.value ? "true" : "false");
        case HostEvent::Kind::Resize:
            return "resize";
        case HostEvent::Kind::Quit:
            return "quit";
        case HostEvent::Kind::Input:
            break;
    }
    const InputEvent& input = event.input;
    // Indexed by the numeric value of InputEventType, so the words must stay in that enum's order;
    // a new type in the middle would shift the names after it.
    const char* kinds[] = {"down", "move",  "up",         "keydown",   "keyup",
                           "text", "wheel", "background", "foreground"};
    std::string line = kinds[static_cast<int>(input.type)];
    if (input.IsPointer()) {
        // The addition binds tighter than the conditional, so the finger id is appended to touches
        // only.
        line += input.pointer == PointerKind::Mouse ? " mouse" : " touch" + std::to_string(input.fingerId);
        // A move line leaves the button out, since the button has no bearing on a move.
        if (input.type != InputEventType::PointerMove)
            line += " b" + std::to_string(static_cast<int>(input.button));
        // Positions are cut to whole numbers, so the tests use sizes and points that come out
        // exact.
        line += " " + std::to_string(static_cast<int>(input.position.x)) + "," +
                std::to_string(static_cast<int>(input.position.y));
    } else if (input.type == InputEventType::KeyDown || input.type == InputEventType::KeyUp) {
        line += " " + std::string(SdlKeyName::Name(input.key));
    } else if (input.type == InputEventType::Text) {
        line += " " + input.text;
    } else if (input.type == InputEventType::Wheel) {
        line += " " + std::to_string(static_cast<int>(input.wheel));
    }
    return line;
}

// The translator is passed by reference and keeps its state, so a test can call this twice and
// carry on where the first list ended.
std::vector<std::string> Translated(SdlEventTranslator& translator, const std::vector<SDL_Event>& events) {
    std::vector<HostEvent> out;
    for (const SDL_Event& event : events) translator.Translate(event, out);
    std::vector<std::string> lines;
    for (const HostEvent& event : out) lines.push_back(Describe(event));
    return lines;
}

// Each case lists events and the full output expected, so an extra or missing notice fails as well
// as a wrong order. Pause is always wrapped by focus: lost before it, regained after it.
TEST(SdlEventTranslatorTest, WindowNoticesFollowThePhonesOrderAndReportOnlyChanges) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        Lines expected;
    };
    const Case cases[] = {
        {"minimise after losing focus",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED)},
         {"focus false", "pause true"}},
        {"minimise without a focus event first",
         {WindowEvent(SDL_WINDOWEVENT_MINIMIZED)},
         {"focus false", "pause true"}},
        {"restore, then the focus SDL sends after it",
         {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED),
          WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {"focus false", "pause true", "pause false", "focus true"}},
        {"focus while minimised changes nothing",
         {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
          WindowEvent(SDL_WINDOWEVENT_MINIMIZED)},
         {"focus false", "pause true"}},
        {"focus loss alone",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
          WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {"focus false", "focus true"}},
        {"a restore that was not minimised (un-maximise)", {WindowEvent(SDL_WINDOWEVENT_RESTORED)}, {}},
        {"closing the window quits once",
         {WindowEvent(SDL_WINDOWEVENT_CLOSE), SDL_Event{SDL_QUIT}},
         {"quit"}},
        {"a resize", {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)}, {"resize"}},
    };
    for (const Case& c : cases) {
        // A fresh translator for each case starts focused, not minimised and not quit, so no case
        // depends on the one before it.
        SdlEventTranslator translator;
        EXPECT_EQ(Translated(translator, c.events), c.expected) << c.name;
    }
}

// The scale is 2 on both axes. Point (10, 20) gives x = 20 and y = 1920 - 40 = 1880, the top left
// (0, 0) gives (0, 1920), and the bottom right (540, 960) gives (1080, 0).
TEST(SdlEventTranslatorTest, MousePositionsAreDrawablePixelsFromTheBottomLeft) {
    SdlEventTranslator translator;
    // A high-density window: 540x960 points, 1080x1920 pixels.
    translator.SetWindowGeometry(540, 960, 1080, 1920);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2.0f;
    SDL_Event flipped = wheel;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    // Only the horizontal amount is set, so both vertical values are zero and no line is expected.
    SDL_Event sideways{};
    sideways.type = SDL_MOUSEWHEEL;
    sideways.wheel.x = 3;
    // Eleven events go in and seven lines come out: the side button, the two touch copies and the
    // sideways scroll leave no trace. The b numbers are the values of PointerButton, 0 for left, 1
    // for right and 2 for middle.
    const std::vector<std::string> expected = {
        "move mouse 20,1880",
        "down mouse b0 20,1880",
        "down mouse b1 0,1920",
        "down mouse b2 1080,0",
        "up mouse b1 540,960",
        "wheel 2",
        "wheel -2",
    };
    EXPECT_EQ(Translated(translator,
                         {MouseMotion(10, 20), MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
                          MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 0),
                          MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 540, 960),
                          // Side buttons have no engine button.
                          MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 5),
                          MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 270, 480),
                          // SDL's copies of touches as mouse events: the fingers report themselves.
                          MouseMotion(1, 1, SDL_TOUCH_MOUSEID),
                          MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID), wheel,
                          flipped, sideways}),
              expected);
}

// SDL's finger ids can be large and arbitrary, while the engine's are slots counted from 0 in
// order of landing: 9001 becomes 0 and 42 becomes 1.
TEST(SdlEventTranslatorTest, FingersBecomeTouchesWithSmallIdsReusedAfterLifting) {
    SdlEventTranslator translator;
    // Points and pixels are equal here, so only the fractions and the vertical flip shape the
    // numbers.
    translator.SetWindowGeometry(100, 200, 100, 200);
    const auto lines =
        Translated(translator, {Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 42, 0, 0),
                                Finger(SDL_FINGERMOTION, 42, 1, 1),
                                // Motion and lifting of a finger never seen landing are dropped.
                                Finger(SDL_FINGERMOTION, 7, 0, 0), Finger(SDL_FINGERUP, 7, 0, 0)});
    // The first finger lands at (0.5 * 100, 0.75 * 200) = (50, 150). The second goes from the top
    // left, (0, 200), to the bottom right, (100, 0).
    EXPECT_EQ(lines, (std::vector<std::string>{"down touch0 b0 50,150", "down touch1 b0 0,200",
                                               "move touch1 100,0"}));
    // Finger 42 still holds slot 1 when 9001 lifts, so finger 5 takes the freed slot 0, not a new
    // slot 2.
    EXPECT_EQ(
        Translated(translator, {Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 5, 0, 0)}),
        (std::vector<std::string>{"up touch0 b0 50,100", "down touch0 b0 0,200"}));
}

// Seven events give five lines: the repeated Return press is dropped, and so is the volume key,
// which has no engine code.
TEST(SdlEventTranslatorTest, KeysAndTextReachTheQueueWithoutRepeats) {
    SdlEventTranslator translator;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Text outside ASCII, two bytes to each accented letter, must come through byte for byte.
    std::strcpy(text.text.text, "\xC3\xA9t\xC3\xA9");
    // A buffer filled to its end without a terminator is read only up to its end.
    SDL_Event full{};
    full.type = SDL_TEXTINPUT;
    std::memset(full.text.text, 'x', sizeof full.text.text);
    EXPECT_EQ(Translated(translator, {Key(SDL_KEYDOWN, SDLK_RETURN), Key(SDL_KEYDOWN, SDLK_RETURN, 1),
                                      Key(SDL_KEYUP, SDLK_RETURN), Key(SDL_KEYDOWN, SDLK_KP_ENTER),
                                      Key(SDL_KEYDOWN, SDLK_VOLUMEUP), text, full}),
              (std::vector<std::string>{"keydown Return", "keyup Return", "keydown Keypad Enter",
                                        "text \xC3\xA9t\xC3\xA9",
                                        "text " + std::string(sizeof full.text.text, 'x')}));
}

// The host's table and the script's key names must agree: a key named in a script is the key a player
// presses in the window.
TEST(SdlEventTranslatorTest, EveryEngineKeyHasAnSdlKeyOfTheSameName) {
    std::set<KeyCode> seen;
    std::vector<SDL_Keycode> candidates;
    // Keys that type a character use that character as their SDL code, so the values below 128
    // cover letters, digits, punctuation and Delete, which is 127.
    for (SDL_Keycode c = 0; c < 128; ++c) candidates.push_back(c);
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        // Keys without a character, such as arrows and function keys, have codes made from their
        // scancode, so every scancode is tried in that form.
        candidates.push_back(SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(scancode)));
    }
    for (const SDL_Keycode candidate : candidates) {
        const auto key = SdlEventTranslator::KeyFromSdl(candidate);
        // Most candidates are not engine keys; they are skipped, and the closing loop makes sure
        // none was skipped wrongly.
        if (!key) continue;
        seen.insert(*key);
        // The name SDL gives the key must lead back to the same engine code through the script's
        // table.
        EXPECT_EQ(SdlKeyName::Find(SDL_GetKeyName(candidate)), key) << SDL_GetKeyName(candidate);
    }
    // Every code between None and Count must have been reached by some candidate, so a key added
    // to the enum without a mapping fails here under its own name.
    for (int code = static_cast<int>(KeyCode::None) + 1; code < static_cast<int>(KeyCode::Count); ++code) {
        EXPECT_TRUE(seen.count(static_cast<KeyCode>(code))) << SdlKeyName::Name(static_cast<KeyCode>(code));
    }
}

}  // namespace
}  // namespace Engine
