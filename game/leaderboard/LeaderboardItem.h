// One row of a leaderboard list: the results screen's ranking row as it is, under its own template
// "LeaderboardItem", so the lists and the results can each change their row without touching the other.
#pragma once

#include "engine/Template.h"
#include "game/results/ResultItem.h"

class LeaderboardItem : public ResultItem {
public:
    RT_CLASS(LeaderboardItem);

    LeaderboardItem() = default;

    // The registered template "LeaderboardItem": anchored at its container's top, full width.
    static const Engine::Template<LeaderboardItem>& Template();
};
