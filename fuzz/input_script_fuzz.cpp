// Arbitrary bytes as an input script: the parser either rejects them with a message naming the file or
// gives actions in time order with safe shot names, and replaying them keeps presses and releases paired.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/input/InputScript.h"
#include "engine/input/ScriptPlayer.h"
#include "runtime/Exception.h"

namespace {

using namespace Engine;

void Require(bool condition) {
    if (!condition) std::abort();
}

// Starting previous at 0 also rejects negative times. Equal times pass, and a NaN time fails
// because its comparisons are false.
void CheckActions(const InputScript& script) {
    double previous = 0.0;
    for (const ScriptAction& action : script.Actions()) {
        Require(action.time >= previous && action.time <= InputScript::kMaxSeconds);
        previous = action.time;
        if (action.verb == ScriptVerb::Shot) Require(InputScript::IsValidShotName(action.text));
        if (action.verb == ScriptVerb::Drag) Require(action.points.size() >= 2 && action.duration > 0.0);
        if (action.verb == ScriptVerb::Down || action.verb == ScriptVerb::Move ||
            action.verb == ScriptVerb::Tap) {
            Require(action.points.size() == 1);
        }
    }
}

void Replay(const InputScript& script) {
    // CheckActions has already proved the time order, so the last action holds the latest time. An
    // empty script has no back() and uses 0.
    const double last = script.Actions().empty() ? 0.0 : script.Actions().back().time;
    // Few enough frames to keep each input fast, whatever the script's length in time.
    const double step = std::max(0.05, (last + 2.0) / 2000.0);
    // The emit callback holds this flag by reference and changes it on each press and release: a
    // second press without a release between, or a release with nothing pressed, aborts.
    bool down = false;
    ScriptPlayer::Callbacks callbacks;
    callbacks.emit = [&](const InputEvent& event) {
        if (event.type == InputEventType::PointerDown) {
            Require(!down);
            down = true;
        } else if (event.type == InputEventType::PointerUp) {
            Require(down);
            down = false;
        }
    };
    callbacks.screenHeight = [] { return 1920.0f; };
    // The answer depends only on the path's length, so a given input replays the same way: "abc"
    // is not found, while "ab" resolves to (2, 5). Both outcomes can be reached by the script's
    // own text.
    callbacks.resolvePath = [](std::string_view path) -> std::optional<Vector2> {
        if (path.size() % 2 == 1) return std::nullopt;
        return Vector2{static_cast<float>(path.size()), 5.0f};
    };
    callbacks.shot = [](const std::string& name) { Require(InputScript::IsValidShotName(name)); };
    ScriptPlayer player(script, step, callbacks);
    // The frame cap ends the loop even if the player never reports that it has finished.
    for (int frame = 0; frame < 5000 && !player.Finished(); ++frame) player.RunFrame();
    if (player.Failure()) Require(player.Failure()->rfind("fuzz.txt:", 0) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Only FormatException counts as a rejection. Any other exception leaves the function and is
    // reported by the fuzzer as a crash.
    try {
        const InputScript script = InputScript::Parse(text, "fuzz.txt");
        CheckActions(script);
        Replay(script);
    } catch (const System::FormatException& error) {
        Require(error.Message().rfind("fuzz.txt:", 0) == 0);
    }
    return 0;
}
