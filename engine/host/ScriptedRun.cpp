#include "engine/host/ScriptedRun.h"

#include <chrono>
#include <system_error>

#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "engine/host/ScenePath.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

InputScript Checked(InputScript script, const std::filesystem::path& folder, bool canCapture) {
    const int shotLine = ScriptedRun::FirstShotLine(script);
    if (shotLine != 0 && (folder.empty() || !canCapture)) {
        throw System::InvalidOperationException(script.FileName() + ":" + std::to_string(shotLine) +
                                                ": shot needs a screenshot folder (--screenshot DIR)");
    }
    if (shotLine != 0) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !std::filesystem::is_directory(folder)) {
            throw System::IOException("cannot make the screenshot folder " + folder.string() + ": " +
                                      (error ? error.message() : "not a folder"));
        }
    }
    return script;
}

}  // namespace

ScriptedRun::ScriptedRun(HeadlessHost& host, InputScript script, double frameStep,
                         std::filesystem::path shotFolder, Capture capture)
    : _host(host),
      _shotFolder(std::move(shotFolder)),
      _capture(std::move(capture)),
      _player(Checked(std::move(script), _shotFolder, static_cast<bool>(_capture)), frameStep,
              ScriptPlayer::Callbacks{
                  [](const InputEvent& event) { Input::QueueEvent(event); },
                  [](std::string_view path) { return ScenePath::ScreenCentre(path); },
                  [] { return static_cast<float>(Screen::Height()); },
                  [this](const std::string& name) { Shot(name); },
                  [this] { _host.RequestQuit(); },
              }),
      // Transfers sent before the run are not its own; those of the boot are waited for in frame 1.
      _sentMark(WebRequest::SentCount()) {
    _host.AddInputSource([this] { RunFrame(); });
}

int ScriptedRun::FirstShotLine(const InputScript& script) {
    for (const ScriptAction& action : script.Actions()) {
        if (action.verb == ScriptVerb::Shot) return action.line;
    }
    return 0;
}

void ScriptedRun::RunFrame() {
    AwaitLastFrameTransfers();
    if (_player.Finished()) return;
    _player.RunFrame();
    // A failed @PATH ends the run without the player's quit; the frame still completes, so a shot asked
    // for earlier in it is written.
    if (_player.Failure()) _host.RequestQuit();
}

void ScriptedRun::AwaitLastFrameTransfers() {
    using SteadyClock = std::chrono::steady_clock;
    const SteadyClock::time_point deadline =
        SteadyClock::now() + std::chrono::milliseconds(kTransferWaitMilliseconds);
    while (WebRequest::ActiveCountSentSince(_sentMark) > 0) {
        // Only an advance takes in what arrived. It reads the frame's manual time, which waiting leaves
        // alone, so a request's time-out still counts frames, not the wait.
        WebRequest::AdvanceAll();
        if (WebRequest::ActiveCountSentSince(_sentMark) == 0) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) break;
        WebRequest::WaitForActivity(static_cast<int>(left));
    }
    // Whatever was sent up to now has had its wait, finished or not.
    _sentMark = WebRequest::SentCount();
}

void ScriptedRun::Shot(const std::string& name) {
    // The parser already refused other names; checked again because this one becomes a file path.
    if (!InputScript::IsValidShotName(name)) return;
    std::filesystem::path file = _shotFolder / (name + ".png");
    _shots.push_back(file);
    _capture(file);
}

}  // namespace Engine
