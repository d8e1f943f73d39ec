// The online lobby, where the player joins the running round or waits for the next. For now a plain card with
// its name, so the popup stack can open, find and close it; its widgets and behaviour come with the lobbies.
#pragma once

#include "engine/Template.h"
#include "game/popups/Popup.h"

class GameplayMPLobbyPopup : public Popup {
public:
    RT_CLASS(GameplayMPLobbyPopup);

    GameplayMPLobbyPopup() = default;

    // The registered template "GameplayMPLobbyPopup".
    static const Engine::Template<GameplayMPLobbyPopup>& Template();
};
