/*
 * Shows the stored player on a sliding card and drives the sync that fills that store. Load finds
 * the bar through the popup controller and calls RefreshProfile, which either goes straight to
 * RequestProfile or first looks up an old nickname and gets there through OnMigrationResult. Both
 * fetches share _isSyncing and _profileRequestId: each start takes a new id, and an answer changes
 * the flags only while its id is still the latest. Whether the card is out depends on _isOpen and
 * _isSynced together, so Open, a finished fetch and a regained network can each bring it in. Awake
 * must have built the card before a slide can do anything.
 */
#include "game/profile/ProfileGlass.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/SlicedFilledImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/tween/Tween.h"
#include "framework/Button.h"
#include "game/look/UiKit.h"
#include "game/player/Achievements.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/player/UserDataFixer.h"
#include "game/popups/PopupController.h"
#include "game/profile/AvatarController.h"
#include "game/server/UDIDRetrieveData.h"
#include "game/server/UDIDRetrieveRequest.h"
#include "game/server/UserProfileData.h"
#include "game/server/UserProfileRequest.h"
#include "runtime/Enum.h"
#include "runtime/Sha256.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/ConnectionListener.h"

RT_DEFINE_TYPE(ProfileGlass, "ProfileGlass", "Game") { type.Base<Engine::Behaviour>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;
using Zorv::Ostrel::Core::ConnectionListener;
using Zorv::Ostrel::GameData::Analytics;
using Zorv::Tovak::View::Button;

// The card inside the strip, in canvas units from the card's centre.
constexpr float kCardWidth = 351.0f;
constexpr float kCardHeight = 100.0f;
constexpr float kAvatarSize = 76.0f;
// Half the card, a margin of 12 and half the avatar: -175.5 + 12 + 38 = -125.5.
constexpr float kAvatarX = -kCardWidth / 2.0f + 12.0f + kAvatarSize / 2.0f;
constexpr float kBadgeSize = 30.0f;
constexpr float kTrophySize = 48.0f;
// The same margin from the right edge: 175.5 - 12 - 24 = 139.5.
constexpr float kTrophyX = kCardWidth / 2.0f - 12.0f - kTrophySize / 2.0f;
// The nickname and the progress bar get what lies between avatar and trophy, here -73.5 to 103.5,
// so 177 wide around x = 15. Changing a size above moves and resizes them too.
constexpr float kMiddleLeft = kAvatarX + kAvatarSize / 2.0f + 14.0f;
constexpr float kMiddleRight = kTrophyX - kTrophySize / 2.0f - 12.0f;
constexpr float kMiddleWidth = kMiddleRight - kMiddleLeft;
constexpr float kMiddleX = (kMiddleLeft + kMiddleRight) / 2.0f;

// The first 16 hexadecimal digits of the id's SHA-256: enough to tell migrations apart in analytics
// without sending the id itself, which authenticates the player.
std::string IdDigest(const std::string& id) {
    // An empty id stays empty, so a lookup that found nobody is not reported as the digest of an
    // empty string.
    if (id.empty()) return {};
    return System::Sha256::HexDigest(id).substr(0, 16);
}

// The bars whose first "resumed" notice has come. The engine sends OnApplicationPause(false) in every
// behaviour's first frame, before Start and before the loader has set up the server and the language:
// that notice is no resume, and a sync started from it would run on whatever the previous run left.
std::unordered_set<const ProfileGlass*>& FirstNoticeSeen() {
    // Keyed by address, so OnDestroy has to erase the entry: a later bar built at the same address
    // would otherwise take its first notice for a resume.
    static std::unordered_set<const ProfileGlass*> bars;
    return bars;
}

// Builds a round face with a button on the same object and returns the button; callers hang their
// icon under its transform. The face must be the target graphic, because the button's transition
// and colours work on that.
Ref<Button> CircleButton(RectTransform& card, std::string name, Engine::Vector2 position, float size) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    Ref<RectTransform> rect = UiKit::Centered(card.GetTransform(), std::move(name), position, {size, size});
    Ref<Engine::Image> face = UiKit::AddImage(*rect, "ui/circle", "chip");
    Ref<Button> button = rect->GetGameObject().AddComponent<Button>();
    button->SetTargetGraphic(face.Get());
    button->SetTransition(Engine::Transition::Animation);
    button->SetAnimation(theme->AnimationBlockOf("card"));
    button->SetColors(theme->ColorBlockOf("card"));
    return button;
}

}  // namespace

