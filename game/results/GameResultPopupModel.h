// What the round screen hands to the results screen when an online round's results are due: the results
// request (possibly still running), its reply once it arrived, and the player's own round.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class GameResultRequest;
class GameResultData;

struct GameResultPopupModel {
    std::shared_ptr<GameResultRequest> gameResultRequest;
    // Null until the reply arrived.
    std::shared_ptr<GameResultData> gameResultData;
    std::string longestWordFound;
    // The score the server ranks by (Idealist: the longest word's time in milliseconds).
    std::int32_t objectiveScore = 0;
    std::int32_t roundScore = 0;
    std::int32_t maxPossibleScore = 0;
    std::int32_t foundCorrectWordsCount = 0;
    // The round's words not found.
    std::int32_t totalWordsCount = 0;
};
