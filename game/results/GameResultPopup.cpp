#include "game/results/GameResultPopup.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "game/popups/PlainPopupTemplate.h"
#include "game/server/GameResultUserData.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(GameResultPopup, "GameResultPopup", "Game") { type.Base<Popup>(); }

const Engine::Template<GameResultPopup>& GameResultPopup::Template() {
    static const Engine::Template<GameResultPopup> value =
        PlainPopupTemplate::Make<GameResultPopup>("GameResultPopup");
    return value;
}

std::optional<std::int32_t> GameResultPopup::EstimatePlace(GameType type, const GameResultUserData* lastRow,
                                                           std::int32_t totalPlayers, std::int32_t listedRows,
                                                           std::int32_t objectiveScore) {
    if (lastRow == nullptr || listedRows <= 0 || totalPlayers <= 0) return std::nullopt;
    const double lowest = static_cast<double>(listedRows) + 1.0;
    const double highest = std::max(lowest, static_cast<double>(totalPlayers));
    float fraction = 1.0f;
    if (type == GameType::Classic || type == GameType::Rationalist) {
        const std::int32_t last = type == GameType::Classic ? lastRow->classicScore : lastRow->rationalScore;
        if (last == 0) {
            const std::int32_t drawn = Engine::Random::Range(MAX_ROWS + 1, totalPlayers);
            return static_cast<std::int32_t>(std::clamp(static_cast<double>(drawn), lowest, highest));
        }
        fraction = static_cast<float>(static_cast<double>(last) - objectiveScore) / static_cast<float>(last);
    } else if (lastRow->idealistScore != NO_IDEALIST_TIME) {
        const std::int32_t last = lastRow->idealistScore;
        fraction = static_cast<float>(static_cast<double>(objectiveScore) - last) /
                   static_cast<float>(static_cast<double>(NO_IDEALIST_TIME) - last);
    }
    // Single precision as the ranking was designed; nearbyint rounds halves to even.
    const float spread = fraction * static_cast<float>(static_cast<double>(totalPlayers) - MAX_ROWS);
    const double place = static_cast<double>(std::nearbyint(spread)) + MAX_ROWS;
    if (!std::isfinite(place)) return static_cast<std::int32_t>(highest);
    return static_cast<std::int32_t>(std::clamp(place, lowest, highest));
}

std::string GameResultPopup::FormatIdealistTime(std::int32_t milliseconds) {
    return std::to_string(milliseconds / 1000) + "\"" + std::to_string(milliseconds % 1000);
}
