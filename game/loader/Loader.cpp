/*
 * Runs the boot as one coroutine, Boot, which goes through numbered stages and ends by opening the
 * menu or the language selection. The bounded waits share one counter, _timePassed, fed from two
 * sides: CountingStep adds a frame's delta when the routine waits, and OnLogoUpdate adds it again
 * while the logo moves. Two flags are set by callbacks and polled by the routine: FetchCompleted
 * ends the remote configuration wait, OnLogoComplete the logo wait. OnDestroy cuts both links,
 * since either callback could otherwise come after the loader has gone.
 */
#include "game/loader/Loader.h"

#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/WaitFrame.h"
#include "engine/ui/tween/Sequence.h"
#include "engine/ui/tween/Tween.h"
#include "game/haptics/VibrationManager.h"
#include "game/language/LanguageInfoBank.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/profile/ProfileGlass.h"
#include "game/server/DataRequest.h"
#include "runtime/TypeBuilder.h"
#include "sdk/ads/Ads.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/Initializer.h"
#include "sdk/device/GeoLocation.h"
#include "sdk/privacy/PrivacyManager.h"

RT_DEFINE_TYPE(Loader, "Loader", "Game") { type.Base<Engine::Behaviour>(); }

namespace {

using Engine::Ref;
using Zorv::Ostrel::Core::ConnectionListener;
using Zorv::Ostrel::Core::Internal::Initializer;
using Zorv::Ostrel::GameData::RC;
using Zorv::Ostrel::GameData::RemoteConfigManager;
using Zorv::Ostrel::Monetization::Ads;
using Zorv::Ostrel::Privacy::PrivacyManager;
using Zorv::Ostrel::Tools::GeoLocation;
using Zorv::TremorLoom::VibrationManager;

constexpr float kLogoSlideSeconds = 0.5f;
constexpr float kLogoPauseSeconds = 0.4f;
constexpr float kLogoEndX = 0.0f;
constexpr float kLogoEndY = -50.0f;

}  // namespace

void Loader::FetchCompleted(bool /*success*/) { _rcFetchCompleted = true; }

void Loader::Start() {
    // The frame rate before anything else: the boot's own frames already run at it.
    Engine::Application::SetTargetFrameRate(120);
    Engine::Screen::SetSleepTimeout(Engine::Screen::NeverSleep);
    Engine::Input::SetMultiTouchEnabled(false);
    StartRoutine(Boot());
}

void Loader::OnDestroy() {
    // Neither the sequence's callbacks nor the fetch listener may reach this object once it is gone.
    if (_logoSequence) _logoSequence->Kill(false);
    _logoSequence.reset();
    RemoteConfigManager::RemoveFetchListener(_fetchListener);
    // The listener holds this pointer weakly, so a call that can no longer be unregistered finds
    // it expired.
    _self.reset();
}

// The wait comes first, so the delta added is that of the frame in which the routine resumes. With
// frames of 1/64 s, a frame during the logo adds 2/64 in all.
Engine::Routine Loader::CountingStep() {
    co_await Engine::WaitFrame();
    _timePassed += Engine::Time::DeltaTime();
}

