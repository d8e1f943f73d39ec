// The settings screen: switches for music, sound effects and vibration, the application's version, a
// support pill and the close cross. It keeps no state: each switch reads the player-data store, stores
// the opposite, applies it and moves its knob (right when on, left when off). Built from the template
// "SettingsPopup", opened from the menu's gear.
#pragma once

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/popups/Popup.h"

namespace Engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class SettingsPopup : public Popup {
public:
    RT_CLASS(SettingsPopup);

    // Canvas units: a switch's track and where its knob rests (the off side) in the template.
    static constexpr float TRACK_WIDTH = 56.0f;
    static constexpr float TRACK_HEIGHT = 30.0f;
    static constexpr float KNOB_X = -13.0f;

    SettingsPopup() = default;

    // The registered template "SettingsPopup".
    static const Engine::Template<SettingsPopup>& Template();

    // Places the knobs, shows the version and wires the switches, support and close.
    void OnCreate() override;

    // Each knob's anchored x becomes |x| while its setting is on and -|x| while off; y stays.
    void UpdateMusic();
    void UpdateSound();
    void UpdateVibration();

    const Engine::Ref<Zorv::Tovak::View::Button>& MusicToggle() const { return _musicToggle; }
    const Engine::Ref<Zorv::Tovak::View::Button>& SoundToggle() const { return _soundToggle; }
    const Engine::Ref<Zorv::Tovak::View::Button>& VibrationToggle() const { return _vibrationToggle; }
    const Engine::Ref<Zorv::Tovak::View::Button>& CloseButton() const { return _closeButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& SupportButton() const { return _supportButton; }
    const Engine::Ref<Engine::RectTransform>& MusicStatusIndicator() const { return _musicStatusIndicator; }
    const Engine::Ref<Engine::RectTransform>& SoundStatusIndicator() const { return _soundStatusIndicator; }
    const Engine::Ref<Engine::RectTransform>& VibrationStatusIndicator() const {
        return _vibrationStatusIndicator;
    }
    const Engine::Ref<Engine::Text>& VersionText() const { return _versionText; }

private:
    // The template's builder.
    static Engine::Ref<SettingsPopup> Build(Engine::GameObject& root);
    void OnMusicToggleClicked();
    void OnSoundToggleClicked();
    void OnVibrationToggleClicked();
    static void OnCloseButtonClicked();
    static void OnSupportButtonClicked();

    // Editor references, set by the template.
    Engine::Ref<Zorv::Tovak::View::Button> _musicToggle;
    Engine::Ref<Zorv::Tovak::View::Button> _soundToggle;
    Engine::Ref<Zorv::Tovak::View::Button> _vibrationToggle;
    Engine::Ref<Zorv::Tovak::View::Button> _closeButton;
    Engine::Ref<Zorv::Tovak::View::Button> _supportButton;
    Engine::Ref<Engine::RectTransform> _musicStatusIndicator;
    Engine::Ref<Engine::RectTransform> _soundStatusIndicator;
    Engine::Ref<Engine::RectTransform> _vibrationStatusIndicator;
    Engine::Ref<Engine::Text> _versionText;
};
