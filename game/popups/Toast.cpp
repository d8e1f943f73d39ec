#include "game/popups/Toast.h"

#include <string>

#include "engine/Resources.h"
#include "engine/routine/Routine.h"
#include "engine/routine/WaitSeconds.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/tween/Sequence.h"
#include "engine/ui/tween/Tween.h"
#include "game/look/SoundManager.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/Localization.h"

RT_DEFINE_TYPE(Toast, "Toast", "Game") { type.Base<Engine::Behaviour>(); }

void Toast::Show(std::shared_ptr<AchievementData> data) {
    if (!data) throw System::ArgumentNullException("data");
    toasts.Enqueue(std::move(data));
}

void Toast::ResetForTests() {
    toasts.Clear();
    busy = false;
}

void Toast::Start() { StartRoutine(Run()); }

Engine::Routine Toast::Run() {
    for (;;) {
        // A sequence that died with its card (the card destroyed apart from this component) never
        // reaches its callback; without this the queue would stay blocked for good.
        if (_showing && !(_sequence && _sequence->IsActive())) Release();
        if (!busy && !toasts.IsEmpty()) ShowNext();
        co_await Engine::WaitSeconds(CHECK_INTERVAL);
    }
}

void Toast::ShowNext() {
    busy = true;
    _showing = true;
    const std::shared_ptr<AchievementData> data = toasts.Dequeue();
    if (_icon) {
        std::shared_ptr<Engine::Sprite> sprite = Engine::Resources::LoadSprite(ICON_FOLDER + data->image);
        if (!sprite) sprite = Engine::Resources::LoadSprite(std::string(ICON_FOLDER) + DEFAULT_ICON);
        _icon->SetSprite(std::move(sprite));
    }
    if (_header) _header->SetText(Localization::GetText(data->name));
    if (_description) _description->SetText(Localization::GetText(data->description));
    if (Engine::Ref<SoundManager> sound = SoundManager::Instance()) sound->PlayAchievementEarned();
    if (!_rectTransform) {
        // Nothing to slide: the record counts as shown.
        Release();
        return;
    }
    _rectTransform->SetAnchoredPosition({OFF_SCREEN_X, CARD_Y});
    _sequence = Engine::Sequence::Create();
    _sequence->Append(Engine::Tween::AnchorPosX(_rectTransform, 0.0f, MOVE_TIME))
        .AppendInterval(HOLD_TIME)
        .Append(Engine::Tween::AnchorPosX(_rectTransform, -OFF_SCREEN_X, MOVE_TIME))
        .AppendCallback(System::Action<>(this, &Toast::Release));
}

void Toast::Release() {
    if (!_showing) return;
    _showing = false;
    busy = false;
    _sequence.reset();
}

void Toast::OnDestroy() {
    // The card goes with this component: a busy flag left set would hold back every later toast.
    if (!_showing) return;
    if (_sequence) _sequence->Kill(false);
    _showing = false;
    busy = false;
    _sequence.reset();
}
