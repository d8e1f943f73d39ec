// The main menu screen. Only its popup type so far: the stack keeps it when every other screen closes.
#pragma once

#include "game/Popup.h"

class MenuView : public Popup {
public:
    RT_CLASS(MenuView);

    MenuView() = default;
};
