// The desktop window: an SDL2 window and renderer around the headless host's frame. Each frame it reads
// the window's events into the input queue and the application's notices, keeps the screen size equal to
// the window's drawable pixels, then renders and presents; everything else in the frame is the headless
// host's, on a real clock paced to the target frame rate or by the display's vertical sync. Screen
// captures are read back from the window's own frame. Drawn in software, the window keeps its frame and
// each frame redraws only what changed (everything after any window notice, which may have lost it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/HeadlessHost.h"
#include "engine/IClock.h"
#include "engine/host/SdlEventTranslator.h"

struct SDL_Window;
struct SDL_Renderer;

namespace Engine {

class RealClock;
class Renderer;
class Texture2D;

class WindowHost {
public:
    struct Options {
        // The window's size in the desktop's units; on a high-density display the drawable, and so the
        // screen, has more pixels.
        int width = 540;
        int height = 960;
        // The product name when empty.
        std::string title;
        bool vsync = true;
        // Tests open a window that is never shown.
        bool hidden = false;
        // The frame clock; null for the window's own real clock. Must outlive the host.
        IClock* clock = nullptr;
    };

    // InvalidOperationException with SDL's reason when no window or renderer can be made, or for a size
    // that is not positive.
    explicit WindowHost(const Options& options);
    WindowHost() : WindowHost(Options{}) {}
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // The frame and its entry points, scenes and hooks (register before Boot).
    HeadlessHost& Host() { return _host; }
    void Boot() { _host.Boot(); }
    // One frame: the clock's pacing follows Application::TargetFrameRate first.
    void RunFrame();
    int Run(int frames);
    int RunSeconds(double seconds);
    bool HasQuit() const { return _host.HasQuit(); }

    SDL_Window* Window() const { return _window; }
    SDL_Renderer* Renderer() const { return _renderer; }
    bool VsyncActive() const { return _vsync; }
    // The UI's renderer, for what it says about the frames it drew.
    const Engine::Renderer& UiRenderer() const { return *_ui; }

    // The frames a second the real clock holds to for a target frame rate (-1 or 0: unset) on a display
    // refreshing `refreshRate` times a second (0: unknown, taken as 60): the target when set; unset, the
    // refresh rate without vsync, and twice it with vsync, which then paces: the cap only stops a driver
    // whose vsync does not wait from spinning. Minimised, at most 10, since nothing is shown.
    static int PacedFrameRate(int targetFrameRate, bool vsync, bool minimised, int refreshRate);

private:
    void PumpEvents();
    void FollowDrawableSize();
    void ApplySleepTimeout();
    void Render();
    // The window's last drawn picture, read back before presenting.
    std::shared_ptr<Texture2D> ReadPixels();

    std::unique_ptr<RealClock> _ownClock;
    IClock& _clock;
    HeadlessHost _host;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<Engine::Renderer> _ui;
    bool _vsync = false;
    // SDL's software renderer draws into the window's own surface, which holds the last frame.
    bool _software = false;
    int _refreshRate = 0;
    SdlEventTranslator _translator;
    std::vector<HostEvent> _events;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    int _windowWidth = 0;
    int _windowHeight = 0;
    int _appliedSleepTimeout = 0;
    bool _sleepTimeoutApplied = false;
};

}  // namespace Engine
