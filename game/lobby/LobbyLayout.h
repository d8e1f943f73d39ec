// The template parts the lobbies and the introduction share: the screen with its background, the close
// cross, static labels in the player's language, the game-type segments with badge and description, and
// the play pill. Places are canvas units of the 375 by 667 game canvas, x from the left and y from the
// top; colours, sprites and type sizes come from the theme.
#pragma once

#include <string>
#include <string_view>

#include "engine/Ref.h"
#include "engine/ui/text/TextLayout.h"

namespace Engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class GameplayLobbyPopup;

class LobbyLayout {
public:
    LobbyLayout() = delete;

    static constexpr float MARGIN = 12.0f;
    static constexpr float WIDTH = 375.0f - 2.0f * MARGIN;
    static constexpr float PLAY_WIDTH = 220.0f;

    // The same on one line: the label shrinks rather than breaking a word.
    static void OneLine(Engine::Text& text, int minSize);
    // A label on `rect` that shows `key` in the player's language and follows language switches.
    static Engine::Ref<Engine::Text> Localized(
        Engine::RectTransform& rect, std::string key, std::string_view style, std::string_view color,
        Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);
    // The yellow primary pill "PlayButton" centred on `centreY`, labelled with the play key.
    static Engine::Ref<Zorv::Tovak::View::Button> PlayPill(Engine::Transform& screen, float centreY);
    // The label a UiKit pill button carries.
    static Engine::Ref<Engine::Text> PillLabel(const Zorv::Tovak::View::Button& button);

    // The lobby's common parts: the three type segments ("TypeButton0".."2") in a row from `top`, the
    // badge (96 square) from `badgeTop`, the description card from `descriptionTop`, the play pill, the
    // close cross, and the badge sprites.
    static void TypeSegments(GameplayLobbyPopup& popup, Engine::Transform& screen, float top);
    static void Badge(GameplayLobbyPopup& popup, Engine::Transform& screen, float top);
    static void Description(GameplayLobbyPopup& popup, Engine::Transform& screen, float top, float height);
    static void Buttons(GameplayLobbyPopup& popup, Engine::Transform& screen, float playCentreY);
};
