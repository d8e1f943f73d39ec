// The leaderboard menu: the player's nickname, rating, rank of all ranked players and top share, from the
// rating list's answer, with buttons to the rating list and to the list of each game type. Built from the
// template "LeaderboardMenuPopup", opened with PopupController::OpenLeaderboardMenu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/popups/Popup.h"
#include "game/round/GameType.h"

namespace Engine {
class Text;
}

namespace Zorv::Tovak::View {
class Button;
}

class LeaderboardData;
class LeaderboardRequest;

class LeaderboardMenuPopup : public Popup {
public:
    RT_CLASS(LeaderboardMenuPopup);

    // The game type the per-type list shows; set by this menu's type buttons.
    static inline GameType LeaderboardGameType = GameType::Classic;

    LeaderboardMenuPopup() = default;

    // The registered template "LeaderboardMenuPopup".
    static const Engine::Template<LeaderboardMenuPopup>& Template();

    // Wires the buttons, shows the stored nickname and rating and asks for the rating list.
    void OnCreate() override;
    // Rating, rank and total ("{0:N0}") and the top share; with no total the share stays empty.
    void OnLeaderboard(const std::shared_ptr<LeaderboardData>& data);

    // The top share's text: "best_toppercent" with the rank's share of the total in percent (single
    // precision, "{0:N0}"); empty when the total is 0 or less, where the share has no value.
    static std::string TopShareText(std::int32_t rank, std::int32_t total);

    const std::shared_ptr<LeaderboardRequest>& LastRequest() const { return _lastRequest; }
    const Engine::Ref<Engine::Text>& UsernameText() const { return _usernameText; }
    const Engine::Ref<Engine::Text>& TopXText() const { return _topXText; }
    const Engine::Ref<Engine::Text>& RatingText() const { return _ratingText; }
    const Engine::Ref<Engine::Text>& RankText1() const { return _rankText1; }
    const Engine::Ref<Engine::Text>& RankText2() const { return _rankText2; }
    const Engine::Ref<Zorv::Tovak::View::Button>& CloseButton() const { return _closeButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& RatingButton() const { return _ratingButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& ClassicButton() const { return _classicButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& RationalistButton() const { return _rationalistButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& IdealistButton() const { return _idealistButton; }

private:
    static Engine::Ref<LeaderboardMenuPopup> Build(Engine::GameObject& root);
    static void OpenGameType(GameType type);

    // Editor references, set by the template.
    Engine::Ref<Engine::Text> _usernameText;
    Engine::Ref<Engine::Text> _topXText;
    Engine::Ref<Engine::Text> _ratingText;
    Engine::Ref<Engine::Text> _rankText1;
    Engine::Ref<Engine::Text> _rankText2;
    Engine::Ref<Zorv::Tovak::View::Button> _closeButton;
    Engine::Ref<Zorv::Tovak::View::Button> _ratingButton;
    Engine::Ref<Zorv::Tovak::View::Button> _classicButton;
    Engine::Ref<Zorv::Tovak::View::Button> _rationalistButton;
    Engine::Ref<Zorv::Tovak::View::Button> _idealistButton;

    std::shared_ptr<LeaderboardRequest> _lastRequest;
};
