#include "game/lobby/GameplayMPLobbyPopup.h"

#include "game/popups/PlainPopupTemplate.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(GameplayMPLobbyPopup, "GameplayMPLobbyPopup", "Game") { type.Base<Popup>(); }

const Engine::Template<GameplayMPLobbyPopup>& GameplayMPLobbyPopup::Template() {
    static const Engine::Template<GameplayMPLobbyPopup> value =
        PlainPopupTemplate::Make<GameplayMPLobbyPopup>("GameplayMPLobbyPopup");
    return value;
}
