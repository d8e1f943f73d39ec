#include "engine/host/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Input.h"
#include "engine/RealClock.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/audio/AudioSystem.h"
#include "engine/host/UrlLauncher.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

constexpr int kMinimisedFrameRate = 10;

[[noreturn]] void Fail(const std::string& what) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw System::InvalidOperationException(what + ": " + (reason.empty() ? "unknown reason" : reason));
}

}  // namespace

WindowHost::WindowHost(const Options& options)
    : _ownClock(options.clock ? nullptr : std::make_unique<RealClock>()),
      _clock(options.clock ? *options.clock : static_cast<IClock&>(*_ownClock)),
      _host(_clock) {
    if (options.width <= 0 || options.height <= 0) {
        throw System::InvalidOperationException("The window size must be positive.");
    }
    // Touches arrive as fingers of their own; SDL's mouse copies of them are dropped by the translator,
    // and mouse clicks must not come back as made-up touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("cannot start the video subsystem");

    const std::string title = options.title.empty() ? Application::ProductName() : options.title;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (_window == nullptr) Fail("cannot open a window");

    const Uint32 vsyncFlag = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
    // No accelerated driver (a remote display, a dummy video driver): draw in software into the window.
    if (_renderer == nullptr) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | vsyncFlag);
    if (_renderer == nullptr) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
        Fail("cannot make a renderer for the window");
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_renderer, &info) == 0) {
        _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) _refreshRate = mode.refresh_rate;
    FollowDrawableSize();
    // Text input stays as SDL starts it on a desktop (on); an input field switches it while it edits.
    _host.AddInputSource([this] {
        FollowDrawableSize();
        ApplySleepTimeout();
        PumpEvents();
    });
    // Sound plays in the window; without a device the sources stay silent and tracked (one warning).
    AudioSystem::Open();
    _ui = std::make_unique<Engine::Renderer>(_renderer, _software);
    _host.SetRenderStep([this] { Render(); });
    // Links open in the desktop's browser while a shown window is up; a hidden one (tests) only records
    // them.
    if (!options.hidden) Application::SetUrlOpener([](const std::string& url) { UrlLauncher::Open(url); });
    // An immediate capture draws the current frame without showing it.
    ScreenCapture::SetFrameSource([this] {
        _ui->RenderFrame();
        return ReadPixels();
    });
}

WindowHost::~WindowHost() {
    // The frame's objects go first: their teardown may still draw or read the screen.
    if (_host.HasBooted()) _host.Shutdown();
    AudioSystem::Close();
    ScreenCapture::SetFrameSource(nullptr);
    Application::SetUrlOpener(nullptr);
    _ui.reset();
    SDL_EnableScreenSaver();
    if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
    if (_window != nullptr) SDL_DestroyWindow(_window);
    Screen::ClearSystemSize();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int WindowHost::PacedFrameRate(int targetFrameRate, bool vsync, bool minimised, int refreshRate) {
    const int refresh = refreshRate > 0 ? refreshRate : 60;
    int rate = targetFrameRate > 0 ? targetFrameRate : (vsync ? 2 * refresh : refresh);
    if (minimised) rate = std::min(rate, kMinimisedFrameRate);
    return rate;
}

void WindowHost::RunFrame() {
    if (_ownClock) {
        _ownClock->SetTargetFrameRate(
            PacedFrameRate(Application::TargetFrameRate(), _vsync, _translator.Minimised(), _refreshRate));
    }
    _host.RunFrame();
}

int WindowHost::Run(int frames) {
    int ran = 0;
    while (ran < frames && !_host.HasQuit()) {
        RunFrame();
        ++ran;
    }
    return ran;
}

int WindowHost::RunSeconds(double seconds) {
    int ran = 0;
    const double end = Time::UnscaledTime() + seconds;
    while (Time::UnscaledTime() < end && !_host.HasQuit()) {
        RunFrame();
        ++ran;
    }
    return ran;
}

void WindowHost::FollowDrawableSize() {
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    if (SDL_GetRendererOutputSize(_renderer, &drawableWidth, &drawableHeight) != 0) return;
    // A minimised window may report nothing: the screen keeps its last real size.
    if (drawableWidth <= 0 || drawableHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return;
    if (drawableWidth == _drawableWidth && drawableHeight == _drawableHeight && windowWidth == _windowWidth &&
        windowHeight == _windowHeight) {
        return;
    }
    _windowWidth = windowWidth;
    _windowHeight = windowHeight;
    _drawableWidth = drawableWidth;
    _drawableHeight = drawableHeight;
    _translator.SetWindowGeometry(windowWidth, windowHeight, drawableWidth, drawableHeight);
    // The root canvases read the screen's size, so they follow in this frame's layout.
    Screen::SetResolution(drawableWidth, drawableHeight);
    // The app's "device" is the drawable, as a phone's display is its screen: what fits panels to the
    // display must see the area the app fills, not the desktop around the window.
    Screen::SetSystemSize(drawableWidth, drawableHeight);
}

void WindowHost::ApplySleepTimeout() {
    const int timeout = Screen::SleepTimeout();
    if (_sleepTimeoutApplied && timeout == _appliedSleepTimeout) return;
    _sleepTimeoutApplied = true;
    _appliedSleepTimeout = timeout;
    // The desktop has one switch: its screen saver stays off while the game asks never to sleep.
    if (timeout == Screen::NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void WindowHost::PumpEvents() {
    _events.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // Shown, exposed, resized, restored: the window's surface may no longer hold the kept frame.
        if (event.type == SDL_WINDOWEVENT && _ui) _ui->RedrawAll();
        _translator.Translate(event, _events);
    }
    for (HostEvent& hostEvent : _events) {
        switch (hostEvent.kind) {
            case HostEvent::Kind::Input:
                Input::QueueEvent(std::move(hostEvent.input));
                break;
            case HostEvent::Kind::Focus:
                _host.SimulateFocus(hostEvent.value);
                break;
            case HostEvent::Kind::Pause:
                _host.SimulatePause(hostEvent.value);
                break;
            case HostEvent::Kind::Resize:
                FollowDrawableSize();
                break;
            case HostEvent::Kind::Quit:
                _host.RequestQuit();
                break;
        }
    }
}

void WindowHost::Render() {
    // Nothing is shown while minimised; a capture asked for then still gets its picture.
    if (_translator.Minimised() && !ScreenCapture::HasPending()) return;
    _ui->RenderFrame();
    // Read back once, straight into the copy the files are encoded from.
    if (ScreenCapture::HasPending()) ScreenCapture::Serve(_renderer);
    if (!_translator.Minimised()) SDL_RenderPresent(_renderer);
}

std::shared_ptr<Texture2D> WindowHost::ReadPixels() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return nullptr;
    std::vector<Color32> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // RGBA32 is the bytes R, G, B, A in memory whatever the machine's byte order: Color32's layout.
    static_assert(sizeof(Color32) == 4);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(),
                             width * static_cast<int>(sizeof(Color32))) != 0) {
        Console::Error(std::string("Cannot read the window's pixels: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads from the top row down; a texture holds rows from the bottom.
    std::vector<Color32> pixels(rows.size());
    for (int row = 0; row < height; ++row) {
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(row) * width, width,
                    pixels.begin() + static_cast<std::ptrdiff_t>(height - 1 - row) * width);
    }
    auto picture = std::make_shared<Texture2D>(width, height);
    picture->SetPixels32(pixels);
    return picture;
}

}  // namespace Engine
