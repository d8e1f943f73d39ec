/*
 * Turns queued input events into one frame's readable state, held in a single static that the
 * getters read. BeginFrame strips the previous frame's edges, then drains the queue through Apply,
 * which routes each event to the mouse, touch or key handler or applies it directly. A handler
 * that returns false leaves the event unapplied, and BeginFrame puts it at the front of the next
 * frame's queue. Each handler checks its blocked mark first, so later events of that pointer or
 * key stay behind the deferred one.
 */
#include "engine/Input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "runtime/Exception.h"

namespace Engine {
namespace {

// Bits of one key's entry: a press stores held and pressed (3), the next frame masks that to held
// (1), a release stores 4, and the frame after masks it to 0.
constexpr std::uint8_t kKeyHeld = 1;
constexpr std::uint8_t kKeyPressed = 2;
constexpr std::uint8_t kKeyReleased = 4;
constexpr std::size_t kMouseButtons = 3;
constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Count);

struct Button {
    bool held = false;
    bool pressed = false;
    bool released = false;
    // Pressed or released this frame: a further change waits.
    bool changed = false;
};

struct State {
    bool multiTouchEnabled = true;
    std::vector<InputEvent> queue;
    // Kept between frames for their capacity.
    std::vector<InputEvent> draining;
    // Collects the deferred events during a drain and is swapped into the queue at its end, so it
    // is empty between frames.
    std::vector<InputEvent> waiting;
    std::array<Button, kMouseButtons> mouse{};
    std::vector<Touch> touches;
    // The finger that counts as button 0, or -1.
    int primaryFinger = -1;
    bool primaryPressed = false;
    bool primaryReleased = false;
    Vector2 pointerPosition;
    float wheel = 0.0f;
    std::string inputString;
    std::array<std::uint8_t, kKeyCount> keys{};
    std::array<bool, kKeyCount> keyChanged{};

