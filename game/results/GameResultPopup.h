// The online results screen, opened by the round screen at the end of an online round with the round's
// GameResultPopupModel. For now a plain card with its name, so the popup stack can open, find and
// close it; its rows and behaviour come with the results screen.
#pragma once

#include "engine/Template.h"
#include "game/popups/PopupOf.h"
#include "game/results/GameResultPopupModel.h"

class GameResultPopup : public PopupOf<GameResultPopupModel> {
public:
    RT_CLASS(GameResultPopup);

    GameResultPopup() = default;

    // The registered template "GameResultPopup".
    static const Engine::Template<GameResultPopup>& Template();
};
