/*
 * Lets the player set up a solo round and starts it without asking a server for the board. On
 * creation the time limit kept in GameConfig is selected again and the three timer segments are
 * wired; a press on one stores its limit there and repaints labels and picture. Play looks up the
 * player's language in the bank, puts a random level of it into GameConfig and opens the round
 * screen. Timers, labels, sprites and buttons are parallel arrays, tied together by the index that
 * TimerIndex gives.
 */
#include "game/lobby/GameplaySPLobbyPopup.h"

#include <optional>
#include <string>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/language/LanguageInfoBank.h"
#include "game/lobby/LobbyLayout.h"
#include "game/look/UiKit.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/round/GameConfig.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(GameplaySPLobbyPopup, "GameplaySPLobbyPopup", "Game") { type.Base<GameplayLobbyPopup>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;

// The order is shared with kTimerLabels and kTimerSprites and must agree with TimerIndex: entry i
// has to be the timer for which TimerIndex returns i, or a press would light another segment than
// the one pressed.
constexpr GameTimer kTimers[GameplaySPLobbyPopup::TIMER_COUNT] = {GameTimer::Regular, GameTimer::Extended,
                                                                  GameTimer::Infinite};
constexpr const char* kTimerLabels[GameplaySPLobbyPopup::TIMER_COUNT] = {"1:30", "2:30", "\xE2\x88\x9E"};
constexpr const char* kTimerSprites[GameplaySPLobbyPopup::TIMER_COUNT] = {"ui/timer_90", "ui/timer_150",
                                                                          "ui/timer_inf"};
constexpr const char* kTitleKey = "lobby_txt_solo_title";
constexpr float kTimerPictureSize = 72.0f;

}  // namespace

int GameplaySPLobbyPopup::TimerIndex(GameTimer timer) {
    if (timer == GameTimer::Infinite) return 2;
    if (timer == GameTimer::Extended) return 1;
    return 0;
}

void GameplaySPLobbyPopup::OnCreate() {
    GameplayLobbyPopup::OnCreate();
    // Selecting the stored timer writes the same value back, but it also paints the labels and the
    // picture, which the template leaves without a selection.
    OnGameTimerSelected(GameConfig::Timer());
    for (int i = 0; i < TIMER_COUNT; ++i) {
        if (!_gameTimerButtons[i]) continue;
        const Ref<GameplaySPLobbyPopup> self(this);
        // Each listener captures its own copy of the timer, so it does not depend on the loop
        // variable after the loop has ended.
        const GameTimer timer = kTimers[i];
        _gameTimerButtons[i]->AddButtonClickListener(System::Action<>([self, timer] {
            if (self) self->OnGameTimerSelected(timer);
        }));
    }
}

void GameplaySPLobbyPopup::OnGameTimerSelected(GameTimer timer) {
    GameConfig::SetTime(timer);
    // The look follows the argument, not what GameConfig kept. For Extended the index is 1: label
    // 1 turns white, labels 0 and 2 black, and the picture becomes "ui/timer_150".
    const int index = TimerIndex(timer);
    for (int i = 0; i < TIMER_COUNT; ++i) {
        if (_gameTimerTexts[i])
            _gameTimerTexts[i]->SetColor(i == index ? Engine::Color::White() : Engine::Color::Black());
    }
    if (_gameTimerImage) _gameTimerImage->SetSprite(_gameTimerSprites[index]);
}

void GameplaySPLobbyPopup::OnPlayButtonClicked() {
    // A second press while the round screen is coming up must not draw another board, as that
    // would replace the round already handed over in GameConfig.
    if (HasOpenedGameplay()) return;
    const Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    // Both a missing bank and a bank without any usable language end as nullopt, so past the check
    // below the bank is known to exist and can be used without another test.
    const std::optional<LanguageInfoBank::Language> language =
        bank ? bank->AvailableOrFallback(PlayerPrefsManager::GetLanguage()) : std::nullopt;
    if (!language) {
        Engine::Console::Error("GameplaySPLobbyPopup: the language catalogue is empty; no solo round");
        return;
    }
    const std::shared_ptr<LanguageInfo> info = bank->GetLanguageInfo(*language);
    // Without info for the language the press has no effect: GameConfig keeps its round and the
    // lobby stays open.
    if (!info) return;
    // The board has to be in GameConfig before the round screen opens, because that screen plays
    // the round it finds there.
    GameConfig::SetData(info->GetRandomLevel());
    OpenGameplay();
}

