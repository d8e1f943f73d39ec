// The player's local friend list (player ids, oldest first, at most MAX_FRIENDS), which result rows,
// leaderboards and the profile read and toggle. Each language keeps its own list in the player data as a
// JSON array ("Friends"); every change is stored at once. One per scene: a second one destroys its own
// object.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "sdk/data/Language.h"

class FriendsManager : public Engine::Behaviour {
public:
    RT_CLASS(FriendsManager);

    // Adding one more drops the oldest.
    static constexpr std::size_t MAX_FRIENDS = 50;

    FriendsManager() = default;

    static Engine::Ref<FriendsManager> Instance() { return _instance; }

    // Every operation first rereads the list when the player's language is no longer the one it was read
    // for, so a change is never stored over another language's list.
    bool IsFriend(const std::string& playerId) const;
    // An id already listed changes nothing and stores nothing.
    void AddFriend(const std::string& playerId);
    // Removes the first occurrence; an id not listed changes nothing.
    void RemoveFriend(const std::string& playerId);
    // Removes a friend (its first occurrence) or adds a non-friend; returns whether the id is a friend now.
    // A friend switched off and on again comes back as the newest.
    bool SwitchFriendshipState(const std::string& playerId);

    // The list of the current language, oldest first.
    const std::vector<std::string>& Friends() const;

    // The list a stored "Friends" text holds: the texts of a JSON array in order, its newest MAX_FRIENDS
    // when it holds more. Other elements are skipped; text that is no JSON array gives an empty list. Either
    // fault writes one console warning.
    static std::vector<std::string> ReadFriends(std::string_view json);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ReloadIfLanguageChanged() const;
    void Store();

    static inline Engine::Ref<FriendsManager> _instance;

    // Filled lazily from the player data, hence mutable: reading may have to reload first.
    mutable std::vector<std::string> _friends;
    mutable std::optional<Zorv::Ostrel::GameData::Language> _readFor;
};
