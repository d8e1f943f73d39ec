#include "game/results/GameResultPopup.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "game/server/GameResultUserData.h"

namespace {

GameResultUserData Row(std::int32_t classic, std::int32_t rational, std::int32_t idealist) {
    GameResultUserData row;
    row.classicScore = classic;
    row.rationalScore = rational;
    row.idealistScore = idealist;
    return row;
}

TEST(GameResultPopupTest, ThePlaceIsEstimatedBetweenTheLastRowAndTheLastPlayer) {
    struct Case {
        const char* name;
        GameType type;
        std::int32_t players;
        std::int32_t rows;
        GameResultUserData last;
        std::int32_t score;
        std::optional<std::int32_t> place;
    };
    const std::vector<Case> cases = {
        // f = 0.75: 37.5 rounds to the even 38.
        {"classic", GameType::Classic, 250, 200, Row(40, 0, 90000), 10, 238},
        {"rationalist", GameType::Rationalist, 250, 200, Row(0, 40, 90000), 10, 238},
        {"idealist", GameType::Idealist, 400, 200, Row(0, 0, 30000), 60000, 300},
        // Beating the last listed row would give 175: an unlisted player stays below the list.
        {"beats the last row", GameType::Classic, 250, 200, Row(40, 0, 90000), 60, 201},
        // Fewer players than 200 would give 162, past the last player.
        {"few players", GameType::Classic, 150, 149, Row(40, 0, 90000), 10, 150},
        {"idealist last row without a word", GameType::Idealist, 300, 200, Row(0, 0, 90000), 90000, 300},
        {"no rows", GameType::Classic, 10, 0, Row(40, 0, 90000), 5, std::nullopt},
        {"no players", GameType::Classic, 0, 3, Row(40, 0, 90000), 5, std::nullopt},
        {"negative players", GameType::Classic, -7, 3, Row(40, 0, 90000), 5, std::nullopt},
        {"extreme scores", GameType::Classic, INT_MAX, 200, Row(INT_MIN, 0, 0), INT_MAX, INT_MAX},
        {"idealist time past the end", GameType::Idealist, 250, 200, Row(0, 0, INT_MAX), INT_MIN, 250},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.place, GameResultPopup::EstimatePlace(c.type, &c.last, c.players, c.rows, c.score))
            << c.name;
    }
    EXPECT_EQ(std::nullopt, GameResultPopup::EstimatePlace(GameType::Classic, nullptr, 250, 200, 10));
}

TEST(GameResultPopupTest, ALastRowWithoutAScoreDrawsAPlaceAfterTheList) {
    Engine::Random::Seed(5);
    const GameResultUserData last = Row(0, 0, 90000);
    bool first = false;
    bool highest = false;
    for (int i = 0; i < 2000; ++i) {
        const std::optional<std::int32_t> place =
            GameResultPopup::EstimatePlace(GameType::Classic, &last, 250, 200, 10);
        ASSERT_TRUE(place);
        ASSERT_GE(*place, 201);
        ASSERT_LE(*place, 249);
        first = first || *place == 201;
        highest = highest || *place == 249;
    }
    EXPECT_TRUE(first && highest) << "every place from 201 to 249 can be drawn";
    // With 201 players or fewer nothing is left to draw from: the place stays after the listed rows.
    EXPECT_EQ(150, GameResultPopup::EstimatePlace(GameType::Rationalist, &last, 150, 149, 10));
}

TEST(GameResultPopupTest, IdealistTimesShowSecondsAQuoteAndMilliseconds) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {12345, "12\"345"}, {12045, "12\"45"}, {90000, "90\"0"}, {999, "0\"999"}, {0, "0\"0"},
    };
    for (const auto& [milliseconds, text] : cases) {
        EXPECT_EQ(text, GameResultPopup::FormatIdealistTime(milliseconds)) << milliseconds;
    }
    // Out-of-range answers still give text.
    EXPECT_FALSE(GameResultPopup::FormatIdealistTime(INT_MIN).empty());
    EXPECT_FALSE(GameResultPopup::FormatIdealistTime(INT_MAX).empty());
}

}  // namespace
