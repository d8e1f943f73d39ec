/*
 * Connects a ScriptPlayer to a headless host. The constructor checks the script, gives the player
 * callbacks for input, path lookup, screen height, shots and quitting, and registers RunFrame with
 * the host. From then on the host drives everything: RunFrame waits for transfers and advances the
 * player, which acts through those callbacks.
 */
#include "engine/host/ScriptedRun.h"

#include <system_error>

#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/host/ScenePath.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

// Runs while `_player` is being initialised, so a throw leaves the constructor before anything is
// registered with the host. Scripts without shots pass through and touch no folder.
InputScript Checked(InputScript script, const std::filesystem::path& folder, bool canCapture) {
    const int shotLine = ScriptedRun::FirstShotLine(script);
    if (shotLine != 0 && (folder.empty() || !canCapture)) {
        throw System::InvalidOperationException(script.FileName() + ":" + std::to_string(shotLine) +
                                                ": shot needs a screenshot folder (--screenshot DIR)");
    }
    if (shotLine != 0) {
        // The error_code overload reports failure without throwing, so it can be rethrown as an
        // IOException with the folder's name.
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

// The folder and capture members are declared before `_player`, so they are already filled when
// Checked reads them; the parameters have been moved from by then. The callbacks hold `this`, so
// the object must stay at its address.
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
              }) {
    _host.AddInputSource([this] { RunFrame(); });
}

int ScriptedRun::FirstShotLine(const InputScript& script) {
    for (const ScriptAction& action : script.Actions()) {
        if (action.verb == ScriptVerb::Shot) return action.line;
    }
    return 0;
}

void ScriptedRun::RunFrame() {
    // Comes before the script's lines are played, and also runs in a frame where the player has
    // already finished.
    _transfers.AwaitSent();
    if (_player.Finished()) return;
    _player.RunFrame();
    // A failed @PATH ends the run without the player's quit; the frame still completes, so a shot asked
    // for earlier in it is written.
    if (_player.Failure()) _host.RequestQuit();
}

void ScriptedRun::Shot(const std::string& name) {
    // The parser already refused other names; checked again because this one becomes a file path.
    if (!InputScript::IsValidShotName(name)) return;
    std::filesystem::path file = _shotFolder / (name + ".png");
    // Recorded before the capture runs, so the list holds what was asked for; a repeated name
    // appears twice. `_capture` is set here, as Checked refuses a script with shots otherwise.
    _shots.push_back(file);
    _capture(file);
}

}  // namespace Engine
