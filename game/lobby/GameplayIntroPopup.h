// The screen that introduces a game type before its lobby. For now a plain card with its name, so
// the popup stack can open, find and close it; its widgets and behaviour come with the lobbies.
#pragma once

#include "engine/Template.h"
#include "game/popups/Popup.h"

class GameplayIntroPopup : public Popup {
public:
    RT_CLASS(GameplayIntroPopup);

    GameplayIntroPopup() = default;

    // The registered template "GameplayIntroPopup".
    static const Engine::Template<GameplayIntroPopup>& Template();
};
