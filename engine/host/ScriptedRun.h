// Plays an input script into a headless host: each frame the lines due by then go to the input queue
// before it is drained, `shot NAME` captures FOLDER/NAME.png after that frame's rendering, and the run ends
// at `quit`, 1 s after the last line, or at an @PATH that matches nothing (with a message). With the screen
// capture writing on its worker (as the app runs it), a shot's file is on disk once the host has shut
// down, and of two shots of one name the second is kept. At the start of each frame it waits, up to 2 s of
// wall time, for the HTTP transfers sent in the frame before (or while booting), so a loopback answer
// arrives in the frame after its request however slow the machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/TransferWait.h"
#include "engine/input/InputScript.h"
#include "engine/input/ScriptPlayer.h"

namespace Engine {

class HeadlessHost;

class ScriptedRun {
public:
    // Asks for a PNG of this frame at the path, written after the frame's rendering.
    using Capture = std::function<void(const std::filesystem::path& file)>;

    // Registers with `host` as an input source, so it must live as long as the host runs frames. The host's
    // clock steps every frame by `frameStep` seconds (a manual clock at 1/fps). A script with `shot` lines
    // needs a folder (created when missing) and a capture: else InvalidOperationException naming the first
    // such line, before any frame; a folder that cannot be made: IOException.
    ScriptedRun(HeadlessHost& host, InputScript script, double frameStep, std::filesystem::path shotFolder,
                Capture capture);
    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;

    bool Finished() const { return _player.Finished(); }
    // "FILE:LINE: @PATH matches no active object at T s" when the run stopped there.
    const std::optional<std::string>& Failure() const { return _player.Failure(); }
    // The screenshots asked for so far, in order.
    const std::vector<std::filesystem::path>& Shots() const { return _shots; }

    // The first line of `script` that takes a screenshot, or 0.
    static int FirstShotLine(const InputScript& script);

private:
    void RunFrame();
    void Shot(const std::string& name);

    HeadlessHost& _host;
    std::filesystem::path _shotFolder;
    Capture _capture;
    ScriptPlayer _player;
    std::vector<std::filesystem::path> _shots;
    // Transfers sent before the run are not its own; those of the boot are waited for in frame 1.
    TransferWait _transfers;
};

}  // namespace Engine
