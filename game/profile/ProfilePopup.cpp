/*
 * Builds the profile card in code and drives it for two cases, the player's own profile and
 * another player's, told apart by whether the model's otherUserID is empty. Build creates the
 * object tree and stores references to its widgets; OnCreate then attaches the listeners and fills
 * the view. The own view is drawn at once from PlayerPrefsManager and may be refreshed by a
 * request, while the other view waits for its reply. Avatar steps are stored locally straight away
 * and sent when closing starts, whereas a nickname is stored after the server accepts it.
 * _firstAvatar links the opening, the closing and a failed send, so its updates have to stay in
 * step with the stored avatar id.
 */
#include "game/profile/ProfilePopup.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/SlicedFilledImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/InputField.h"
#include "framework/Button.h"
#include "game/lobby/LobbyLayout.h"
#include "game/look/UiKit.h"
#include "game/player/FriendsManager.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/profile/AvatarController.h"
#include "game/profile/ProfileGlass.h"
#include "game/server/NickChangeRequest.h"
#include "game/server/NickChangeResultData.h"
#include "game/server/SetAvatarData.h"
#include "game/server/SetAvatarRequest.h"
#include "game/server/UserProfileData.h"
#include "game/server/UserProfileRequest.h"
#include "game/server/UserProfileRequestForOthers.h"
#include "runtime/Format.h"
#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/Analytics.h"

// The runtime type names Popup as its base, although the C++ class derives from
// PopupOf<ProfilePopupModel>.
RT_DEFINE_TYPE(ProfilePopup, "ProfilePopup", "Game") { type.Base<Popup>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;
using Zorv::Ostrel::GameData::Analytics;
using Zorv::Tovak::View::Button;

// The card and its rows, in canvas units; y from the card's top.
constexpr float kCardWidth = 335.0f;
constexpr float kPadding = 20.0f;
// 335 - 2 * 20 = 295 units between the side paddings; the rows and columns below divide this
// width.
constexpr float kInner = kCardWidth - 2.0f * kPadding;
constexpr float kAvatarTop = 18.0f;
constexpr float kAvatarSize = 96.0f;
constexpr float kArrowSize = 40.0f;
// Each top is derived from the block above it, so changing one height moves everything below. Here
// 18 + 96 + 14 = 128, then the facts start at 186, the progress bar at 236, the column heads at
// 274 and the game-type rows at 300.
constexpr float kNickTop = kAvatarTop + kAvatarSize + 14.0f;
constexpr float kNickHeight = 44.0f;
constexpr float kFactsTop = kNickTop + kNickHeight + 14.0f;
constexpr float kFactsHeight = 44.0f;
constexpr float kProgressTop = kFactsTop + kFactsHeight + 6.0f;
constexpr float kProgressHeight = 24.0f;
constexpr float kHeaderTop = kProgressTop + kProgressHeight + 14.0f;
constexpr float kHeaderHeight = 22.0f;
constexpr float kRowsTop = kHeaderTop + kHeaderHeight + 4.0f;
constexpr float kRowHeight = 32.0f;
constexpr float kRowGap = 6.0f;
// Three rows, the two gaps between them and a bottom margin: 300 + 96 + 12 + 20 = 428. The 3 and
// the 2 are written out, so another game type needs this line changed as well as TYPES.
constexpr float kCardHeight = kRowsTop + 3.0f * kRowHeight + 2.0f * kRowGap + 20.0f;
// The three columns of the game-type rows: first places, top-10 places, points.
constexpr float kColumnWidth = kInner / 3.0f;

// The statistics positions of the first and top-10 places per game type.
constexpr int kFirstItem[3] = {3, 6, 9};
// Paired with kFirstItem by game-type index: type 1 reads item 6 for first places and item 8 for
// top-10 places.
constexpr int kTop10Item[3] = {5, 8, 11};

// A text the server or the player wrote: shown as it is, never read as markup.
Ref<Engine::Text> PlainLabel(RectTransform& rect, std::string_view style, std::string_view color,
                             Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter) {
    Ref<Engine::Text> label = UiKit::AddLabel(rect, "", style, color, alignment);
    label->SetSupportRichText(false);
    return label;
}

// Makes a round button from a circular face with a smaller icon on top. The icon is the first
// child created under the button's object, and Build depends on that when it looks up the friend
// button's image. The icon's side is 0.55 of the button's, so a 40-unit button gets a 22-unit
// icon.
Ref<Button> ChipButton(Engine::Transform& parent, std::string name, Engine::Vector2 position, float size,
                       std::string_view sprite, std::string_view iconColor) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    Ref<RectTransform> rect = UiKit::Centered(parent, std::move(name), position, {size, size});
    Ref<Engine::Image> face = UiKit::AddImage(*rect, "ui/circle", "field");
    Ref<Button> button = rect->GetGameObject().AddComponent<Button>();
    button->SetTargetGraphic(face.Get());
    button->SetTransition(Engine::Transition::Animation);
    button->SetAnimation(theme->AnimationBlockOf("card"));
    button->SetColors(theme->ColorBlockOf("card"));
    Ref<RectTransform> icon =
        UiKit::Centered(rect->GetTransform(), "Icon", {0.0f, 0.0f}, {size * 0.55f, size * 0.55f});
    Ref<Engine::Image> image = UiKit::AddImage(*icon, sprite, iconColor);
    image->SetPreserveAspect(true);
    // The icon takes no raycasts, so a press in the middle lands on the face, which is the
    // button's target graphic.
    image->SetRaycastTarget(false);
    return button;
}

