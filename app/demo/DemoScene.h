// What the app opens until the game's loader exists: the game scene with one of the demos on it, the
// widget gallery, a solo round, an online cycle against the game-server stand-in or the solo lobby.
#pragma once

#include <string>

namespace App::Demo {

// Which demo the scene opens at start, and the round demo's settings.
struct DemoOptions {
    enum class Kind { Gallery, Round, Online, SoloLobby };
    Kind kind = Kind::Gallery;
    // The round demo's game type ("classic", "rationalist", "idealist"), time limit in seconds (90, 150,
    // or 0 for none) and the English level's gameID.
    std::string type = "classic";
    int timer = 90;
    std::string level = "1";
    // The online demo's seconds left in the stand-in's English round when it opens (1..120).
    int secondsLeft = 80;
};

// Registers the "Game" scene (as the first scene when called first) with the chosen demo opened at
// start. Returns its build index.
int RegisterDemoScene(const DemoOptions& options = {});

}  // namespace App::Demo
