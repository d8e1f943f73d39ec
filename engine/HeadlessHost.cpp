#include "engine/HeadlessHost.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/World.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/tween/TweenManager.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

std::atomic<bool> g_signalled{false};

extern "C" void OnQuitSignal(int) { g_signalled.store(true); }

const char* StageName(LoadStage stage) {
    switch (stage) {
        case LoadStage::BeforeSplashScreen:
            return "BeforeSplashScreen";
        case LoadStage::BeforeFirstSceneLoad:
            return "BeforeFirstSceneLoad";
        case LoadStage::AfterFirstSceneLoad:
            return "AfterFirstSceneLoad";
    }
    return "";
}

// glibc keeps freed heap pages inside the heap; many small pictures freed at once leave holes that
// only malloc_trim gives back, and the next large block would otherwise come on top of them.
void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

HeadlessHost::HeadlessHost(IClock& clock) : _clock(clock) {
    _clock.Attach([this] { RunFrame(); });
    // HTTP advances with the notices, before Update.
    _frameHooks.push_back(&WebRequest::AdvanceAll);
}

HeadlessHost::~HeadlessHost() {
    _clock.Attach(nullptr);
    if (_booted && !_quit) Shutdown();
}

void HeadlessHost::AddEntryPoint(LoadStage stage, std::string name, std::function<void()> entryPoint) {
    _stages[static_cast<int>(stage)].push_back(EntryPoint{std::move(name), std::move(entryPoint)});
}

void HeadlessHost::AddFrameHook(std::function<void()> hook) {
    if (hook) _frameHooks.push_back(std::move(hook));
}

void HeadlessHost::AddInputSource(std::function<void()> source) {
    if (source) _inputSources.push_back(std::move(source));
}

void HeadlessHost::SetDebugBuild(bool isDebugBuild) { Application::SetIsDebugBuild(isDebugBuild); }

void HeadlessHost::InstallSignalHandlers() {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

void HeadlessHost::Trace(const std::string& line) const {
    if (_trace) _trace(line);
}

void HeadlessHost::RunStage(LoadStage stage) {
    Trace(std::string("stage ") + StageName(stage));
    // Copied: an entry point may register more (they run next boot, not now).
    std::vector<EntryPoint> entries = _stages[static_cast<int>(stage)];
    if (_reversed) std::reverse(entries.begin(), entries.end());
    for (const EntryPoint& entry : entries) {
        Trace("  entry point " + entry.name);
        if (entry.run) World::SafeCall(entry.run);
    }
}

void HeadlessHost::Boot() {
    if (_booted) throw System::InvalidOperationException("The host has already booted.");
    if (SceneManager::SceneCountInBuildSettings() == 0) {
        throw System::InvalidOperationException("No scene is registered; the host needs a first scene.");
    }
    _booted = true;
    Input::Reset();
    // The shared generator starts from the clock, as on the device.
    Random::Seed(static_cast<std::int32_t>(System::Clock::UtcNowTicks() / 10000));
    RunStage(LoadStage::BeforeSplashScreen);
    SceneManager::ActivateUnloaded(0);
    RunStage(LoadStage::BeforeFirstSceneLoad);
    Trace("scene load " + SceneManager::GetActiveScene().Name());
    SceneManager::BuildActive();
    RunStage(LoadStage::AfterFirstSceneLoad);
}

bool HeadlessHost::QuitPending() const {
    return _quitRequested || g_signalled.load() || Application::QuitRequested();
}

void HeadlessHost::RunFrame() {
    if (_quit) return;
    Time::BeginFrame(_clock.NextFrameDelta());
    World::BeginFrame();
    for (std::size_t i = 0; i < _inputSources.size(); ++i) World::SafeCall(_inputSources[i]);
    // Input first, so handlers and Update of this frame see what was pressed in it; going to the
    // background and back arrive as the app's focus and pause notices, in the phone's order.
    Input::BeginFrame([this](InputEventType type) {
        if (type == InputEventType::Background) {
            SimulateFocus(false);
            SimulatePause(true);
        } else if (type == InputEventType::Foreground) {
            SimulatePause(false);
            SimulateFocus(true);
        }
    });
    // UI events see this frame's input (a press is already down in the enter it causes).
    if (EventSystem* events = EventSystem::Current()) World::SafeCall([events] { events->Process(); });
    _deliver.clear();
    _deliver.swap(_notices);
    for (const auto& [kind, value] : _deliver) {
        if (kind == Notice::Pause) {
            World::DeliverPause(value);
        } else {
            World::DeliverFocus(value);
        }
    }
    for (std::size_t i = 0; i < _frameHooks.size(); ++i) World::SafeCall(_frameHooks[i]);
    World::RunStart();
    World::RunUpdate();
    RoutineScheduler::Instance().Tick();
    TweenManager::Step();
    World::RunLateUpdate();
    World::RunLayout();
    if (_renderStep) {
        World::SafeCall(_renderStep);
    } else {
        RenderForCaptures();
    }
    World::EndFrame();
    SceneManager::PerformPendingLoad();
    ++_framesRun;
    if (QuitPending()) Shutdown();
}

void HeadlessHost::RenderForCaptures() {
    if (!ScreenCapture::HasPending()) return;
    // A screenshot still being written holds a screenful of pixels, and this frame's picture could only be
    // handed over once it is written: waiting before drawing keeps the drawing's buffers and two pictures
    // from being held at once.
    ScreenCapture::AwaitWrites();
    try {
        if (!_surface) {
            _surface = std::make_unique<HeadlessSurface>(Screen::Width(), Screen::Height());
        } else {
            _surface->Resize(Screen::Width(), Screen::Height());
        }
        // Frames drawn only for captures are too far apart for cached resampled sprites to pay: the cache
        // keeps one screenful, which still holds any one sprite the screen shows whole.
        _surface->Renderer().SetResampleCacheCapacity(static_cast<std::size_t>(_surface->Width()) *
                                                      static_cast<std::size_t>(_surface->Height()) * 4);
        _surface->Draw();
        // The resampled sprites are not kept for the next capture frame: the screenful they hold goes
        // before the picture is read, so the two are never held at once. The next frame resamples only
        // what its changed areas show.
        _surface->Renderer().SetResampleCacheCapacity(0);
        ReleaseFreedMemory();
        ScreenCapture::Serve(_surface->SdlRenderer());
    } catch (...) {
        // Without a picture the requests can never be served; they are dropped rather than retried.
        ScreenCapture::Discard();
        Console::Error("A screen capture failed: " + System::ExceptionText(std::current_exception()));
    }
}

int HeadlessHost::Run(int frames) {
    int ran = 0;
    while (ran < frames && !_quit) {
        RunFrame();
        ++ran;
    }
    return ran;
}

int HeadlessHost::RunSeconds(double seconds) {
    int ran = 0;
    const double end = Time::UnscaledTime() + seconds;
    while (Time::UnscaledTime() < end && !_quit) {
        RunFrame();
        ++ran;
    }
    return ran;
}

void HeadlessHost::Shutdown() {
    if (_quit) return;
    _quit = true;
    World::SendQuit();
    World::DestroyAll();
    RoutineScheduler::Instance().Clear();
    TweenManager::Clear();
    WebRequest::AbortAll();
    PlayerPrefs::Close();
    // Screenshots still being written on the capture's worker are on disk before the program goes on.
    ScreenCapture::AwaitWrites();
}

}  // namespace Engine
