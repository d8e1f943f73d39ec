#include "game/lobby/GameplaySPLobbyPopup.h"

#include "game/popups/PlainPopupTemplate.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(GameplaySPLobbyPopup, "GameplaySPLobbyPopup", "Game") { type.Base<Popup>(); }

const Engine::Template<GameplaySPLobbyPopup>& GameplaySPLobbyPopup::Template() {
    static const Engine::Template<GameplaySPLobbyPopup> value =
        PlainPopupTemplate::Make<GameplaySPLobbyPopup>("GameplaySPLobbyPopup");
    return value;
}