// Reads one statistics item without trusting the length of the list: a negative index, an index
// past the end or an empty item gives "0". With nine items, index 8 is the last one returned and
// index 9 already falls back. The value stays a string, so it is shown as received and not parsed
// as a number.
std::string Item(const std::vector<std::string>& items, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size() || items[index].empty()) return "0";
    return items[index];
}

// Skips a label that is not set, so the fill methods need no check of their own for every field.
void SetText(const Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

void SetShown(const Ref<Engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

Ref<PopupController> Controller() { return PopupController::Instance(); }

}  // namespace

// Creates the whole tree under root and fills the popup's references, without attaching listeners
// or reading player data; both are left to OnCreate, because the model decides which view is
// needed. The widgets of both views are made here, and the Create methods show or hide them.
Ref<ProfilePopup> ProfilePopup::Build(Engine::GameObject& root) {
    // No background of its own: the scene's shows round the card.
    UiKit::StretchRoot(root);
    Ref<ProfilePopup> popup = root.AddComponent<ProfilePopup>();
    Engine::Transform& screen = root.GetTransform();
    const std::shared_ptr<const Theme> theme = Theme::Current();

    Ref<RectTransform> card = UiKit::Card(screen, "Card", {0.0f, -12.0f}, {kCardWidth, kCardHeight});
    Engine::Transform& body = card->GetTransform();

    // The avatar between its arrows, on a capsule that goes with the arrows.
    Ref<RectTransform> avatarRow =
        UiKit::TopLeft(body, "AvatarRow", kPadding, kAvatarTop, kInner, kAvatarSize);
    Ref<RectTransform> navigationBG =
        UiKit::Centered(avatarRow->GetTransform(), "AvatarNavigationBG", {0.0f, 0.0f}, {230.0f, 56.0f});
    UiKit::AddImage(*navigationBG, "ui/capsule", "field")->SetRaycastTarget(false);
    // The capsule and the arrows are separate objects, so both references are kept and both have
    // to be switched together.
    popup->_avatarNavigationBG = Ref<Engine::GameObject>(&navigationBG->GetGameObject());
    Ref<RectTransform> avatarFrame =
        UiKit::Centered(avatarRow->GetTransform(), "AvatarFrame", {0.0f, 0.0f}, {kAvatarSize, kAvatarSize});
    UiKit::AddImage(*avatarFrame, "ui/circle", "accent")->SetRaycastTarget(false);
    Ref<RectTransform> avatar = UiKit::Centered(avatarFrame->GetTransform(), "Avatar", {0.0f, 0.0f},
                                                {kAvatarSize - 8.0f, kAvatarSize - 8.0f});
    // A starting picture. It stays until ShowAvatar sets another sprite, which for another player
    // happens when the reply arrives.
    popup->_avatar = UiKit::AddImage(*avatar, "avatars/1", Engine::Color::White());
    popup->_avatar->SetPreserveAspect(true);
    popup->_avatar->SetRaycastTarget(false);
    // One holder for both arrows, so that a single SetActive on it shows or hides the pair.
    Ref<RectTransform> navigation = UiKit::Stretch(avatarRow->GetTransform(), "AvatarNavigation");
    popup->_avatarNavigation = Ref<Engine::GameObject>(&navigation->GetGameObject());
    // Half the avatar, a gap of 14 and half an arrow: 48 + 14 + 20 = 82 to each side of the
    // centre. The arrows therefore reach out to 102, inside the capsule's half width of 115.
    const float arrowX = kAvatarSize / 2.0f + 14.0f + kArrowSize / 2.0f;
    popup->_avatarMoveLeft = ChipButton(navigation->GetTransform(), "AvatarLeft", {-arrowX, 0.0f}, kArrowSize,
                                        "ui/arrow_left", "ink");
    popup->_avatarMoveRight = ChipButton(navigation->GetTransform(), "AvatarRight", {arrowX, 0.0f},
                                         kArrowSize, "ui/arrow_right", "ink");

    // The friend toggle sits in the avatar row's corner, where only another player's view shows it.
    popup->_friendButton =
        ChipButton(avatarRow->GetTransform(), "FriendButton",
                   {kInner / 2.0f - kArrowSize / 2.0f, kAvatarSize / 2.0f - kArrowSize / 2.0f}, kArrowSize,
                   "ui/heart_outline", "red");
    // Child 0 is the icon made by ChipButton. Adding another child before it there would make this
    // pick up the wrong object.
    popup->_friendImage =
        popup->_friendButton->GetTransform().GetChild(0).GetGameObject().GetComponent<Engine::Image>();
    // Both hearts are loaded once here, and ShowFriendState only swaps between them.
    popup->_friendSprite = Engine::Resources::LoadSprite("ui/heart_filled");
    popup->_noFriendSprite = Engine::Resources::LoadSprite("ui/heart_outline");

    // The nickname field and its send button.
    Ref<RectTransform> nickRow = UiKit::TopLeft(body, "NickRow", kPadding, kNickTop, kInner, kNickHeight);
    // Leaves room for the square send button and a gap: 295 - 44 - 10 = 241. The button is centred
    // at 125.5 from the row's middle, so it covers 251 to 295 counted from the left edge, 10 after
    // the field ends.
    const float fieldWidth = kInner - kNickHeight - 10.0f;
    Ref<RectTransform> fieldRect =
        UiKit::Rect(nickRow->GetTransform(), "NickField", {0.0f, 0.5f}, {0.0f, 0.5f},
                    {fieldWidth / 2.0f, 0.0f}, {fieldWidth, kNickHeight});
    Ref<Engine::Image> fieldFace = UiKit::AddImage(*fieldRect, "ui/capsule", "field");
    Ref<RectTransform> fieldTextRect = UiKit::Stretch(fieldRect->GetTransform(), "Text", 0.0f);
    // On a stretched rectangle the size delta is relative to the parent, so -32 makes the text 32
    // units narrower than the field and keeps it off the capsule's round ends.
    fieldTextRect->SetSizeDelta({-32.0f, 0.0f});
    Ref<Engine::Text> fieldText =
        PlainLabel(*fieldTextRect, "heading", "ink", Engine::TextAnchor::MiddleLeft);
    popup->_usernameInputField = fieldRect->GetGameObject().AddComponent<Engine::InputField>();
    popup->_usernameInputField->SetTargetGraphic(fieldFace.Get());
    popup->_usernameInputField->SetTextComponent(fieldText.Get());
    popup->_usernameInputField->SetCharacterLimit(NICK_CHARACTER_LIMIT);
    popup->_nickSetButton =
        ChipButton(nickRow->GetTransform(), "NickSetButton", {kInner / 2.0f - kNickHeight / 2.0f, 0.0f},
                   kNickHeight, "ui/check", "accent");

    // Level and rating side by side.
    Ref<RectTransform> facts = UiKit::TopLeft(body, "Facts", kPadding, kFactsTop, kInner, kFactsHeight);
    const char* const factKeys[2] = {"profile_txt_level", "profile_txt_rating"};
    // Pointers to the popup's own fields, in the same order as factKeys, so the loop can create
    // each label and store it in the right member. Reordering one array without the other would
    // put a value under the wrong caption.
    Ref<Engine::Text>* const factValues[2] = {&popup->_level, &popup->_rating};
    for (int i = 0; i < 2; ++i) {
        Ref<RectTransform> column = UiKit::TopLeft(facts->GetTransform(), i == 0 ? "Level" : "Rating",
                                                   i * kInner / 2.0f, 0.0f, kInner / 2.0f, kFactsHeight);
        Ref<RectTransform> label =
            UiKit::TopLeft(column->GetTransform(), "Label", 0.0f, 0.0f, kInner / 2.0f, 18.0f);
        LobbyLayout::OneLine(*LobbyLayout::Localized(*label, factKeys[i], "caption", "inkMuted"), 8);
        Ref<RectTransform> value =
            UiKit::TopLeft(column->GetTransform(), "Value", 0.0f, 18.0f, kInner / 2.0f, 26.0f);
        *factValues[i] = PlainLabel(*value, "heading", "ink");
    }

    // Level progress: the bar and its percentage.
    Ref<RectTransform> progress =
        UiKit::TopLeft(body, "Progress", kPadding, kProgressTop, kInner, kProgressHeight);
    // The 72 units taken off hold the 64-unit percentage label and a gap of 8: the track ends at
    // 223 and the label covers 231 to 295.
    const float trackWidth = kInner - 72.0f;
    Ref<RectTransform> track = UiKit::Rect(progress->GetTransform(), "Track", {0.0f, 0.5f}, {0.0f, 0.5f},
                                           {trackWidth / 2.0f, 0.0f}, {trackWidth, 12.0f});
    UiKit::AddImage(*track, "ui/capsule", "cardLine")->SetRaycastTarget(false);
    Ref<RectTransform> fill = UiKit::Stretch(track->GetTransform(), "Fill");
    popup->_fill = fill->GetGameObject().AddComponent<Engine::SlicedFilledImage>();
    popup->_fill->SetSprite(Engine::Resources::LoadSprite("ui/capsule"));
    popup->_fill->SetColor(theme->PaletteColor("accent"));
    popup->_fill->SetFillMethod(Engine::FillMethod::Horizontal);
    popup->_fill->SetFillOrigin(0);
    popup->_fill->SetRaycastTarget(false);
    // The bar starts empty and stays so until ShowProgress runs, which for another player is after
    // the reply.
    popup->_fill->SetFillAmount(0.0f);
    Ref<RectTransform> percentage = UiKit::Rect(progress->GetTransform(), "Percentage", {1.0f, 0.5f},
                                                {1.0f, 0.5f}, {-32.0f, 0.0f}, {64.0f, kProgressHeight});
    popup->_percentage = PlainLabel(*percentage, "caption", "ink", Engine::TextAnchor::MiddleRight);

    // The column heads, then one row per game type in its colour.
    Ref<RectTransform> header = UiKit::TopLeft(body, "Header", kPadding, kHeaderTop, kInner, kHeaderHeight);
    const char* const headKeys[3] = {"profile_txt_first", "profile_txt_top10", "profile_txt_points"};
    for (int column = 0; column < 3; ++column) {
        Ref<RectTransform> head = UiKit::TopLeft(header->GetTransform(), headKeys[column],
                                                 column * kColumnWidth, 0.0f, kColumnWidth, kHeaderHeight);
        LobbyLayout::OneLine(*LobbyLayout::Localized(*head, headKeys[column], "caption", "inkMuted"), 8);
    }
    const char* const typeNames[3] = {"Classic", "Rationalist", "Idealist"};
    const char* const typeColors[3] = {"blue", "green", "red"};
    // The rows start at 300, 338 and 376, and the last one ends at 408, 20 above the card's lower
    // edge. The index is the game type used by _firsts, _tops and _points, so typeNames and
    // typeColors must keep that order and have TYPES entries.
    for (int type = 0; type < TYPES; ++type) {
        Ref<RectTransform> row = UiKit::TopLeft(body, std::string(typeNames[type]) + "Row", kPadding,
                                                kRowsTop + type * (kRowHeight + kRowGap), kInner, kRowHeight);
        UiKit::AddImage(*row, "ui/capsule", typeColors[type])->SetRaycastTarget(false);
        // The cells follow the order of headKeys: first places, top-10 places, points. A column
        // moved in one list has to move in the other too.
        Ref<Engine::Text>* const cells[3] = {&popup->_firsts[type], &popup->_tops[type],
                                             &popup->_points[type]};
        const char* const cellNames[3] = {"First", "First10", "Point"};
        for (int column = 0; column < 3; ++column) {
            Ref<RectTransform> cell = UiKit::TopLeft(row->GetTransform(), cellNames[column],
                                                     column * kColumnWidth, 0.0f, kColumnWidth, kRowHeight);
            *cells[column] = PlainLabel(*cell, "body", "gameTypeText");
            (*cells[column])->SetText("0");
        }
    }

    // Over the background, where the white cross shows.
    Ref<Button> close = UiKit::CloseCrossAtRight(screen);
    popup->_closeButton = close;
    return popup;
}

// The template is made and registered inside the initialiser of a function-local static, so this
// happens once, on the first call, and later calls return the same object. Until that first call,
// nothing here has registered the template.
const Engine::Template<ProfilePopup>& ProfilePopup::Template() {
    static const Engine::Template<ProfilePopup> value = [] {
        Engine::Template<ProfilePopup> made("ProfilePopup", &ProfilePopup::Build);
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

// Runs the base set-up first, then picks one of the two views from the model, so the model must
// already hold otherUserID. The close listener is common to both views.
void ProfilePopup::OnCreate() {
    Popup::OnCreate();
    if (IsOwnProfile()) {
        CreateOwnProfile();
    } else {
        CreateOtherProfile();
    }
    if (_closeButton)
        _closeButton->AddButtonClickListener(System::Action<>(&ProfilePopup::OnCloseButtonClick));
}

// Enables the editing controls, records the avatar the screen opened with, and draws the stored
// values before asking for fresh ones, so the card is filled even while a request is running.
void ProfilePopup::CreateOwnProfile() {
    if (_nickSetButton) {
        _nickSetButton->GetGameObject().SetActive(true);
        _nickSetButton->AddButtonClickListener(System::Action<>(this, &ProfilePopup::OnNickSetButtonClick));
    }
    if (_usernameInputField) _usernameInputField->SetInteractable(true);

    SetShown(_avatarNavigation, true);
    SetShown(_avatarNavigationBG, true);
    _avatars.clear();
    // Without an AvatarController the list stays empty, and ChangeAvatar then returns without
    // doing anything.
    if (const Ref<AvatarController> avatars = AvatarController::Instance())
        _avatars = avatars->GetAvailableAvatars();
    // The reference value for closing: OnStartedClosing compares the stored id with it to decide
    // whether there is something to send.
    _firstAvatar = PlayerPrefsManager::GetAvatarId();
    const auto at = std::find(_avatars.begin(), _avatars.end(), _firstAvatar);
    // -1 means the stored avatar is not in the available list. The picture still shows the stored
    // id, and the right arrow then moves to index 0, the first entry.
    _selectedAvatar = at == _avatars.end() ? -1 : static_cast<int>(at - _avatars.begin());
    if (_avatarMoveLeft)
        _avatarMoveLeft->AddButtonClickListener(System::Action<>([self = Ref<ProfilePopup>(this)] {
            if (self) self->ChangeAvatar(-1);
        }));
    if (_avatarMoveRight)
        _avatarMoveRight->AddButtonClickListener(System::Action<>([self = Ref<ProfilePopup>(this)] {
            if (self) self->ChangeAvatar(1);
        }));

    // In index order Classic, Rationalist, Idealist, the same slots that scoreType1, scoreType2
    // and scoreType3 fill when a reply arrives.
    const int totals[TYPES] = {PlayerPrefsManager::GetTotalScore(GameType::Classic),
                               PlayerPrefsManager::GetTotalScore(GameType::Rationalist),
                               PlayerPrefsManager::GetTotalScore(GameType::Idealist)};
    FillOwnView(PlayerPrefsManager::GetRating(), totals);

    if (UpdateNeeded) {
        // Default options: the overlay over the screen while the fresh profile comes.
        auto request = std::make_shared<UserProfileRequest>();
        const Ref<ProfilePopup> self(this);
        request->onSuccess.Add(System::Action<std::shared_ptr<UserProfileData>>(
            [self](const std::shared_ptr<UserProfileData>& data) {
                if (!self || !data) return;
                const int fresh[TYPES] = {data->scoreType1, data->scoreType2, data->scoreType3};
                // Only the rating and the totals are taken from the reply. FillOwnView reads the
                // rest from PlayerPrefsManager again, so an avatar picked while waiting is kept,
                // because ChangeAvatar has already stored it.
                self->FillOwnView(data->rating, fresh);
            }));
        request->Request({});
    }

    if (_friendButton) _friendButton->GetGameObject().SetActive(false);
}

// Hides and locks the editing controls and fetches the profile by id. Until the reply comes, the
// card shows what Build put there: empty labels, an empty bar and "0" in the cells.
void ProfilePopup::CreateOtherProfile() {
    if (_nickSetButton) _nickSetButton->GetGameObject().SetActive(false);
    SetShown(_avatarNavigation, false);
    SetShown(_avatarNavigationBG, false);
    if (_usernameInputField) _usernameInputField->SetInteractable(false);

    auto request = std::make_shared<UserProfileRequestForOthers>();
    // Unlike the own profile, this view has no stored values to fall back on, so its request asks
    // for the last popup to be closed on failure.
    request->closePopupsAfterFail = CloseBehaviour::CloseLast;
    request->userID = Model().otherUserID;
    const Ref<ProfilePopup> self(this);
    request->onSuccess.Add(System::Action<std::shared_ptr<UserProfileData>>(
        [self](const std::shared_ptr<UserProfileData>& data) {
            if (self && data) self->FillOtherView(*data);
        }));
    request->Request({});

    if (_friendButton) {
        _friendButton->GetGameObject().SetActive(true);
        _friendButton->AddButtonClickListener(System::Action<>(this, &ProfilePopup::OnFriendButtonClick));
    }
    const Ref<FriendsManager> friends = FriendsManager::Instance();
    // The heart does not wait for the profile reply, since the friend state comes from
    // FriendsManager. Without a manager the player is shown as not a friend.
    ShowFriendState(friends && friends->IsFriend(Model().otherUserID));
}

// Takes as arguments just the values that can come from either the store or a fresh reply;
// nickname, level, avatar, progress and places are read from the store on each call. It is safe to
// repeat, as it only overwrites what is shown.
void ProfilePopup::FillOwnView(const std::string& rating, const int (&totals)[TYPES]) {
    SetText(_rating, rating);
    // Set without notifying, so that filling the field from code does not count as the player
    // editing it.
    if (_usernameInputField) _usernameInputField->SetTextWithoutNotify(PlayerPrefsManager::GetNick());
    SetText(_level, std::to_string(PlayerPrefsManager::GetLevel()));
    ShowAvatar(PlayerPrefsManager::GetAvatarId());
    ShowProgress(ProfileGlass::GetLevelPercentage());
    ShowPlaces(System::Text::Split(PlayerPrefsManager::GetStats(), U'|'));
    for (int type = 0; type < TYPES; ++type) SetText(_points[type], std::to_string(totals[type]));
}

void ProfilePopup::FillOtherView(const UserProfileData& data) {
    SetText(_rating, data.rating);
    if (_usernameInputField) _usernameInputField->SetTextWithoutNotify(data.nick);
    SetText(_level, std::to_string(data.level));
    // An avatar number of 0 stands for none chosen and is replaced by the default id; other
    // numbers are turned into the string form that ShowAvatar takes.
    ShowAvatar(data.avatar == 0 ? std::string(AvatarController::kDefaultAvatarId)
                                : std::to_string(data.avatar));
    // The share of the current level already covered. With 100 xp at this level's start, 300 at
    // the next and 150 now, the span is 200 and the result 50 / 200 = 0.25. The casts to double
    // keep the division from being done in integers, and a span of zero gives an empty bar instead
    // of a division by zero.
    const double span = static_cast<double>(data.xpofnextlevel) - data.xpofcurrentlevel;
    ShowProgress(span == 0.0
                     ? 0.0f
                     : static_cast<float>((data.xp - static_cast<double>(data.xpofcurrentlevel)) / span));
    ShowPlaces(System::Text::Split(data.v2stats, U'|'));
    const int totals[TYPES] = {data.scoreType1, data.scoreType2, data.scoreType3};
    for (int type = 0; type < TYPES; ++type) SetText(_points[type], std::to_string(totals[type]));
}

// Splitting and indexing are kept apart: the callers split the string at '|', and Item covers
// lists that are too short. For "a|b|c|4|d|9" the Classic row shows 4 and 9, and the other two
// rows show "0".
void ProfilePopup::ShowPlaces(const std::vector<std::string>& stats) {
    for (int type = 0; type < TYPES; ++type) {
        SetText(_firsts[type], Item(stats, kFirstItem[type]));
        SetText(_tops[type], Item(stats, kTop10Item[type]));
    }
}

// Expects a fraction, not a percentage: 0.25 fills a quarter of the bar, and the P1 format
// multiplies by 100 and keeps one decimal, so the label reads 25.0 percent.
void ProfilePopup::ShowProgress(float fraction) {
    SetText(_percentage, System::Format("{0:P1}", fraction));
    if (_fill) _fill->SetFillAmount(fraction);
}

// Changes only the picture; storing the id is left to ChangeAvatar. Without an AvatarController
// the previous sprite stays.
void ProfilePopup::ShowAvatar(const std::string& avatarId) {
    if (!_avatar) return;
    if (const Ref<AvatarController> avatars = AvatarController::Instance())
        _avatar->SetSprite(avatars->GetAvatarSprite(avatarId));
}

void ProfilePopup::ChangeAvatar(int step) {
    const int count = static_cast<int>(_avatars.size());
    if (count == 0) return;
    // In C++ the remainder of a negative number is negative, so count is added before the second
    // remainder. With five avatars, a step of -1 from index 0 gives -1, then 4, the last one; a
    // step of +1 from index 4 gives 5, then 0.
    _selectedAvatar = ((_selectedAvatar + step) % count + count) % count;
    const std::string& id = _avatars[static_cast<std::size_t>(_selectedAvatar)];
    // Stored at each step but not sent, so stepping through many avatars costs at most one request
    // when closing starts.
    PlayerPrefsManager::SetAvatarId(id);
    ShowAvatar(id);
}

// Sends the avatar if it changed while the screen was open. Opened with "3" and left on "5", it
// sends "5"; returning to "3" before closing sends nothing. Another player's profile is left out,
// since there _firstAvatar was never set.
void ProfilePopup::OnStartedClosing() {
    Popup::OnStartedClosing();
    if (!IsOwnProfile()) return;
    const std::string chosen = PlayerPrefsManager::GetAvatarId();
    if (chosen == _firstAvatar) return;
    // Copied before the field is overwritten, because both callbacks need the old id: one for the
    // analytics event, the other to undo the change.
    const std::string previous = _firstAvatar;
    // Sent once: a screen opened over this one and closed again does not send it anew.
    _firstAvatar = chosen;
    auto request = std::make_shared<SetAvatarRequest>();
    request->showLoader = false;
    request->closePopupsAfterFail = CloseBehaviour::None;
    request->onSuccess.Add(System::Action<std::shared_ptr<SetAvatarData>>(
        [previous, chosen](const std::shared_ptr<SetAvatarData>&) {
            // Captures two strings and not the popup, so the event can be logged even if the
            // screen has gone by then.
            Analytics::LogEvent("avatar_changed", {{"old", previous}, {"new", chosen}});
        }));
    const Ref<ProfilePopup> self(this);
    request->onFail.Add(System::Action<>([self, previous] {
        // The stored id is put back whether or not the popup still exists. If it does,
        // _firstAvatar goes back too; otherwise the next closing would see a difference and send
        // the old avatar as a new choice.
        PlayerPrefsManager::SetAvatarId(previous);
        if (self) self->_firstAvatar = previous;
    }));
    request->Request({RequestArg(chosen)});
}

// Locks the field and hides the button before sending, so a second request cannot be started while
// one is running. They come back through RestoreNickField on a failure or a refusal; after a
// success they stay locked for as long as this popup is open.
void ProfilePopup::OnNickSetButtonClick() {
    if (!_usernameInputField) return;
    if (_nickSetButton) _nickSetButton->GetGameObject().SetActive(false);
    _usernameInputField->SetInteractable(false);
    const std::string typed = _usernameInputField->GetText();

    auto request = std::make_shared<NickChangeRequest>();
    request->showLoader = true;
    request->closePopupsAfterFail = CloseBehaviour::None;
    const Ref<ProfilePopup> self(this);
    request->onSuccess.Add(System::Action<std::shared_ptr<NickChangeResultData>>(
        [self, typed](const std::shared_ptr<NickChangeResultData>& result) {
            if (!self) return;
            // A reply can arrive and still refuse the nickname, so it is handled like a failed
            // request.
            if (!result || !result->success) {
                self->RestoreNickField();
                return;
            }
            // The text is sent as typed but shown and stored in upper case: "Mia" is sent as "Mia"
            // and kept as "MIA".
            const std::string nick = System::Text::ToUpperInvariant(typed);
            if (self->_usernameInputField) self->_usernameInputField->SetTextWithoutNotify(nick);
            // Has to come before SetNick, because the old nickname is read from the store here;
            // after it, both values of the event would be the new one.
            Analytics::LogEvent("nick_changed", {{"old", PlayerPrefsManager::GetNick()}, {"new", nick}});
            PlayerPrefsManager::SetNick(nick);
        }));
    request->onFail.Add(System::Action<>([self] {
        if (self) self->RestoreNickField();
    }));
    request->Request({RequestArg(typed)});
}

// Drops the typed text in favour of the stored nickname, which is still the old one since SetNick
// runs only on success, and lets the player try again.
void ProfilePopup::RestoreNickField() {
    if (_usernameInputField) {
        _usernameInputField->SetTextWithoutNotify(PlayerPrefsManager::GetNick());
        _usernameInputField->SetInteractable(true);
    }
    if (_nickSetButton) _nickSetButton->GetGameObject().SetActive(true);
}

void ProfilePopup::ShowFriendState(bool isFriend) {
    if (_friendImage) _friendImage->SetSprite(isFriend ? _friendSprite : _noFriendSprite);
}

// SwitchFriendshipState makes the change and returns the resulting state, which goes straight to
// the heart. Without a manager neither the state nor the picture changes.
void ProfilePopup::OnFriendButtonClick() {
    const Ref<FriendsManager> friends = FriendsManager::Instance();
    if (!friends) return;
    ShowFriendState(friends->SwitchFriendshipState(Model().otherUserID));
}

// Static, as it needs nothing from this popup: it asks the controller to close the last one, and
// does nothing if there is no controller.
void ProfilePopup::OnCloseButtonClick() {
    if (const Ref<PopupController> controller = Controller()) controller->CloseLast();
}
