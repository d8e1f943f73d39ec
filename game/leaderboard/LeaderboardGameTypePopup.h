// The leaderboard of one game type (the one the leaderboard menu chose) by period: a bar of three period
// buttons (0 day, 1 week, 2 month) over the list, opening on the week. A period change hides the rows
// and asks anew; the 100 row slots are kept and reused. Built from the template
// "LeaderboardGameTypePopup", opened with PopupController::OpenLeaderboardGameType.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Ref.h"
#include "engine/SpriteRef.h"
#include "engine/Template.h"
#include "game/leaderboard/LeaderboardListPopup.h"
#include "game/results/GameTypeSpriteDictionary.h"
#include "game/round/GameType.h"

class LeaderboardGameTypePopup : public LeaderboardListPopup {
public:
    RT_CLASS(LeaderboardGameTypePopup);

    static constexpr std::int32_t PERIOD_COUNT = 3;
    // The period the list opens on: the week.
    static constexpr std::int32_t FIRST_PERIOD = 1;
    static constexpr Engine::Color SELECTED_LABEL_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Engine::Color LABEL_COLOR{0.0f, 0.0f, 0.0f, 1.0f};

    LeaderboardGameTypePopup() = default;

    // The registered template "LeaderboardGameTypePopup".
    static const Engine::Template<LeaderboardGameTypePopup>& Template();

    // Takes the menu's game type, its sprites and title, wires the period buttons and opens the week.
    void OnCreate() override;

    void SetItemAtIndex(std::int32_t index, Engine::Ref<LeaderboardItem> item) override;
    Engine::Ref<LeaderboardItem> GetItemAtIndex(std::int32_t index) override;

    // Selects a period and asks for it; the selected one (or one that is no period) does nothing.
    void OnPeriodButtonClick(std::int32_t index);
    // The selected period's label white, the others black.
    void UpdateLabels(std::int32_t selectedIndex);
    // Hides every created row.
    void ClearResultsView();

    std::int32_t NavBarSelectedIndex() const { return _navBarSelectedIndex; }
    GameType ShownGameType() const { return _gameType; }
    const Engine::Ref<Engine::Text>& HeaderText() const { return _headerText; }
    const Engine::Ref<Engine::Image>& NavBarImage() const { return _navBarImage; }
    const Engine::Ref<Zorv::Tovak::View::Button>& PeriodButton(std::int32_t index) const {
        return _periodButtons[static_cast<std::size_t>(index)];
    }
    const Engine::Ref<Engine::Text>& Label(std::int32_t index) const {
        return _labels[static_cast<std::size_t>(index)];
    }

private:
    static Engine::Ref<LeaderboardGameTypePopup> Build(Engine::GameObject& root);

    // Editor references, set by the template.
    Engine::Ref<Engine::Text> _headerText;
    std::array<Engine::Ref<Zorv::Tovak::View::Button>, PERIOD_COUNT> _periodButtons;
    Engine::Ref<Engine::Image> _navBarImage;
    std::array<Engine::SpriteRef, PERIOD_COUNT> _navBarSprites;
    std::array<Engine::Ref<Engine::Text>, PERIOD_COUNT> _labels;
    GameTypeSpriteDictionary _gameTypeBottomAreaSprites;
    GameTypeSpriteDictionary _gameTypeLabelSprites;
    GameTypeSpriteDictionary _gameTypeSelfBGSprites;

    std::array<Engine::Ref<LeaderboardItem>, MAX_ROWS> _leaderboardItems;
    std::int32_t _navBarSelectedIndex = -1;
    GameType _gameType = GameType::Classic;
};