// --- Template ---

const Engine::Template<GameplaySPLobbyPopup>& GameplaySPLobbyPopup::Template() {
    static const Engine::Template<GameplaySPLobbyPopup> value = [] {
        Engine::Template<GameplaySPLobbyPopup> made("GameplaySPLobbyPopup", [](Engine::GameObject& root) {
            UiKit::ScreenRoot(root);
            Ref<GameplaySPLobbyPopup> popup = root.AddComponent<GameplaySPLobbyPopup>();
            Engine::Transform& screen = root.GetTransform();

            // 64 units are left free on either side (64 + 247 + 64 = 375), which keeps the heading
            // centred and out of the corners.
            Ref<Engine::Text> title =
                LobbyLayout::Localized(*UiKit::TopLeft(screen, "Title", 64.0f, 10.0f, 247.0f, 44.0f),
                                       kTitleKey, "title", "onBackground");
            LobbyLayout::OneLine(*title, 12);

            // The parts are placed by hand from the top: the badge takes 126 to 222, the
            // description 234 to 330, the timer row starts at 350 and its picture takes 404 to
            // 476. A taller part needs the ones below it moved.
            LobbyLayout::TypeSegments(*popup, screen, 72.0f);
            LobbyLayout::Badge(*popup, screen, 126.0f);
            LobbyLayout::Description(*popup, screen, 234.0f, 96.0f);

            // The timer segments on the violet accent, and the chosen limit's picture under them.
            const float height = Theme::Current()->Button("segment_timer").height;
            Ref<RectTransform> row = UiKit::TopLeft(screen, "TimerSegments", LobbyLayout::MARGIN, 350.0f,
                                                    LobbyLayout::WIDTH, height);
            constexpr float kGap = 12.0f;
            // Three pills and two gaps fill the row: (351 - 24) / 3 = 109 each.
            const float width = (LobbyLayout::WIDTH - 2.0f * kGap) / 3.0f;
            for (int i = 0; i < TIMER_COUNT; ++i) {
                // Measured from the middle of the row, so the index is shifted by one: the pills
                // sit at -121, 0 and 121, and the outer edges meet the row's ends at 175.5.
                const float x = static_cast<float>(i - 1) * (width + kGap);
                Ref<Zorv::Tovak::View::Button> button =
                    UiKit::PillButton(*row, "TimerButton" + std::to_string(i), kTimerLabels[i],
                                      "segment_timer", {x, 0.0f}, width);
                popup->_gameTimerButtons[i] = button;
                popup->_gameTimerTexts[i] = LobbyLayout::PillLabel(*button);
                // PillLabel returns null when the button has no label child; the button and its
                // sprite are still kept, and OnGameTimerSelected skips the empty text.
                if (popup->_gameTimerTexts[i]) {
                    popup->_gameTimerTexts[i]->SetSupportRichText(false);
                    LobbyLayout::OneLine(*popup->_gameTimerTexts[i], 10);
                }
                popup->_gameTimerSprites[i] = Engine::Resources::LoadSprite(kTimerSprites[i]);
            }
            Ref<RectTransform> picture =
                UiKit::TopLeft(screen, "TimerPicture", (375.0f - kTimerPictureSize) / 2.0f, 404.0f,
                               kTimerPictureSize, kTimerPictureSize);
            // The image is only a place for the picture; OnGameTimerSelected gives it the sprite
            // of the chosen limit, first from OnCreate.
            popup->_gameTimerImage = UiKit::AddImage(*picture, "", Engine::Color::White());
            popup->_gameTimerImage->SetRaycastTarget(false);

            LobbyLayout::Buttons(*popup, screen, 600.0f);
            return popup;
        });
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}
