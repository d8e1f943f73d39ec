/*
 * Holds the screen's settings in one shared state object: the screen size, an optional display
 * size, a safe area given as a fixed area or as insets, the sleep timeout and the allowed
 * rotations. Setters that refuse a value check it before writing, so a failed call changes
 * nothing. What was not set explicitly is derived when asked for, which lets it follow later size
 * changes. Nothing is locked, so the calls belong on one thread.
 */
#include "engine/Screen.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "runtime/Exception.h"

namespace Engine {
namespace {

// The screen belongs to the main thread, as the frame does.
struct ScreenState {
    int width = 1080;
    int height = 1920;
    // While empty, SystemWidth() and SystemHeight() report the screen's current size.
    std::optional<std::pair<int, int>> systemSize;
    // At most one of safeArea and safeAreaInsets is set: each setter clears the other, so the
    // later call wins.
    std::optional<Screen::Area> safeArea;
    std::optional<Screen::Insets> safeAreaInsets;
    int sleepTimeout = Screen::SystemSetting;
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
};

ScreenState& State() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialization.
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        // If both are out of range, the exception names the width.
        throw System::ArgumentException("The screen size must be positive.", width <= 0 ? "width" : "height");
    }
    State().width = width;
    State().height = height;
}

int Screen::SystemWidth() {
    const ScreenState& state = State();
    return state.systemSize ? state.systemSize->first : state.width;
}

int Screen::SystemHeight() {
    const ScreenState& state = State();
    return state.systemSize ? state.systemSize->second : state.height;
}

void Screen::SetSystemSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw System::ArgumentException("The display size must be positive.",
                                        width <= 0 ? "width" : "height");
    }
    State().systemSize = std::pair{width, height};
}

void Screen::ClearSystemSize() { State().systemSize.reset(); }

Screen::Area Screen::SafeArea() {
    const ScreenState& state = State();
    // A fixed area is returned as it was set, without being fitted to the current screen size.
    if (state.safeArea) return *state.safeArea;
    if (state.safeAreaInsets) {
        // Insets are checked non-negative when set, but the screen may shrink under them later.
        const Insets& insets = *state.safeAreaInsets;
        // Keeps the origin on the screen: on 100 by 200, insets of 500 left and 900 bottom give
        // the origin 100, 200.
        const int left = std::min(insets.left, state.width);
        const int bottom = std::min(insets.bottom, state.height);
        // The leading 0LL makes the subtraction run in long long, as two large insets could
        // overflow an int. A width of 1080 with insets 10 and 20 gives 1050; a width of 100 with
        // 80 and 80 would give -60 and becomes 0.
        const long long width = std::max(0LL, 0LL + state.width - insets.left - insets.right);
        const long long height = std::max(0LL, 0LL + state.height - insets.top - insets.bottom);
        return Area{static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(width),
                    static_cast<float>(height)};
    }
    return Area{0, 0, static_cast<float>(state.width), static_cast<float>(state.height)};
}

void Screen::SetSafeArea(const Area& area) {
    State().safeArea = area;
    State().safeAreaInsets.reset();
}

void Screen::SetSafeAreaInsets(const Insets& insets) {
    if (insets.left < 0 || insets.top < 0 || insets.right < 0 || insets.bottom < 0) {
        throw System::ArgumentException("Safe area insets cannot be negative.", "insets");
    }
    State().safeAreaInsets = insets;
    State().safeArea.reset();
}

void Screen::ClearSafeArea() {
    State().safeArea.reset();
    State().safeAreaInsets.reset();
}

int Screen::SleepTimeout() { return State().sleepTimeout; }
// Seconds share this int with NeverSleep (-1) and SystemSetting (-2), so readers must test for
// those two before treating it as a duration.
void Screen::SetSleepTimeout(int timeout) { State().sleepTimeout = timeout; }

// The four rotation flags are independent; setting one leaves the others alone.
bool Screen::AutorotateToPortrait() { return State().autorotateToPortrait; }
void Screen::SetAutorotateToPortrait(bool allowed) { State().autorotateToPortrait = allowed; }
bool Screen::AutorotateToPortraitUpsideDown() { return State().autorotateToPortraitUpsideDown; }
void Screen::SetAutorotateToPortraitUpsideDown(bool allowed) {
    State().autorotateToPortraitUpsideDown = allowed;
}
bool Screen::AutorotateToLandscapeLeft() { return State().autorotateToLandscapeLeft; }
void Screen::SetAutorotateToLandscapeLeft(bool allowed) { State().autorotateToLandscapeLeft = allowed; }
bool Screen::AutorotateToLandscapeRight() { return State().autorotateToLandscapeRight; }
void Screen::SetAutorotateToLandscapeRight(bool allowed) { State().autorotateToLandscapeRight = allowed; }

// A fresh ScreenState brings back the member initializers, so a new field is reset too as long as
// it has one.
void Screen::Reset() { State() = ScreenState{}; }

}  // namespace Engine