// Goes through the controller's bar, so callers need no reference to one. The call is counted
// before the early returns, which is why a missing controller or bar still shows up in LoadCalls.
void ProfileGlass::Load() {
    ++_loadCalls;
    const Ref<PopupController> controller = PopupController::Instance();
    if (!controller) return;
    const Ref<ProfileGlass> bar = controller->ProfileGlass();
    if (!bar) return;
    if (const Ref<Achievements> achievements = Achievements::Instance()) achievements->SetAchievements();
    bar->RefreshProfile();
}

void ProfileGlass::Awake() {
    // The mask clips the card to the strip while it slides; one placed in the scene already is
    // kept.
    if (!GetGameObject().GetComponent<Engine::RectMask>()) GetGameObject().AddComponent<Engine::RectMask>();
    // Has to come first: the lines below use the rect and the three buttons it creates.
    BuildCard();
    _glassRect->SetAnchoredPosition({0.0f, HIDDEN_Y});
    _glassRect->GetGameObject().SetActive(false);
    _isOpen = false;
    _achievementsButton->AddButtonClickListener(
        System::Action<>(this, &ProfileGlass::OnAchievementsButtonClick));
    _profileButton->AddButtonClickListener(System::Action<>(this, &ProfileGlass::OnProfileButtonClick));
    _profileDisplayButton->AddButtonClickListener(
        System::Action<>(this, &ProfileGlass::OnProfileButtonClick));
    // This listener is registered with a pointer to the bar and outlives it unless OnDestroy
    // removes it with an equal action.
    ConnectionListener::AddPersistentListener(System::Action<bool>(this, &ProfileGlass::OnConnectionChanged));
}

void ProfileGlass::OnDestroy() {
    FirstNoticeSeen().erase(this);
    ConnectionListener::RemovePersistentListener(
        System::Action<bool>(this, &ProfileGlass::OnConnectionChanged));
    // Stops a slide that is still running, so it does not go on moving the card of a destroyed
    // bar.
    if (_slide) _slide->Kill();
    _slide.reset();
}