    // Pointers and keys that had an event deferred in the current drain: their later events wait too, so
    // that each keeps its order.
    bool mouseBlocked = false;
    std::vector<int> blockedFingers;
    std::array<bool, kKeyCount> blockedKeys{};
};

State& S() {
    static State state;
    return state;
}

bool IsLive(const Touch& touch) {
    return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
}

bool IsButton(int button) { return button >= 0 && static_cast<std::size_t>(button) < kMouseButtons; }

bool HasKeyFlag(KeyCode key, std::uint8_t flag) {
    const auto index = static_cast<std::size_t>(key);
    return index < kKeyCount && (S().keys[index] & flag) != 0;
}

// An ended touch stays listed until the next BeginFrame, so the id alone is not enough to match.
// The pointer is into the vector and does not survive a push_back.
Touch* FindLiveTouch(int fingerId) {
    for (Touch& touch : S().touches) {
        if (touch.fingerId == fingerId && IsLive(touch)) return &touch;
    }
    return nullptr;
}

// Each Apply returns false when the event has to wait for the next frame.
bool ApplyMouse(const InputEvent& event) {
    State& s = S();
    // One mark covers the whole mouse: once a button change is deferred, moves and the other
    // buttons wait too, because they share the pointer position.
    if (s.mouseBlocked) return false;
    const auto index = static_cast<std::size_t>(event.button);
    if (event.type != InputEventType::PointerMove) {
        // An event for an unknown button is consumed without moving the pointer.
        if (index >= kMouseButtons) return true;
        Button& button = s.mouse[index];
        const bool pressing = event.type == InputEventType::PointerDown;
        // A press of a held button or a release of a free one changes nothing.
        if (button.held != pressing) {
            if (button.changed) {
                s.mouseBlocked = true;
                return false;
            }
            button.held = pressing;
            button.pressed = pressing;
            button.released = !pressing;
            button.changed = true;
        }
    }
    // Redundant presses and releases also get here, so their position still counts.
    s.pointerPosition = event.position;
    return true;
}

bool ApplyTouch(const InputEvent& event) {
    State& s = S();
    auto& blocked = s.blockedFingers;
    if (std::find(blocked.begin(), blocked.end(), event.fingerId) != blocked.end()) return false;
    Touch* touch = FindLiveTouch(event.fingerId);

    if (event.type == InputEventType::PointerDown) {
        // A second landing of a finger that is already down is dropped whole, position included.
        if (touch) return true;
        // The finger has no live touch at this point, so a match can only be one that ended this
        // frame. Deferring the new landing keeps the list to one entry per finger.
        const bool endedThisFrame = std::any_of(s.touches.begin(), s.touches.end(), [&](const Touch& other) {
            return other.fingerId == event.fingerId;
        });
        if (endedThisFrame) {
            blocked.push_back(event.fingerId);
            return false;
        }
        const bool alone = std::none_of(s.touches.begin(), s.touches.end(), IsLive);
        // The landing is consumed, not deferred. The finger's later moves and lift then find no
        // live touch and are dropped below.
        if (!alone && !s.multiTouchEnabled) return true;
        // It would become button 0 in the frame button 0 was released: it lands next frame instead.
        if (alone && s.primaryReleased) {
            blocked.push_back(event.fingerId);
            return false;
        }
        s.touches.push_back({event.fingerId, event.position, Vector2::Zero(), TouchPhase::Began});
        if (alone && s.primaryFinger < 0) {
            s.primaryFinger = event.fingerId;
            s.primaryPressed = true;
            s.pointerPosition = event.position;
        }
        return true;
    }

    if (!touch) return true;
    // Lifting now would overwrite Began before game code saw it. A touch that began in an earlier
    // frame ends at once, even if it also moved in this one.
    if (event.type == InputEventType::PointerUp && touch->phase == TouchPhase::Began) {
        blocked.push_back(event.fingerId);
        return false;
    }
    // Taken before the lift clears primaryFinger, so that the lift's position still reaches the
    // pointer.
    const bool isPrimary = touch->fingerId == s.primaryFinger;
    // Must run before the position is overwritten. Moves add up within a frame: from x 5 to 8 to 6
    // gives 3 - 2 = 1.
    touch->deltaPosition += event.position - touch->position;
    touch->position = event.position;
    if (event.type == InputEventType::PointerUp) {
        touch->phase = TouchPhase::Ended;
        if (isPrimary) {
            s.primaryFinger = -1;
            s.primaryReleased = true;
        }
    } else if (touch->phase == TouchPhase::Stationary) {
        // Only a Stationary touch turns Moved; one that began this frame stays Began although its
        // delta grows.
        touch->phase = TouchPhase::Moved;
    }
    if (isPrimary) s.pointerPosition = event.position;
    return true;
}

bool ApplyKey(const InputEvent& event) {
    State& s = S();
    const auto index = static_cast<std::size_t>(event.key);
    if (index >= kKeyCount || event.key == KeyCode::None) return true;
    // Has to come before the repeat test. With down, up, down in one frame, the up is deferred
    // while the key still reads as held, so the second down would pass for a repeat and be lost.
    if (s.blockedKeys[index]) return false;
    std::uint8_t& flags = s.keys[index];
    const bool pressing = event.type == InputEventType::KeyDown;
    // A key repeat, or a release of a key that is not down.
    if (((flags & kKeyHeld) != 0) == pressing) return true;
    if (s.keyChanged[index]) {
        s.blockedKeys[index] = true;
        return false;
    }
    s.keyChanged[index] = true;
    // Assigned rather than merged, so a release also drops the held bit.
    flags = pressing ? static_cast<std::uint8_t>(kKeyHeld | kKeyPressed) : kKeyReleased;
    return true;
}

// Text, wheel and lifecycle events always return true, so they never wait, even behind a deferred
// key.
bool Apply(const InputEvent& event, const std::function<void(InputEventType)>& lifecycle) {
    State& s = S();
    switch (event.type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerMove:
        case InputEventType::PointerUp:
            return event.pointer == PointerKind::Mouse ? ApplyMouse(event) : ApplyTouch(event);
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            return ApplyKey(event);
        case InputEventType::Text:
            s.inputString += event.text;
            return true;
        case InputEventType::Wheel:
            s.wheel += event.wheel;
            return true;
        case InputEventType::Background:
        case InputEventType::Foreground:
            if (lifecycle) lifecycle(event.type);
            return true;
    }
    return true;
}

}  // namespace

