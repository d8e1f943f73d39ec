// The round demo: a solo round on one English level, opened over the menu so that the round's close
// button has a menu to return to.
#pragma once

#include <memory>
#include <string>

#include "app/demo/DemoScene.h"

class GameInfoData;
class PopupController;

namespace App::Demo {

class RoundDemo {
public:
    RoundDemo() = delete;

    // Stores English as the player's language, opens the menu, sets up the solo round and opens
    // the round screen. A level that is not in the list plays the first one, with one console error.
    static void Open(PopupController& controller, const DemoOptions& options);

    // The English level with this gameID; null when the list or the level is missing.
    static std::shared_ptr<GameInfoData> FindLevel(const std::string& gameID);
};

}  // namespace App::Demo
