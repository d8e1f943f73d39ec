/*
 * Builds the settings card in code and runs its three switches. Build lays out the card from the
 * constants below and hands the buttons and knobs it made to the popup; OnCreate then sets the
 * knobs from the stored settings and attaches the click handlers. A press inverts the stored
 * value, passes the change to the sound or vibration manager and ends in the matching Update
 * method, which reads the store again and calls PlaceKnob. OnCreate needs the references from
 * Build to be set, since it silently skips a null one.
 */
#include "game/menu/SettingsPopup.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/haptics/VibrationManager.h"
#include "game/haptics/VibrationType.h"
#include "game/lobby/LobbyLayout.h"
#include "game/look/LocalizedTMPText.h"
#include "game/look/SoundManager.h"
#include "game/look/UiKit.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "runtime/TypeBuilder.h"
#include "sdk/support/HelpCenter.h"

RT_DEFINE_TYPE(SettingsPopup, "SettingsPopup", "Game") { type.Base<Popup>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;
using Zorv::Tovak::View::Button;

constexpr const char* kTitleKey = "settings_title";
constexpr const char* kMusicKey = "settings_music";
constexpr const char* kSoundKey = "settings_sound";
constexpr const char* kVibrationKey = "settings_vibration";
constexpr const char* kSupportKey = "settings_support";

// The card and its rows, in canvas units; y from the card's top.
constexpr float kCardWidth = 315.0f;
constexpr float kPadding = 20.0f;
// Width left between the side paddings: 315 - 2 * 20 = 275. The title, the rows and the version
// line share it.
constexpr float kInner = kCardWidth - 2.0f * kPadding;
constexpr float kTitleTop = 22.0f;
constexpr float kFirstRowTop = 70.0f;
constexpr float kRowHeight = 60.0f;
constexpr int kRows = 3;
// Below the last row: 70 + 3 * 60 + 16 = 266. A fourth switch needs kRows raised, or it would run
// into the support pill.
constexpr float kSupportTop = kFirstRowTop + kRows * kRowHeight + 16.0f;
constexpr float kSupportWidth = 220.0f;
// 266 + 52 + 14 = 332. The pill's real height comes from the theme in Build, so a change there has
// to be matched here to keep the gap.
constexpr float kVersionTop = kSupportTop + 52.0f + 14.0f;
// 332 + 20 + 14 = 366. The card grows with whatever is added above, because each offset builds on
// the previous one.
constexpr float kCardHeight = kVersionTop + 20.0f + 14.0f;
constexpr float kIconSize = 28.0f;
constexpr float kLabelLeft = 44.0f;
constexpr float kKnobSize = 26.0f;

Ref<Engine::Text> Localized(RectTransform& rect, const char* key, std::string_view style,
                            Engine::TextAnchor alignment) {
    Ref<Engine::Text> label = LobbyLayout::Localized(rect, key, style, "ink", alignment);
    LobbyLayout::OneLine(*label, 10);
    return label;
}

// The knob to the right while on, to the left while off, the same distance from the track's middle;
// the track takes the accent colour while on.
void PlaceKnob(const Ref<RectTransform>& knob, bool on) {
    // Without a knob the track's colour stays as it is too, since the track is reached through the
    // knob.
    if (!knob) return;
    const Engine::Vector2 at = knob->AnchoredPosition();
    // Taking the distance from the present position makes repeated calls harmless: a knob at -13
    // goes to 13 when on, and stays at 13 if placed on again. A knob at exactly 0 could not move
    // to either side.
    const float x = std::fabs(at.x);
    knob->SetAnchoredPosition({on ? x : -x, at.y});
    // The knob has to be a direct child of the track, as SwitchRow makes it, for the colour to
    // reach the right image.
    if (Engine::Transform* track = knob->GetTransform().Parent()) {
        if (Ref<Engine::Image> face = track->GetGameObject().GetComponent<Engine::Image>())
            face->SetColor(Theme::Current()->PaletteColor(on ? "accent" : "switchOff"));
    }
}

// One row of the card: icon, label and the switch "<name>" with its knob, `top` units down the card.
struct Row {
    Ref<Button> toggle;
    Ref<RectTransform> knob;
};
// Lays the row out from both ends: icon and label from the left, track from the right. The switch
// object is called `name` and the row `name` + "Row", so a search for "MusicToggle" finds the
// button and not its row. The track starts in its off look; OnCreate corrects it from the store.
Row SwitchRow(RectTransform& card, const std::string& name, const char* icon, const char* key, float top,
              bool line) {
    Ref<RectTransform> row =
        UiKit::TopLeft(card.GetTransform(), name + "Row", kPadding, top, kInner, kRowHeight);
    Ref<RectTransform> iconRect = UiKit::Rect(row->GetTransform(), "Icon", {0.0f, 0.5f}, {0.0f, 0.5f},
                                              {kIconSize / 2.0f, 0.0f}, {kIconSize, kIconSize});
    // Icon, line and knob are no raycast targets, which leaves the track's image to receive the
    // press, even where the knob covers it.
    UiKit::AddImage(*iconRect, icon, "accent")->SetRaycastTarget(false);
    // The label stops 12 units short of the track, so 56 + 12 = 68 units stay free on the right.
    // With 44 free on the left, the stretched rect is 275 - 112 = 163 wide and its middle shifts
    // by (44 - 68) / 2 = -12, which puts it from 44 to 207 in the row.
    const float labelRight = SettingsPopup::TRACK_WIDTH + 12.0f;
    Ref<RectTransform> labelRect =
        UiKit::Rect(row->GetTransform(), "Label", {0.0f, 0.5f}, {1.0f, 0.5f},
                    {(kLabelLeft - labelRight) / 2.0f, 0.0f}, {-(kLabelLeft + labelRight), 28.0f});
    Localized(*labelRect, key, "body", Engine::TextAnchor::MiddleLeft);
    if (line) {
        Ref<RectTransform> rule =
            UiKit::Rect(row->GetTransform(), "Line", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.5f}, {0.0f, 1.0f});
        UiKit::AddImage(*rule, "", "cardLine")->SetRaycastTarget(false);
    }

    // Held for the rest of the function, so the animation and the colours come from the same theme
    // object.
    const std::shared_ptr<const Theme> theme = Theme::Current();
    Ref<RectTransform> track = UiKit::Rect(row->GetTransform(), name, {1.0f, 0.5f}, {1.0f, 0.5f},
                                           {-SettingsPopup::TRACK_WIDTH / 2.0f, 0.0f},
                                           {SettingsPopup::TRACK_WIDTH, SettingsPopup::TRACK_HEIGHT});
    Ref<Engine::Image> face = UiKit::AddImage(*track, "ui/capsule", "switchOff");
    Ref<Button> toggle = track->GetGameObject().AddComponent<Button>();
    toggle->SetTargetGraphic(face.Get());
    toggle->SetTransition(Engine::Transition::Animation);
    toggle->SetAnimation(theme->AnimationBlockOf("card"));
    toggle->SetColors(theme->ColorBlockOf("card"));
    // At x = -13 a knob 26 wide covers -26 to 0 from the track's middle, which leaves 2 units to
    // the track's end at -28. Mirrored to 13 it leaves the same gap on the right.
    Ref<RectTransform> knob =
        UiKit::Centered(track->GetTransform(), "Knob", {SettingsPopup::KNOB_X, 0.0f}, {kKnobSize, kKnobSize});
    UiKit::AddImage(*knob, "ui/circle", "card")->SetRaycastTarget(false);
    return {toggle, knob};
}

