// The player's local friend list (player ids, oldest first), which result rows, leaderboards and the
// profile read and toggle. For now the list lives in memory only. One per scene: a second one destroys its
// own object.
#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

class FriendsManager : public Engine::Behaviour {
public:
    RT_CLASS(FriendsManager);

    FriendsManager() = default;

    static Engine::Ref<FriendsManager> Instance() { return _instance; }

    bool IsFriend(const std::string& playerId) const;
    // An id already listed changes nothing.
    void AddFriend(const std::string& playerId);
    // Removes the first occurrence; an id not listed changes nothing.
    void RemoveFriend(const std::string& playerId);
    // Removes a friend or adds a non-friend; returns whether the id is a friend now.
    bool SwitchFriendshipState(const std::string& playerId);

    const std::vector<std::string>& Friends() const { return _friends; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<FriendsManager> _instance;

    std::vector<std::string> _friends;
};
