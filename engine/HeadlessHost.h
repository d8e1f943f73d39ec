// Runs the engine without a window: boots through the load stages and the first scene, then runs frames
// in the engine's fixed order on a real or manual clock, and shuts down on a quit request or a signal.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/IClock.h"

namespace Engine {

class HeadlessSurface;

enum class LoadStage { BeforeSplashScreen, BeforeFirstSceneLoad, AfterFirstSceneLoad };

class HeadlessHost {
public:
    // The clock must outlive the host. Boot needs at least one registered scene (build index 0).
    explicit HeadlessHost(IClock& clock);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Entry points run in registration order within their stage, or reversed when asked; one that throws
    // is written to the console's error channel and the next runs.
    void AddEntryPoint(LoadStage stage, std::string name, std::function<void()> entryPoint);
    void SetReverseStageOrder(bool reversed) { _reversed = reversed; }
    // Called every frame before Update, in registration order (HTTP advance).
    void AddFrameHook(std::function<void()> hook);
    // Called every frame after the clock and before the input queue is drained, in registration order:
    // a window's events and a script's lines land in the frame they arrive in.
    void AddInputSource(std::function<void()> source);
    // Replaces the frame's rendering step (a window host draws every frame and serves the captures
    // itself); an empty function restores the headless step, which draws a frame into an in-memory
    // surface of the screen's size only when a screen capture waits for it.
    void SetRenderStep(std::function<void()> step) { _renderStep = std::move(step); }
    // Receives a line per stage, entry point and scene load (the --trace output).
    void SetTrace(std::function<void(const std::string&)> trace) { _trace = std::move(trace); }

    // Before splash; the first scene active but not loaded; before first load; the first scene built and
    // woken, SceneLoaded; after first load. InvalidOperationException without a scene or when booted.
    void Boot();
    // One frame: clock; queued notices and frame hooks; first-frame notices and Start; Update; routines;
    // tweens; LateUpdate; layout; rendering; end-of-frame destruction; a requested scene load. A pending
    // quit is performed after it.
    void RunFrame();
    // Runs until `frames` frames ran or a quit; returns the frames run.
    int Run(int frames);
    // Runs until `seconds` of frame time passed or a quit.
    int RunSeconds(double seconds);

    // After the current frame: OnApplicationQuit to every behaviour, then every object destroyed.
    void RequestQuit() { _quitRequested = true; }
    bool HasQuit() const { return _quit; }
    bool HasBooted() const { return _booted; }
    // OnApplicationQuit, destroy everything, clear the routines, wait for the screenshots still being
    // written. Called by the destructor when needed.
    void Shutdown();

    // Test surface: notices delivered at the next frame, in the order queued.
    void SimulatePause(bool paused) { _notices.push_back({Notice::Pause, paused}); }
    void SimulateFocus(bool focused) { _notices.push_back({Notice::Focus, focused}); }
    void SetDebugBuild(bool isDebugBuild);

    // SIGINT and SIGTERM request a quit of every running host.
    static void InstallSignalHandlers();

private:
    struct EntryPoint {
        std::string name;
        std::function<void()> run;
    };
    enum class Notice { Pause, Focus };

    void RunStage(LoadStage stage);
    void Trace(const std::string& line) const;
    bool QuitPending() const;
    void RenderForCaptures();

    IClock& _clock;
    std::vector<EntryPoint> _stages[3];
    std::vector<std::function<void()>> _frameHooks;
    std::vector<std::function<void()>> _inputSources;
    std::vector<std::pair<Notice, bool>> _notices;
    std::vector<std::pair<Notice, bool>> _deliver;
    std::function<void(const std::string&)> _trace;
    std::function<void()> _renderStep;
    // Made at the first capture, so runs that never capture never draw.
    std::unique_ptr<HeadlessSurface> _surface;
    bool _reversed = false;
    bool _booted = false;
    bool _quitRequested = false;
    bool _quit = false;
    int _framesRun = 0;
};

}  // namespace Engine