// Creates the whole hierarchy in code and keeps references only to the parts that change later or
// take clicks. Texts start empty and the progress at 0; ShowStored fills them before the card
// first slides in.
void ProfileGlass::BuildCard() {
    Engine::Transform& strip = GetTransform();
    _glassRect = UiKit::Rect(strip, "Glass", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, SHOWN_Y},
                             {0.0f, STRIP_HEIGHT}, {0.5f, 1.0f});
    // A glass pane over the scene's background rather than a white card: the menu shows through it.
    Ref<RectTransform> card =
        UiKit::Centered(_glassRect->GetTransform(), "Card", {0.0f, 2.0f}, {kCardWidth, kCardHeight});
    UiKit::AddImage(*card, "ui/card", "listPanel");

    _profileButton = CircleButton(*card, "ProfileButton", {kAvatarX, 0.0f}, kAvatarSize);
    Ref<RectTransform> avatar = UiKit::Centered(_profileButton->GetTransform(), "Avatar", {0.0f, 0.0f},
                                                {kAvatarSize - 10.0f, kAvatarSize - 10.0f});
    // Only a placeholder until ShowStored sets the player's own sprite. White leaves the sprite's
    // colours as they are.
    _avatarImage = UiKit::AddImage(*avatar, "avatars/1", Engine::Color::White());
    _avatarImage->SetPreserveAspect(true);
    // Pictures laid over a button do not take the pointer themselves; the button's own face is the
    // target.
    _avatarImage->SetRaycastTarget(false);

    // Sits on the avatar's lower right edge, a third of its size inwards: x = -125.5 + 38 - 10 =
    // -97.5 and y = -38 + 10 = -28.
    Ref<RectTransform> badge = UiKit::Centered(
        card->GetTransform(), "LevelBadge",
        {kAvatarX + kAvatarSize / 2.0f - kBadgeSize / 3.0f, -kAvatarSize / 2.0f + kBadgeSize / 3.0f},
        {kBadgeSize, kBadgeSize});
    UiKit::AddImage(*badge, "ui/circle", "accent")->SetRaycastTarget(false);
    _levelText = UiKit::Label(badge->GetTransform(), "Level", "", "caption", "accentText");
    _levelText->SetSupportRichText(false);

    Ref<RectTransform> nick = UiKit::Centered(card->GetTransform(), "ProfileDisplayButton", {kMiddleX, 14.0f},
                                              {kMiddleWidth, 36.0f});
    // An invisible face: the nickname area is a pointer target of its own.
    Ref<Engine::Image> nickFace = UiKit::AddImage(*nick, "", Engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    _profileDisplayButton = nick->GetGameObject().AddComponent<Button>();
    _profileDisplayButton->SetTargetGraphic(nickFace.Get());
    _usernameText = UiKit::Label(nick->GetTransform(), "Username", "", "heading", "onBackground",
                                 Engine::TextAnchor::MiddleLeft);
    // The nickname is the player's own text, so tags in it must appear as typed rather than change
    // the label.
    _usernameText->SetSupportRichText(false);
    UiKit::FitDown(*_usernameText, 10);

    Ref<RectTransform> track =
        UiKit::Centered(card->GetTransform(), "ProgressTrack", {kMiddleX, -18.0f}, {kMiddleWidth, 12.0f});
    UiKit::AddImage(*track, "ui/capsule", "track")->SetRaycastTarget(false);
    Ref<RectTransform> fill = UiKit::Stretch(*track, "Fill");
    _barFillImage = fill->GetGameObject().AddComponent<Engine::SlicedFilledImage>();
    _barFillImage->SetSprite(Engine::Resources::LoadSprite("ui/capsule"));
    _barFillImage->SetColor(Theme::Current()->PaletteColor("accent"));
    _barFillImage->SetFillMethod(Engine::FillMethod::Horizontal);
    _barFillImage->SetFillOrigin(0);
    _barFillImage->SetRaycastTarget(false);
    _barFillImage->SetFillAmount(0.0f);

    _achievementsButton = CircleButton(*card, "AchievementsButton", {kTrophyX, 0.0f}, kTrophySize);
    Ref<RectTransform> trophy =
        UiKit::Centered(_achievementsButton->GetTransform(), "Trophy", {0.0f, 0.0f}, {26.0f, 26.0f});
    UiKit::AddImage(*trophy, "ui/trophy", "onBackground")->SetRaycastTarget(false);
}

// Resets the sync state first, then picks one of two ways: no old nickname leads directly to the
// profile, an old nickname to the lookup. _isOpen is left alone, so a bar that was open comes back
// by itself once the new profile arrives.
void ProfileGlass::RefreshProfile() {
    _isSynced = false;
    // A request a language change left behind must not keep the bar from syncing the new language.
    _isSyncing = false;
    // Makes the ids held by earlier callbacks stale at once, whichever branch follows.
    ++_profileRequestId;
    SlideOut();

    const Language language = PlayerPrefsManager::GetLanguage();
    std::string oldNick;
    if (!UserDataFixer::TryGetOldNick(language, oldNick)) {
        RequestProfile();
        return;
    }
    // The lookup counts as a running fetch: a resume or a reconnection meanwhile must not start a
    // second one.
    _isSyncing = true;
    // With the id at 4 on entry, the line above makes it 5, the lookup gets 6 and the profile
    // request after it 7.
    const std::uint64_t lookupId = ++_profileRequestId;
    auto request = std::make_shared<UDIDRetrieveRequest>();
    request->showLoader = true;
    request->closePopupsAfterFail = CloseBehaviour::None;
    request->retryCount = 1;
    // The callbacks may run after the bar is destroyed, so they hold a Ref and test it before
    // touching a member.
    const Ref<ProfileGlass> self(this);
    request->onSuccess.Add(System::Action<std::shared_ptr<UDIDRetrieveData>>(
        [self, language, oldNick, lookupId](std::shared_ptr<UDIDRetrieveData> data) {
            if (!self) return;
            // Lowered before OnMigrationResult, because RequestProfile in there raises the flag
            // again for its own fetch.
            if (self->_profileRequestId == lookupId) self->_isSyncing = false;
            self->OnMigrationResult(language, oldNick, data);
        }));
    request->onFail.Add(System::Action<>([self, lookupId] {
        if (self && self->_profileRequestId == lookupId) self->_isSyncing = false;
        // The language stays unfixed, so the next Load looks the player up again.
        if (const Ref<PopupController> controller = PopupController::Instance())
            controller->OpenLanguageSelection();
    }));
    request->Request({RequestArg(oldNick)});
    Analytics::LogEvent("user_migration_attempt",
                        {{"language", System::Enum::ToString(language)}, {"nick", oldNick}});
}

