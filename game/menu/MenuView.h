// The main menu screen. For now only the popup type that other screens ask the popup stack about
// (PopupController::IsOpen<MenuView>) and open through PopupController::OpenMenu; the menu's own
// widgets and behaviour come with the menu screen itself.
#pragma once

#include "game/popups/Popup.h"

class MenuView : public Popup {
public:
    RT_CLASS(MenuView);

    MenuView() = default;
};
