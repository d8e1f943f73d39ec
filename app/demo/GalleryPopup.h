// The demo's menu-like screen: a letter-board preview, three big buttons (a loading overlay, the test
// popup, a toast), a profile card with a text field, a dropdown and a switch, and a scrolling list.
#pragma once

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/popups/Popup.h"

namespace Engine {
class Dropdown;
class InputField;
class Routine;
class ScrollRect;
class Toggle;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

namespace App::Demo {

class GalleryPopup : public Popup {
public:
    RT_CLASS(GalleryPopup);

    // Seconds the loading overlay stays up after "Play solo".
    static constexpr float LOADING_SECONDS = 1.5f;

    GalleryPopup() = default;

    static const Engine::Template<GalleryPopup>& Template();

    Engine::Ref<Zorv::Tovak::View::Button> playButton;
    Engine::Ref<Zorv::Tovak::View::Button> testPopupButton;
    Engine::Ref<Zorv::Tovak::View::Button> toastButton;
    Engine::Ref<Engine::InputField> nameField;
    Engine::Ref<Engine::Dropdown> languageChoice;
    Engine::Ref<Engine::Toggle> hintsSwitch;
    Engine::Ref<Engine::ScrollRect> list;

    void OnCreate() override;

protected:
    // A gallery destroyed while it holds the loading overlay lets go of it.
    void OnDestroy() override;

private:
    void ShowLoading();
    void OpenTestPopup();
    void QueueToast();
    Engine::Routine HideLoadingLater();

    int _toastsQueued = 0;
};

}  // namespace App::Demo