// Closes the lookup for the language it was asked for, which is passed in rather than read again.
// Missing data counts as a negative answer with an empty id.
void ProfileGlass::OnMigrationResult(Language language, const std::string& nick,
                                     const std::shared_ptr<UDIDRetrieveData>& data) {
    const bool status = data && data->status;
    const std::string udid = data ? data->udid : std::string();
    Analytics::LogEvent("user_migration_result", {{"language", System::Enum::ToString(language)},
                                                  {"status", status},
                                                  {"udid", IdDigest(udid)},
                                                  {"nick", nick}});
    // An answer that knows no such player settles the language as well; only a failed lookup
    // leaves it open for another try.
    UserDataFixer::SetFixed(language);
    // Must precede RequestProfile, so that the fetch is made for the adopted player and not for
    // the id stored before.
    if (status && !udid.empty()) PlayerPrefsManager::SetUserIdForLanguage(udid, language);
    // If the player has switched language meanwhile, the result is kept but no profile is fetched
    // for it here.
    if (PlayerPrefsManager::GetLanguage() == language) RequestProfile();
}

void ProfileGlass::RequestProfile() {
    _isSyncing = true;
    const std::uint64_t requestId = ++_profileRequestId;
    auto request = std::make_shared<UserProfileRequest>();
    request->showLoader = false;
    request->closePopupsAfterFail = CloseBehaviour::None;
    // Unlike the lookup, this fetch runs without a loader and keeps trying when the server fails.
    request->retryCount = -1;
    const Ref<ProfileGlass> self(this);
    request->onFail.Add(System::Action<>([self, requestId] {
        if (!self || self->_profileRequestId != requestId) return;
        self->_isSyncing = false;
    }));
    request->onSuccess.Add(System::Action<std::shared_ptr<UserProfileData>>(
        [self, requestId](const std::shared_ptr<UserProfileData>&) {
            // A stale answer returns before it can mark another language's profile as synced.
            if (!self || self->_profileRequestId != requestId) return;
            self->_isSynced = true;
            self->_isSyncing = false;
            // Covers a bar opened before the profile was there: Open only set the flag then and
            // left the slide to this line.
            if (self->_isOpen) self->SlideIn();
            if (!PlayerPrefsManager::HasAchievements()) {
                if (const Ref<Achievements> achievements = Achievements::Instance())
                    achievements->SyncAchievements();
            }
        }));
    request->Request({});
}

void ProfileGlass::TryUpdate() {
    // The engine calls OnApplicationPause(false) in every behaviour's first frame, before the loader
    // has read the endpoint: nothing can be fetched yet, and the loader's own Load follows.
    if (DataRequest::EndPoint.empty()) return;
    // A running fetch would be duplicated, a synced profile needs none, and without a network the
    // request could not get through.
    if (_isSyncing || _isSynced || !ConnectionListener::Reachable()) return;
    const Ref<PopupController> controller = PopupController::Instance();
    // A failed lookup opens this selection and leaves the language unfixed, so a resume now would
    // repeat the lookup behind the popup.
    if (controller && controller->IsOpen<LanguageSelectionPopup>()) return;
    Load();
}

void ProfileGlass::Open() {
    if (_isOpen) return;
    _isOpen = true;
    if (_isSynced) SlideIn();
}