Ref<PopupController> Controller() { return PopupController::Instance(); }

}  // namespace

// The popup component is added before its children exist, and its references are filled in only at
// the end. Code that runs inside AddComponent therefore can't use them yet.
Ref<SettingsPopup> SettingsPopup::Build(Engine::GameObject& root) {
    // No background of its own: the scene's shows round the card.
    UiKit::StretchRoot(root);
    Ref<SettingsPopup> popup = root.AddComponent<SettingsPopup>();
    Engine::Transform& screen = root.GetTransform();

    Ref<RectTransform> card = UiKit::Card(screen, "Card", {0.0f, 0.0f}, {kCardWidth, kCardHeight});
    Localized(*UiKit::TopLeft(card->GetTransform(), "Title", kPadding, kTitleTop, kInner, 32.0f), kTitleKey,
              "title", Engine::TextAnchor::MiddleCenter);

    const Row music = SwitchRow(*card, "MusicToggle", "ui/note", kMusicKey, kFirstRowTop, true);
    const Row sound =
        SwitchRow(*card, "SoundToggle", "ui/speaker", kSoundKey, kFirstRowTop + kRowHeight, true);
    // The last row gets no line, as no further row follows it to be separated from.
    const Row vibration = SwitchRow(*card, "VibrationToggle", "ui/vibration", kVibrationKey,
                                    kFirstRowTop + 2.0f * kRowHeight, false);

    // The pill is placed by its middle, measured upwards from the card's middle. Its top edge lies
    // at 183 - 266 = -83, which is 266 below the card's top whatever height the theme gives; half
    // of that height is then taken off.
    const float supportHeight = Theme::Current()->Button("accent").height;
    Ref<Button> support =
        UiKit::PillButton(card->GetTransform(), "SupportButton", "", "accent",
                          {0.0f, kCardHeight / 2.0f - kSupportTop - supportHeight / 2.0f}, kSupportWidth);
    if (Ref<Engine::Text> label = LobbyLayout::PillLabel(*support)) {
        // A cast to a reference throws std::bad_cast if the label's transform is not a
        // RectTransform, so there is no null to check.
        auto& labelRect = dynamic_cast<RectTransform&>(label->GetTransform());
        // Room for the question mark on the left, kept on the right too so the label stays centred.
        labelRect.SetSizeDelta(labelRect.SizeDelta() - Engine::Vector2{2.0f * 30.0f, 0.0f});
        // The pill brings its own label, so the translation component is attached by hand here
        // instead of through Localized.
        Ref<LocalizedTMPText> localized = label->GetGameObject().AddComponent<LocalizedTMPText>();
        localized->text = label;
        localized->key = kSupportKey;
        LobbyLayout::OneLine(*label, 10);
    }
    Ref<RectTransform> question = UiKit::Rect(support->GetTransform(), "Question", {0.0f, 0.5f}, {0.0f, 0.5f},
                                              {30.0f, 2.0f}, {24.0f, 24.0f});
    UiKit::AddImage(*question, "ui/question", "accentText")->SetRaycastTarget(false);

    popup->_versionText = UiKit::AddLabel(
        *UiKit::TopLeft(card->GetTransform(), "Version", kPadding, kVersionTop, kInner, 20.0f), "", "caption",
        "inkMuted");
    // The version is shown character for character, with no part of it read as markup.
    popup->_versionText->SetSupportRichText(false);

    // Over the background, where the white cross shows.
    Ref<Button> close = UiKit::CloseCrossAtRight(screen);

    popup->_musicToggle = music.toggle;
    popup->_musicStatusIndicator = music.knob;
    popup->_soundToggle = sound.toggle;
    popup->_soundStatusIndicator = sound.knob;
    popup->_vibrationToggle = vibration.toggle;
    popup->_vibrationStatusIndicator = vibration.knob;
    popup->_supportButton = support;
    popup->_closeButton = close;
    return popup;
}

