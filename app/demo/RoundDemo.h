// The round demo: a solo round on one English level, opened over a plain menu so that the round's close
// button has a menu to return to.
#pragma once

#include <memory>
#include <string>

#include "app/demo/DemoScene.h"
#include "engine/Template.h"

class GameInfoData;
class MenuView;
class PopupController;

namespace App::Demo {

class RoundDemo {
public:
    RoundDemo() = delete;

    // Stores English as the player's language, opens the plain menu, sets up the solo round and opens
    // the round screen. A level that is not in the list plays the first one, with one console error.
    static void Open(PopupController& controller, const DemoOptions& options);

    // The English level with this gameID; null when the list or the level is missing.
    static std::shared_ptr<GameInfoData> FindLevel(const std::string& gameID);

    // A menu with only a title and a button that starts another round of the same demo.
    static const Engine::Template<MenuView>& MenuTemplate();
};

}  // namespace App::Demo
