#include "game/lobby/GameplayIntroPopup.h"

#include "game/popups/PlainPopupTemplate.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(GameplayIntroPopup, "GameplayIntroPopup", "Game") { type.Base<Popup>(); }

const Engine::Template<GameplayIntroPopup>& GameplayIntroPopup::Template() {
    static const Engine::Template<GameplayIntroPopup> value =
        PlainPopupTemplate::Make<GameplayIntroPopup>("GameplayIntroPopup");
    return value;
}
