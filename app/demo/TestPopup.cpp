/*
 * Builds a settings-like card from code and connects its switches to the game's sound. The
 * template's builder lays out the card and stores the three switches and the button in the popup's
 * fields. OnCreate dereferences those fields, so they must be filled before it runs; it then shows
 * the current sound state and adds the listeners. Later taps go through these to SoundManager or
 * PopupController, and do nothing when that instance is null.
 */
#include "app/demo/TestPopup.h"

#include "app/demo/DemoWidgets.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Toggle.h"
#include "framework/Button.h"
#include "game/look/SoundManager.h"
#include "game/look/UiKit.h"
#include "game/popups/PopupController.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(App::Demo::TestPopup, "App.Demo.TestPopup", "Game") { type.Base<Popup>(); }

namespace App::Demo {

using Engine::Ref;

namespace {

constexpr float kCardWidth = 315.0f;
constexpr float kRowHeight = 56.0f;

Engine::Template<TestPopup> MakeTemplate() {
    return Engine::Template<TestPopup>("TestPopup", [](Engine::GameObject& root) {
        UiKit::StretchRoot(root);
        Ref<TestPopup> popup = root.AddComponent<TestPopup>();

        const float height = 64.0f + 3.0f * kRowHeight + 96.0f;
        Ref<Engine::RectTransform> card =
            UiKit::Card(root.GetTransform(), "Card", {0.0f, -30.0f}, {kCardWidth, height});
        Ref<Engine::RectTransform> titleRect =
            UiKit::Rect(*card, "Title", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -36.0f}, {-48.0f, 32.0f});
        UiKit::AddLabel(*titleRect, "Settings", "title", "ink");

        const float rowWidth = kCardWidth - 48.0f;
        // Rows are placed by their centres, measured from the card's middle. With a height of 328
        // the first is at 164 - 64 - 28 = 72, and the next two at 16 and -40.
        const float firstRow = height / 2.0f - 64.0f - kRowHeight / 2.0f;
        const char* labels[] = {"Sound effects", "Music", "Vibration"};
        // Pointers to the popup's own fields, so the loop's assignment fills the members OnCreate
        // uses.
        Ref<Engine::Toggle>* switches[] = {&popup->soundSwitch, &popup->musicSwitch, &popup->vibrationSwitch};
        for (int i = 0; i < 3; ++i) {
            const float y = firstRow - static_cast<float>(i) * kRowHeight;
            Ref<Engine::RectTransform> line = UiKit::Centered(
                *card, "Line" + std::to_string(i), {0.0f, y + kRowHeight / 2.0f}, {rowWidth, 1.0f});
            UiKit::AddImage(*line, "", "cardLine")->SetRaycastTarget(false);
            *switches[i] = DemoWidgets::SwitchRow(*card, std::string("Row") + std::to_string(i), labels[i],
                                                  {0.0f, y}, rowWidth, kRowHeight);
        }
        // The centre is at -164 + 48 = -116, the middle of the 96 units left below the last row.
        popup->closeButton =
            UiKit::PillButton(*card, "Close", "Close", "primary", {0.0f, -height / 2.0f + 48.0f}, 200.0f);
        return popup;
    });
}

}  // namespace

const Engine::Template<TestPopup>& TestPopup::Template() {
    // Built on the first call; later calls return the same object.
    static const Engine::Template<TestPopup> value = MakeTemplate();
    return value;
}

void TestPopup::OnCreate() {
    Popup::OnCreate();
    if (Ref<SoundManager> sound = SoundManager::Instance()) {
        // Set without notifying, so showing the current state doesn't count as a change by the
        // player.
        soundSwitch->SetIsOnWithoutNotify(sound->IsSoundOn());
        musicSwitch->SetIsOnWithoutNotify(sound->MusicSource() && sound->MusicSource()->IsPlaying());
    }
    soundSwitch->OnValueChanged().AddListener(System::Action<bool>(this, &TestPopup::SetSound));
    musicSwitch->OnValueChanged().AddListener(System::Action<bool>(this, &TestPopup::SetMusic));
    vibrationSwitch->SetIsOnWithoutNotify(true);
    closeButton->AddButtonClickListener(System::Action<>(this, &TestPopup::Close));
}

void TestPopup::SetSound(bool on) {
    if (Ref<SoundManager> sound = SoundManager::Instance()) {
        sound->ControlSound(on);
        // Played after the switch takes effect, so the click is requested under the new setting.
        sound->PlayButtonClick();
    }
}

void TestPopup::SetMusic(bool on) {
    if (Ref<SoundManager> sound = SoundManager::Instance()) sound->ControlMusic(on);
}

void TestPopup::Close() {
    // Closes whichever popup the controller holds last, without naming this one.
    if (Ref<PopupController> controller = PopupController::Instance()) controller->CloseLast();
}

}  // namespace App::Demo