// The function-local static registers the template once, on the first call; later calls return the
// same object.
const Engine::Template<SettingsPopup>& SettingsPopup::Template() {
    static const Engine::Template<SettingsPopup> value = [] {
        Engine::Template<SettingsPopup> made("SettingsPopup", &SettingsPopup::Build);
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

// The knobs are placed from the store before the listeners are attached, so the first press starts
// from a display that matches the stored values. Close and support need no popup instance and are
// bound as static functions.
void SettingsPopup::OnCreate() {
    Popup::OnCreate();
    UpdateMusic();
    UpdateSound();
    UpdateVibration();
    if (_versionText) _versionText->SetText(Engine::Application::Version());
    if (_musicToggle)
        _musicToggle->AddButtonClickListener(System::Action<>(this, &SettingsPopup::OnMusicToggleClicked));
    if (_soundToggle)
        _soundToggle->AddButtonClickListener(System::Action<>(this, &SettingsPopup::OnSoundToggleClicked));
    if (_vibrationToggle)
        _vibrationToggle->AddButtonClickListener(
            System::Action<>(this, &SettingsPopup::OnVibrationToggleClicked));
    if (_closeButton)
        _closeButton->AddButtonClickListener(System::Action<>(&SettingsPopup::OnCloseButtonClicked));
    if (_supportButton)
        _supportButton->AddButtonClickListener(System::Action<>(&SettingsPopup::OnSupportButtonClicked));
}

void SettingsPopup::UpdateMusic() { PlaceKnob(_musicStatusIndicator, PlayerPrefsManager::GetMusic()); }
void SettingsPopup::UpdateSound() { PlaceKnob(_soundStatusIndicator, PlayerPrefsManager::GetSound()); }
void SettingsPopup::UpdateVibration() {
    PlaceKnob(_vibrationStatusIndicator, PlayerPrefsManager::GetVibration());
}

// The new value comes from the store and not from the knob's side. It is stored before it is
// applied, so the choice is kept even when there is no SoundManager, and UpdateMusic, which reads
// the store, must come last.
void SettingsPopup::OnMusicToggleClicked() {
    const bool on = !PlayerPrefsManager::GetMusic();
    PlayerPrefsManager::SetMusic(on);
    if (Ref<SoundManager> sound = SoundManager::Instance()) sound->ControlMusic(on);
    UpdateMusic();
}

// Works like the music switch, with a click sound only when turning on.
void SettingsPopup::OnSoundToggleClicked() {
    const bool on = !PlayerPrefsManager::GetSound();
    PlayerPrefsManager::SetSound(on);
    if (Ref<SoundManager> sound = SoundManager::Instance()) {
        // Switched on first, so the click that confirms it is heard.
        sound->ControlSound(on);
        if (on) sound->PlayButtonClick();
    }
    UpdateSound();
}

void SettingsPopup::OnVibrationToggleClicked() {
    using Zorv::TremorLoom::VibrationManager;
    // Read before the store is changed, because the branch below depends on the old value.
    const bool wasOn = PlayerPrefsManager::GetVibration();
    PlayerPrefsManager::SetVibration(!wasOn);
    if (wasOn) {
        VibrationManager::Deactivate();
    } else {
        // Vibration is initialised before the light impact is requested, so the player feels the
        // confirmation at once. Switching off gives none.
        VibrationManager::Init();
        VibrationManager::Vibrate(Zorv::TremorLoom::VibrationType::LightImpact);
    }
    UpdateVibration();
}

// Closes the controller's last popup without naming this one, so it relies on the settings being
// on top when the cross is pressed.
void SettingsPopup::OnCloseButtonClicked() {
    if (Ref<PopupController> controller = Controller()) controller->CloseLast();
}

// The empty list means no extra contact lines; it also replaces the lines an earlier request left
// behind.
void SettingsPopup::OnSupportButtonClicked() { Zorv::Ostrel::Tools::Support::HelpCenter::GetSupport({}); }
