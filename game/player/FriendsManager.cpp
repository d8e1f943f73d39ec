#include "game/player/FriendsManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(FriendsManager, "FriendsManager", "Game") { type.Base<Engine::Behaviour>(); }

void FriendsManager::Awake() {
    if (_instance && _instance.Get() != this) {
        Engine::Object::DestroyImmediate(&GetGameObject());
        return;
    }
    _instance = Engine::Ref<FriendsManager>(this);
}

void FriendsManager::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

bool FriendsManager::IsFriend(const std::string& playerId) const {
    return std::find(_friends.begin(), _friends.end(), playerId) != _friends.end();
}

void FriendsManager::AddFriend(const std::string& playerId) {
    if (!IsFriend(playerId)) _friends.push_back(playerId);
}

void FriendsManager::RemoveFriend(const std::string& playerId) {
    const auto found = std::find(_friends.begin(), _friends.end(), playerId);
    if (found != _friends.end()) _friends.erase(found);
}

bool FriendsManager::SwitchFriendshipState(const std::string& playerId) {
    if (IsFriend(playerId)) {
        RemoveFriend(playerId);
        return false;
    }
    AddFriend(playerId);
    return true;
}
