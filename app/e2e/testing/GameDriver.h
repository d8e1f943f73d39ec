// Plays the game from code, as a player's fingers would: a test routine that taps objects by their path,
// drags through board cells, waits for screens and takes screenshots, stepped once per frame by the
// engine's routine scheduler inside a RunApp run. Input goes through the engine's input queue, as an
// input script's lines do, and every frame first waits for the HTTP transfers the one before sent, so a
// loopback answer lands in the next frame however slow the machine (the manual clock never races it).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/host/ScenePath.h"
#include "engine/host/TransferWait.h"
#include "engine/input/InputEvent.h"
#include "engine/render/ScreenCapture.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineOf.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/WaitFrame.h"
#include "engine/routine/WaitUntil.h"
#include "game/popups/Popup.h"
#include "game/popups/PopupController.h"

namespace App::Testing {

class GameDriver {
public:
    using Body = std::function<Engine::Routine(GameDriver&)>;

    // Registers with `host` (before it boots): the transfer wait as an input source, and `body` to start
    // in the first frame. Screenshots go to `shots`.
    GameDriver(Engine::HeadlessHost& host, std::filesystem::path shots, Body body)
        : _host(host), _shots(std::move(shots)), _body(std::move(body)) {
        std::filesystem::create_directories(_shots);
        _host.AddInputSource([this] { _transfers.AwaitSent(); });
        _host.AddFrameHook([this] {
            if (_started) return;
            _started = true;
            Engine::RoutineScheduler::Instance().Start(Run(), this);
        });
    }
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    bool Finished() const { return _finished; }
    const std::vector<std::filesystem::path>& Shots() const { return _written; }

    // Seconds of the run's (manual) clock.
    static double Now() { return Engine::Time::RealtimeSinceStartup(); }

    // Waits `seconds` of the run's clock.
    static Engine::Routine Wait(double seconds) {
        const double until = Now() + seconds;
        while (Now() + 1e-9 < until) co_await Engine::WaitFrame();
    }

    // Waits until `done` holds, at most `seconds` of the run's clock; false (with a test failure naming
    // `what`) when it never did.
    static Engine::RoutineOf<bool> Until(std::function<bool()> done, double seconds, std::string what) {
        const double until = Now() + seconds;
        while (!done()) {
            if (Now() > until) {
                ADD_FAILURE() << "waited " << seconds << " s for " << what;
                co_return false;
            }
            co_await Engine::WaitFrame();
        }
        co_return true;
    }

    template <class T>
    static bool TopIs() {
        const Engine::Ref<PopupController> controller = PopupController::Instance();
        const Engine::Ref<Popup> top = controller ? controller->Top() : Engine::Ref<Popup>();
        return top && dynamic_cast<T*>(top.Get()) != nullptr;
    }

    // Waits until a popup of type T is on top and its slide has ended (the stack's slides take 0.5 s).
    template <class T>
    static Engine::RoutineOf<bool> UntilTop(std::string what, double seconds = 10.0) {
        if (!co_await Until([] { return TopIs<T>(); }, seconds, what + " on top")) co_return false;
        co_await Wait(0.6);
        co_return TopIs<T>();
    }

    // A finger's tap on the centre of the first active object whose path ends with `path`.
    static Engine::RoutineOf<bool> Tap(std::string path) {
        const std::optional<Engine::Vector2> at = Engine::ScenePath::ScreenCentre(path);
        if (!at) {
            ADD_FAILURE() << "@" << path << " matches no active object at " << Now() << " s";
            co_return false;
        }
        Engine::Input::QueueEvent(Engine::InputEvent::TouchDown(0, *at));
        co_await Engine::WaitFrame();
        Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(0, *at));
        co_await Engine::WaitFrame();
        co_return true;
    }

    // A finger dragged through the centres of `points` (screen pixels) in `seconds`, then lifted.
    static Engine::Routine Drag(std::vector<Engine::Vector2> points, double seconds) {
        if (points.empty()) co_return;
        Engine::Input::QueueEvent(Engine::InputEvent::TouchDown(0, points.front()));
        co_await Engine::WaitFrame();
        const double step = seconds / static_cast<double>(points.size());
        for (std::size_t i = 1; i < points.size(); ++i) {
            // Through the segment in a few moves, so every cell on the way is entered.
            constexpr int kMoves = 4;
            for (int m = 1; m <= kMoves; ++m) {
                const float along = static_cast<float>(m) / kMoves;
                Engine::Input::QueueEvent(
                    Engine::InputEvent::TouchMove(0, Engine::Vector2::Lerp(points[i - 1], points[i], along)));
                co_await Wait(step / kMoves);
            }
        }
        Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(0, points.back()));
        co_await Engine::WaitFrame();
    }

    static void Type(std::string text) {
        Engine::Input::QueueEvent(Engine::InputEvent::Text(std::move(text)));
    }

    static Engine::Routine Key(Engine::KeyCode key) {
        Engine::Input::QueueEvent(Engine::InputEvent::KeyDown(key));
        co_await Engine::WaitFrame();
        Engine::Input::QueueEvent(Engine::InputEvent::KeyUp(key));
        co_await Engine::WaitFrame();
    }

    static void Background() { Engine::Input::QueueEvent(Engine::InputEvent::Background()); }
    static void Foreground() { Engine::Input::QueueEvent(Engine::InputEvent::Foreground()); }

    // This frame's picture as SHOTS/NAME.png, written once the frame is drawn.
    void Shot(const std::string& name) {
        const std::filesystem::path file = _shots / (name + ".png");
        _written.push_back(file);
        Engine::ScreenCapture::CaptureScreenshot(file.string());
    }

private:
    Engine::Routine Run() {
        co_await _body(*this);
        _finished = true;
        // One more frame, so the last shot asked for is drawn and written.
        co_await Engine::WaitFrame();
        _host.RequestQuit();
    }

    Engine::HeadlessHost& _host;
    std::filesystem::path _shots;
    Body _body;
    Engine::TransferWait _transfers;
    std::vector<std::filesystem::path> _written;
    bool _started = false;
    bool _finished = false;
};

}  // namespace App::Testing
