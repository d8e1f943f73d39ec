// The introduction shown the first time the player goes online: a welcome card with the player's nick
// and two lines on how online rounds run, a play pill that opens the online lobby over it, and the
// close cross. The round screen later removes both when it opens.
#pragma once

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/popups/Popup.h"

namespace Engine {
class Text;
}

namespace Zorv::Tovak::View {
class Button;
}

class GameplayIntroPopup : public Popup {
public:
    RT_CLASS(GameplayIntroPopup);

    GameplayIntroPopup() = default;

    // The registered template "GameplayIntroPopup".
    static const Engine::Template<GameplayIntroPopup>& Template();

    // Shows the nick and wires close (CloseLast) and play (the online lobby).
    void OnCreate() override;

    const Engine::Ref<Zorv::Tovak::View::Button>& CloseButton() const { return _closeButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& PlayButton() const { return _playButton; }
    const Engine::Ref<Engine::Text>& UsernameText() const { return _usernameText; }

private:
    // Editor references, set by the template.
    Engine::Ref<Zorv::Tovak::View::Button> _closeButton;
    Engine::Ref<Zorv::Tovak::View::Button> _playButton;
    Engine::Ref<Engine::Text> _usernameText;
};
