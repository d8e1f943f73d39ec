// The demo's settings-like popup: a card with a title, three switch rows (sound effects and music switch
// the game's sound) and a close button.
#pragma once

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/popups/Popup.h"

namespace Engine {
class Toggle;
}

namespace Zorv::Tovak::View {
class Button;
}

namespace App::Demo {

class TestPopup : public Popup {
public:
    RT_CLASS(TestPopup);
    TestPopup() = default;

    static const Engine::Template<TestPopup>& Template();

    Engine::Ref<Engine::Toggle> soundSwitch;
    Engine::Ref<Engine::Toggle> musicSwitch;
    Engine::Ref<Engine::Toggle> vibrationSwitch;
    Engine::Ref<Zorv::Tovak::View::Button> closeButton;

    void OnCreate() override;

private:
    void SetSound(bool on);
    void SetMusic(bool on);
    void Close();
};

}  // namespace App::Demo
