// The lobby demos: an online cycle against the game-server stand-in, run in-process on a free loopback
// port with its clock set so the English round has the chosen seconds left, and the solo lobby. Both
// open over the menu.
#pragma once

#include "app/demo/DemoScene.h"

namespace Engine {
class GameObject;
}
class PopupController;

namespace App::Demo {

class LobbyDemo {
public:
    LobbyDemo() = delete;

    // Other players seeded into each round the demo reaches, and the stand-in's time at the start of the
    // first cycle the demo plays (Monday 4 January 2027, 00:00 UTC).
    static constexpr int SEEDED_PLAYERS = 30;
    static constexpr double FIRST_CYCLE_START = 1799020800.0;

    // Stores English, starts the stand-in (owned by a component on `host`, stopped when it is destroyed),
    // points the game's requests at it, asks for the player's profile and, once it has answered, opens the
    // introduction over the menu in online mode. When the stand-in cannot start, the console says why and
    // only the menu opens.
    static void OpenOnline(Engine::GameObject& host, PopupController& controller, const DemoOptions& options);

    // Stores English, opens the menu, then the solo lobby in solo mode.
    static void OpenSoloLobby(PopupController& controller);
};

}  // namespace App::Demo