bool Input::MultiTouchEnabled() { return S().multiTouchEnabled; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouchEnabled = enabled; }

bool Input::GetMouseButtonDown(int button) {
    if (!IsButton(button)) return false;
    return S().mouse[static_cast<std::size_t>(button)].pressed || (button == 0 && S().primaryPressed);
}

bool Input::GetMouseButtonUp(int button) {
    if (!IsButton(button)) return false;
    return S().mouse[static_cast<std::size_t>(button)].released || (button == 0 && S().primaryReleased);
}

bool Input::GetMouseButton(int button) {
    if (!IsButton(button)) return false;
    return S().mouse[static_cast<std::size_t>(button)].held || (button == 0 && S().primaryFinger >= 0);
}

Vector3 Input::MousePosition() { return {S().pointerPosition.x, S().pointerPosition.y, 0.0f}; }
Vector2 Input::MouseScrollDelta() { return {0.0f, S().wheel}; }

// The reference is to the live list, which the next BeginFrame changes; copy it to keep a frame's
// touches.
const std::vector<Touch>& Input::Touches() { return S().touches; }
int Input::TouchCount() { return static_cast<int>(S().touches.size()); }

const Touch& Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount()) {
        throw System::ArgumentOutOfRangeException("index", "Index was outside the bounds of the touches.");
    }
    return S().touches[static_cast<std::size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) { return HasKeyFlag(key, kKeyPressed); }
bool Input::GetKeyUp(KeyCode key) { return HasKeyFlag(key, kKeyReleased); }
bool Input::GetKey(KeyCode key) { return HasKeyFlag(key, kKeyHeld); }

bool Input::AnyKey() {
    const auto& keys = S().keys;
    return std::any_of(keys.begin(), keys.end(), [](std::uint8_t flags) { return (flags & kKeyHeld) != 0; });
}

const std::string& Input::InputString() { return S().inputString; }

void Input::QueueEvent(InputEvent event) { S().queue.push_back(std::move(event)); }
std::size_t Input::PendingEventCount() { return S().queue.size(); }

void Input::BeginFrame(const std::function<void(InputEventType)>& lifecycle) {
    State& s = S();
    for (Button& button : s.mouse) button.pressed = button.released = button.changed = false;
    s.primaryPressed = s.primaryReleased = false;
    // Ended touches must go before the loop below, which sets every remaining one to Stationary
    // and would bring them back to life.
    std::erase_if(s.touches, [](const Touch& touch) { return !IsLive(touch); });
    for (Touch& touch : s.touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vector2::Zero();
    }
    for (std::uint8_t& flags : s.keys) flags &= kKeyHeld;
    s.keyChanged.fill(false);
    s.wheel = 0.0f;
    s.inputString.clear();
    s.mouseBlocked = false;
    s.blockedFingers.clear();
    s.blockedKeys.fill(false);

    // Draining a separate vector lets a lifecycle handler call QueueEvent without disturbing the
    // loop; what it queues is not applied until the next frame.
    std::swap(s.queue, s.draining);
    for (const InputEvent& event : s.draining) {
        if (!Apply(event, lifecycle)) s.waiting.push_back(event);
    }
    s.draining.clear();
    // A lifecycle handler may have queued events of its own: they go after the ones that wait.
    s.waiting.insert(s.waiting.end(), std::make_move_iterator(s.queue.begin()),
                     std::make_move_iterator(s.queue.end()));
    s.queue.clear();
    std::swap(s.queue, s.waiting);
}

// The blocked marks need no reset here, because BeginFrame clears them before it applies an event.
void Input::Reset() {
    State& s = S();
    s.multiTouchEnabled = true;
    s.queue.clear();
    s.draining.clear();
    s.waiting.clear();
    s.mouse = {};
    s.touches.clear();
    s.primaryFinger = -1;
    s.primaryPressed = s.primaryReleased = false;
    s.pointerPosition = Vector2::Zero();
    s.wheel = 0.0f;
    s.inputString.clear();
    s.keys.fill(0);
    s.keyChanged.fill(false);
}

}  // namespace Engine
