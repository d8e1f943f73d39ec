// What the app opens until the game's loader exists: the game scene with one of the demos on it, the
// widget gallery or a solo round.
#pragma once

#include <string>

namespace App::Demo {

// Which demo the scene opens at start, and the round demo's settings.
struct DemoOptions {
    enum class Kind { Gallery, Round };
    Kind kind = Kind::Gallery;
    // The round demo's game type ("classic", "rationalist", "idealist"), time limit in seconds (90, 150,
    // or 0 for none) and the English level's gameID.
    std::string type = "classic";
    int timer = 90;
    std::string level = "1";
};

// Registers the "Game" scene (as the first scene when called first) with the chosen demo opened at
// start. Returns its build index.
int RegisterDemoScene(const DemoOptions& options = {});

}  // namespace App::Demo
