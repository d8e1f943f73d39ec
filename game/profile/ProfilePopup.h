// The profile screen: the player's own profile (avatar choice with the arrows, nickname change, level,
// rating, level progress and the first places, top-10 places and points per game type), or another
// player's, fetched by id, with a friend toggle. Built from the template "ProfilePopup", opened with
// PopupController::OpenProfile. A submitted round raises UpdateNeeded, so the own profile is fetched
// anew when it opens rather than showing what was stored before the round.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/popups/PopupOf.h"
#include "game/profile/ProfilePopupModel.h"

namespace Engine {
class GameObject;
class Image;
class InputField;
class SlicedFilledImage;
class Sprite;
class Text;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class UserProfileData;

class ProfilePopup : public PopupOf<ProfilePopupModel> {
public:
    RT_CLASS(ProfilePopup);

    // The longest nickname the field takes, in characters.
    static constexpr int NICK_CHARACTER_LIMIT = 20;

    // Set by a result submission; stays set (every later own profile fetches anew).
    static inline bool UpdateNeeded = false;

    ProfilePopup() = default;

    // The registered template "ProfilePopup".
    static const Engine::Template<ProfilePopup>& Template();

    // Sets up the own or the other player's view from the model.
    void OnCreate() override;
    // Sends the avatar chosen on the own profile when it differs from the one the screen opened with.
    void OnStartedClosing() override;

    // The arrows: -1 and +1 through the avatar list, wrapping at both ends; the id is stored at once.
    void ChangeAvatar(int step);
    // Sends the typed nickname.
    void OnNickSetButtonClick();

    bool IsOwnProfile() const { return Model().otherUserID.empty(); }
    int SelectedAvatar() const { return _selectedAvatar; }
    const std::string& FirstAvatar() const { return _firstAvatar; }

    const Engine::Ref<Engine::Text>& LevelText() const { return _level; }
    const Engine::Ref<Engine::Text>& RatingText() const { return _rating; }
    const Engine::Ref<Engine::Text>& PercentageText() const { return _percentage; }
    const Engine::Ref<Engine::SlicedFilledImage>& Fill() const { return _fill; }
    const Engine::Ref<Engine::InputField>& UsernameInputField() const { return _usernameInputField; }
    const Engine::Ref<Engine::Image>& Avatar() const { return _avatar; }
    const Engine::Ref<Engine::GameObject>& AvatarNavigation() const { return _avatarNavigation; }
    const Engine::Ref<Engine::GameObject>& AvatarNavigationBG() const { return _avatarNavigationBG; }
    // Per game type (Classic, Rationalist, Idealist): first places, top-10 places and points.
    const Engine::Ref<Engine::Text>& FirstText(int type) const { return _firsts[Index(type)]; }
    const Engine::Ref<Engine::Text>& Top10Text(int type) const { return _tops[Index(type)]; }
    const Engine::Ref<Engine::Text>& PointText(int type) const { return _points[Index(type)]; }
    const Engine::Ref<Zorv::Tovak::View::Button>& AvatarMoveLeft() const { return _avatarMoveLeft; }
    const Engine::Ref<Zorv::Tovak::View::Button>& AvatarMoveRight() const { return _avatarMoveRight; }
    const Engine::Ref<Zorv::Tovak::View::Button>& NickSetButton() const { return _nickSetButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& FriendButton() const { return _friendButton; }
    const Engine::Ref<Engine::Image>& FriendImage() const { return _friendImage; }
    const std::shared_ptr<Engine::Sprite>& FriendSprite() const { return _friendSprite; }
    const std::shared_ptr<Engine::Sprite>& NoFriendSprite() const { return _noFriendSprite; }
    const Engine::Ref<Zorv::Tovak::View::Button>& CloseButton() const { return _closeButton; }

private:
    static constexpr int TYPES = 3;
    static int Index(int type) { return type < 0 ? 0 : (type >= TYPES ? TYPES - 1 : type); }

    // The template's builder.
    static Engine::Ref<ProfilePopup> Build(Engine::GameObject& root);

    void CreateOwnProfile();
    void CreateOtherProfile();
    // The own view from the stored player, with this rating and these totals per game type.
    void FillOwnView(const std::string& rating, const int (&totals)[TYPES]);
    void FillOtherView(const UserProfileData& data);
    // The statistics items 3/5, 6/8 and 9/11 as first and top-10 places; absent or empty items show "0".
    void ShowPlaces(const std::vector<std::string>& stats);
    void ShowProgress(float fraction);
    void ShowAvatar(const std::string& avatarId);
    void ShowFriendState(bool isFriend);
    void OnFriendButtonClick();
    // The field and button back as they were, with the stored nickname.
    void RestoreNickField();
    static void OnCloseButtonClick();

    // Editor references, set by the template.
    Engine::Ref<Engine::Text> _level;
    Engine::Ref<Engine::Text> _rating;
    Engine::Ref<Engine::Text> _percentage;
    Engine::Ref<Engine::SlicedFilledImage> _fill;
    Engine::Ref<Engine::InputField> _usernameInputField;
    Engine::Ref<Engine::Image> _avatar;
    Engine::Ref<Engine::GameObject> _avatarNavigationBG;
    Engine::Ref<Engine::GameObject> _avatarNavigation;
    Engine::Ref<Engine::Text> _firsts[TYPES];
    Engine::Ref<Engine::Text> _tops[TYPES];
    Engine::Ref<Engine::Text> _points[TYPES];
    Engine::Ref<Zorv::Tovak::View::Button> _avatarMoveLeft;
    Engine::Ref<Zorv::Tovak::View::Button> _avatarMoveRight;
    Engine::Ref<Zorv::Tovak::View::Button> _nickSetButton;
    Engine::Ref<Zorv::Tovak::View::Button> _friendButton;
    Engine::Ref<Engine::Image> _friendImage;
    std::shared_ptr<Engine::Sprite> _friendSprite;
    std::shared_ptr<Engine::Sprite> _noFriendSprite;
    Engine::Ref<Zorv::Tovak::View::Button> _closeButton;

    std::string _firstAvatar;
    int _selectedAvatar = -1;
    std::vector<std::string> _avatars;
};
