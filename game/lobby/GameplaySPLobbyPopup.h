// The solo lobby, where the player picks the time limit and starts a round. For now a plain card with its
// name, so the popup stack can open, find and close it; its widgets and behaviour come with the lobbies.
#pragma once

#include "engine/Template.h"
#include "game/popups/Popup.h"

class GameplaySPLobbyPopup : public Popup {
public:
    RT_CLASS(GameplaySPLobbyPopup);

    GameplaySPLobbyPopup() = default;

    // The registered template "GameplaySPLobbyPopup".
    static const Engine::Template<GameplaySPLobbyPopup>& Template();
};
