// The online results screen, opened by the round screen at the end of an online round with the round's
// GameResultPopupModel. For now a plain card with its name, so the popup stack can open, find and
// close it; its rows and behaviour come with the results screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Template.h"
#include "game/popups/PopupOf.h"
#include "game/results/GameResultPopupModel.h"
#include "game/round/GameType.h"

class GameResultUserData;

class GameResultPopup : public PopupOf<GameResultPopupModel> {
public:
    RT_CLASS(GameResultPopup);

    GameResultPopup() = default;

    // The registered template "GameResultPopup".
    static const Engine::Template<GameResultPopup>& Template();

    // Rows the server lists at most, and the place given to its last one.
    static constexpr std::int32_t MAX_ROWS = 200;
    // An Idealist time of this many milliseconds means no longest word.
    static constexpr std::int32_t NO_IDEALIST_TIME = 90000;

    // The player's place when the server gave none: linear between the last listed row's score (place
    // 200) and the worst (place totalPlayers), rounded half to even, kept in [listedRows + 1,
    // max(listedRows + 1, totalPlayers)] so an unlisted player never lands on a listed place. A last
    // row without a Classic or Rationalist score draws a place from 201 up. None without rows or players.
    static std::optional<std::int32_t> EstimatePlace(GameType type, const GameResultUserData* lastRow,
                                                     std::int32_t totalPlayers, std::int32_t listedRows,
                                                     std::int32_t objectiveScore);
    // Seconds, a double quote, then the milliseconds without leading zeros: 12345 is 12"345, 12045 12"45.
    static std::string FormatIdealistTime(std::int32_t milliseconds);
};