// May be called on a closed bar: SlideOut then merely puts the hidden card back in place.
void ProfileGlass::Close() {
    _isOpen = false;
    SlideOut();
}

float ProfileGlass::GetLevelPercentage() {
    const float xp = static_cast<float>(PlayerPrefsManager::GetXP());
    const float current = static_cast<float>(PlayerPrefsManager::GetXPCurrentLevel());
    const float next = static_cast<float>(PlayerPrefsManager::GetXPNextLevel());
    // Guards the division. Otherwise the share is taken in floats: XP 150 between 100 and 200
    // gives 50 / 100 = 0.5, where integers would give 0.
    if (next == current) return 0.0f;
    return (xp - current) / (next - current);
}

// Activates and fills the card before moving it, so the first visible frame already has current
// values.
void ProfileGlass::SlideIn() {
    if (!_glassRect) return;
    _glassRect->GetGameObject().SetActive(true);
    ShowStored();
    Slide(SHOWN_Y, false);
}

void ProfileGlass::SlideOut() {
    if (!_glassRect) return;
    if (!_glassRect->GetGameObject().IsActiveSelf()) {
        // Already hidden: nothing to watch slide away.
        if (_slide) _slide->Kill();
        _slide.reset();
        // The next slide in starts from wherever the card stands, so it is put back at the hidden
        // place.
        _glassRect->SetAnchoredPosition({0.0f, HIDDEN_Y});
        return;
    }
    Slide(HIDDEN_Y, true);
}

// Starts from the current position and takes the full SLIDE_TIME even over a shorter way, as when
// a slide is reversed halfway. Killing the old tween also drops its completion, which could
// otherwise deactivate a card that is sliding in again.
void ProfileGlass::Slide(float y, bool deactivateAtEnd) {
    if (_slide) _slide->Kill();
    _slide = Engine::Tween::AnchorPosY(_glassRect, y, SLIDE_TIME);
    if (const Ref<PopupController> controller = PopupController::Instance())
        _slide->SetEase(controller->AnimationCurve());
    if (deactivateAtEnd) {
        // The completion holds the card's object instead of the bar, and tests it, since the card
        // may be gone by then.
        const Ref<Engine::GameObject> card(&_glassRect->GetGameObject());
        _slide->OnComplete(System::Action<>([card] {
            if (card) card->SetActive(false);
        }));
    }
}

// Reads the store anew at every slide in; nothing updates the card while it is already out.
// Without an avatar controller the previous picture stays.
void ProfileGlass::ShowStored() {
    if (_levelText) _levelText->SetText(std::to_string(PlayerPrefsManager::GetLevel()));
    if (_usernameText) _usernameText->SetText(PlayerPrefsManager::GetNick());
    if (_barFillImage) _barFillImage->SetFillAmount(GetLevelPercentage());
    if (_avatarImage) {
        if (const Ref<AvatarController> avatars = AvatarController::Instance())
            _avatarImage->SetSprite(avatars->GetAvatarSprite(PlayerPrefsManager::GetAvatarId()));
    }
}

void ProfileGlass::OnConnectionChanged(bool reachable) {
    if (!reachable) {
        // Leaves _isOpen and _isSynced as they are, which is what lets a regained network bring
        // the card back without a fetch.
        SlideOut();
        return;
    }
    if (_isSynced) {
        if (_isOpen) SlideIn();
        return;
    }
    TryUpdate();
}

void ProfileGlass::OnApplicationPause(bool paused) {
    if (paused) return;
    // insert reports true only for an address not yet in the set, so the first unpaused notice is
    // swallowed and later ones pass. A notice with paused set returns earlier and does not use it
    // up.
    if (FirstNoticeSeen().insert(this).second) return;
    TryUpdate();
}

void ProfileGlass::OnAchievementsButtonClick() {
    if (!ConnectionListener::Reachable()) return;
    if (const Ref<PopupController> controller = PopupController::Instance()) controller->OpenAchievements();
}

void ProfileGlass::OnProfileButtonClick() {
    if (!ConnectionListener::Reachable()) return;
    // No player is named, which opens the player's own profile.
    if (const Ref<PopupController> controller = PopupController::Instance())
        controller->OpenProfile(std::nullopt);
}