Engine::Routine Loader::Boot() {
    _step = 1;
    StartLogoSequence();
    co_await CountingStep();

    _step = 2;
    // A fetch that has already ended, well or badly, counts as completed and no listener is added,
    // as stage 6 then has nothing to wait for.
    _rcFetchCompleted = RemoteConfigManager::FetchStatus().has_value();
    if (!_rcFetchCompleted) RemoteConfigManager::AddFetchListener(_fetchListener);
    co_await CountingStep();

    _step = 3;
    while (_timePassed < NETWORK_CHECK_DURATION && !ConnectionListener::Reachable()) co_await CountingStep();
    // Offline, every later bounded wait ends at once.
    if (!ConnectionListener::Reachable()) _timePassed = MAX_LOAD_DURATION;

    _step = 4;
    // The hold is asked once; after that only the geolocation request is watched.
    if (Initializer::LoaderHoldRequired()) {
        while (GeoLocation::IsRequesting() && _timePassed < MAX_LOAD_DURATION) co_await CountingStep();
    }

    _step = 5;
    // Unbounded here: the flow bounds its own wait. Nothing is counted meanwhile but the logo's updates.
    const Engine::RoutineHandle consent = PrivacyManager::AskConsentAsync(false);
    if (!consent.IsDone()) co_await consent;
    co_await CountingStep();

    _step = 6;
    while (!_rcFetchCompleted && _timePassed < MAX_LOAD_DURATION) co_await CountingStep();
    // Reached also when the wait ran out or no listener was added; a fetch ending later must not
    // call in.
    RemoteConfigManager::RemoveFetchListener(_fetchListener);

    _step = 7;
    VibrationManager::Init();
    // The setting is applied after Init, so with vibration off the haptics are started and at once
    // stopped.
    if (!PlayerPrefsManager::GetVibration()) VibrationManager::Deactivate();
    Ads::Banner()->Show();
    co_await CountingStep();

    _step = 8;
    while (!Ads::RewardedVideo()->IsReady() && _timePassed < MAX_LOAD_DURATION) co_await CountingStep();

    // This wait has no bound, but cannot hang for want of a logo: StartLogoSequence then sets the
    // flag itself. Its frames are not counted by the routine, as no bounded wait follows.
    _step = 9;
    while (!_animationCompleted) co_await Engine::WaitFrame();

    _step = 10;
    // Set before the first screen opens, so the address is in place by then; without a value it
    // becomes empty.
    DataRequest::EndPoint = RemoteConfigManager::GetStringValue(RC::game_server_endpoint).value_or("");
    co_await CountingStep();

    _step = 11;
    OpenFirstScreen();
    _step = FINISHED_STEP;
}

void Loader::StartLogoSequence() {
    const Ref<PopupController> controller = PopupController::Instance();
    if (!controller || !controller->LogoRectTransform()) {
        Engine::Console::Error("Loader: no logo to animate");
        _animationCompleted = true;
        return;
    }
    // A stored language outside the catalogue shows the fallback's logo; an empty catalogue keeps the
    // scene's own.
    if (const Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance()) {
        if (const std::optional<LanguageInfoBank::Language> language =
                bank->AvailableOrFallback(PlayerPrefsManager::GetLanguage())) {
            const std::shared_ptr<LanguageInfo> info = bank->GetLanguageInfo(*language);
            if (info && info->Logo().IsSet())
                controller->ShowLogo(Engine::Resources::LoadSprite(info->Logo().name));
        }
    }
    const Ref<Engine::RectTransform>& logo = controller->LogoRectTransform();
    // 0.5 s sideways, 0.4 s of rest and 0.5 s vertically make 1.4 s, the least time a boot with a
    // logo takes.
    _logoSequence = Engine::Sequence::Create();
    _logoSequence->Append(Engine::Tween::AnchorPosX(logo, kLogoEndX, kLogoSlideSeconds))
        .AppendInterval(kLogoPauseSeconds)
        .Append(Engine::Tween::AnchorPosY(logo, kLogoEndY, kLogoSlideSeconds));
    // The callbacks carry a bare pointer to the loader, which is why OnDestroy kills the sequence.
    _logoSequence->OnUpdate(System::Action<>(this, &Loader::OnLogoUpdate))
        .OnComplete(System::Action<>(this, &Loader::OnLogoComplete));
}

void Loader::OnLogoUpdate() { _timePassed += Engine::Time::DeltaTime(); }

void Loader::OnLogoComplete() { _animationCompleted = true; }

void Loader::OpenFirstScreen() {
    const Ref<PopupController> controller = PopupController::Instance();
    if (!controller) {
        Engine::Console::Error("Loader: no popup controller to open the first screen on");
        return;
    }
    const Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    const PlayerPrefsManager::Language language = PlayerPrefsManager::GetLanguage();
    // HasLanguage is asked besides the value, since GetLanguage answers even when nothing is
    // stored; the language must also be both in the catalogue and active. Anything else leads to
    // the selection.
    if (PlayerPrefsManager::HasLanguage() && bank && bank->LanguageAvailable(language) &&
        bank->LanguageActive(language)) {
        ProfileGlass::Load();
        controller->OpenMenu();
    } else {
        controller->OpenLanguageSelection();
    }
}
