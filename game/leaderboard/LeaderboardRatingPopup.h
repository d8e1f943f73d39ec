// The rating list: the best ratings of the player's language (game mode 0, period 0), each row created
// when the answer comes. Built from the template "LeaderboardRatingPopup", opened with
// PopupController::OpenLeaderboardRating from the leaderboard menu.
#pragma once

#include <cstdint>

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/leaderboard/LeaderboardListPopup.h"

class LeaderboardRatingPopup : public LeaderboardListPopup {
public:
    RT_CLASS(LeaderboardRatingPopup);

    LeaderboardRatingPopup() = default;

    // The registered template "LeaderboardRatingPopup".
    static const Engine::Template<LeaderboardRatingPopup>& Template();

    // Sends the rating request; its answer fills the list.
    void OnCreate() override;

    // The list keeps no row slots: it is filled once, each row created anew.
    void SetItemAtIndex(std::int32_t index, Engine::Ref<LeaderboardItem> item) override;
    Engine::Ref<LeaderboardItem> GetItemAtIndex(std::int32_t index) override;

    const Engine::Ref<Engine::Text>& HeaderText() const { return _headerText; }

private:
    static Engine::Ref<LeaderboardRatingPopup> Build(Engine::GameObject& root);

    Engine::Ref<Engine::Text> _headerText;
};
