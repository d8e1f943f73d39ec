#include "engine/Screen.h"

#include <optional>

#include "runtime/Exception.h"

namespace Engine {
namespace {

// The screen belongs to the main thread, as the frame does.
struct ScreenState {
    int width = 1080;
    int height = 1920;
    std::optional<Screen::Area> safeArea;
    int sleepTimeout = Screen::SystemSetting;
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw System::ArgumentException("The screen size must be positive.", width <= 0 ? "width" : "height");
    }
    State().width = width;
    State().height = height;
}

Screen::Area Screen::SafeArea() {
    const ScreenState& state = State();
    if (state.safeArea) return *state.safeArea;
    return Area{0, 0, static_cast<float>(state.width), static_cast<float>(state.height)};
}

void Screen::SetSafeArea(const Area& area) { State().safeArea = area; }
void Screen::ClearSafeArea() { State().safeArea.reset(); }

int Screen::SleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { State().sleepTimeout = timeout; }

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

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace Engine
