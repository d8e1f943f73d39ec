#include "game/results/GameResultPopup.h"

#include "game/popups/PlainPopupTemplate.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(GameResultPopup, "GameResultPopup", "Game") { type.Base<Popup>(); }

const Engine::Template<GameResultPopup>& GameResultPopup::Template() {
    static const Engine::Template<GameResultPopup> value =
        PlainPopupTemplate::Make<GameResultPopup>("GameResultPopup");
    return value;
}
