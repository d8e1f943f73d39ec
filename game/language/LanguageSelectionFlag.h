// One flag button of the language selection screen: the flag, the glow shown behind it while it is the
// highlighted choice, and the button that picks it. Built from the template "LanguageSelectionFlag".
#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "runtime/Action.h"

namespace Engine {
class Image;
class Sprite;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class LanguageSelectionFlag : public Engine::Behaviour {
public:
    RT_CLASS(LanguageSelectionFlag);

    LanguageSelectionFlag() = default;

    // The registered template: a flag over its glow, sized by the parent's layout.
    static const Engine::Template<LanguageSelectionFlag>& Template();

    void SetInteractable(bool interactable);
    // Adds a click listener.
    void SetButtonClickEvent(const System::Action<>& onClick);
    void SetFlagImage(std::shared_ptr<Engine::Sprite> sprite);
    // Shows or hides the glow.
    void EnableGlow(bool enabled);

    // What the template wires.
    const Engine::Ref<Zorv::Tovak::View::Button>& GetButton() const { return _button; }
    const Engine::Ref<Engine::Image>& FlagImage() const { return _flagImage; }
    const Engine::Ref<Engine::Image>& GlowImage() const { return _glowImage; }
    void SetButton(Engine::Ref<Zorv::Tovak::View::Button> button) { _button = std::move(button); }
    void SetFlagImageComponent(Engine::Ref<Engine::Image> image) { _flagImage = std::move(image); }
    void SetGlowImage(Engine::Ref<Engine::Image> image) { _glowImage = std::move(image); }

private:
    Engine::Ref<Zorv::Tovak::View::Button> _button;
    Engine::Ref<Engine::Image> _flagImage;
    Engine::Ref<Engine::Image> _glowImage;
};
