#include "game/player/FriendsManager.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>
#include <variant>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "game/player/PlayerPrefsManager.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

using Zorv::Ostrel::Tools::JsonObject;
using Zorv::Ostrel::Tools::OstrelJson;

namespace {

// The texts of a JSON array in order, counting the elements of other kinds.
std::vector<std::string> TextsOf(const JsonObject& array, std::size_t& skipped) {
    std::vector<std::string> texts;
    for (const JsonObject& item : *array.ArrayValue()) {
        if (item.Kind() == JsonObject::ValueKind::Text) {
            texts.push_back(std::get<std::string>(item.Value()));
        } else {
            ++skipped;
        }
    }
    return texts;
}

}  // namespace

RT_DEFINE_TYPE(FriendsManager, "FriendsManager", "Game") { type.Base<Engine::Behaviour>(); }

void FriendsManager::Awake() {
    if (_instance && _instance.Get() != this) {
        Engine::Object::DestroyImmediate(&GetGameObject());
        return;
    }
    _instance = Engine::Ref<FriendsManager>(this);
    ReloadIfLanguageChanged();
}

void FriendsManager::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

bool FriendsManager::IsFriend(const std::string& playerId) const {
    ReloadIfLanguageChanged();
    return std::find(_friends.begin(), _friends.end(), playerId) != _friends.end();
}

void FriendsManager::AddFriend(const std::string& playerId) {
    if (IsFriend(playerId)) return;
    _friends.push_back(playerId);
    if (_friends.size() > MAX_FRIENDS) _friends.erase(_friends.begin());
    Store();
}

void FriendsManager::RemoveFriend(const std::string& playerId) {
    ReloadIfLanguageChanged();
    const auto found = std::find(_friends.begin(), _friends.end(), playerId);
    if (found == _friends.end()) return;
    _friends.erase(found);
    Store();
}

bool FriendsManager::SwitchFriendshipState(const std::string& playerId) {
    if (IsFriend(playerId)) {
        RemoveFriend(playerId);
    } else {
        AddFriend(playerId);
    }
    // Not simply the opposite of before: an id a stored list held twice is still listed after one removal.
    return IsFriend(playerId);
}

const std::vector<std::string>& FriendsManager::Friends() const {
    ReloadIfLanguageChanged();
    return _friends;
}

std::vector<std::string> FriendsManager::ReadFriends(std::string_view json) {
    // The tree rather than the typed reader: that one turns numbers into text and null into "", and those
    // would become friends nobody added.
    JsonObject tree;
    try {
        tree = OstrelJson::Deserialize(json);
    } catch (const System::Exception&) {
        // Text cut short or nested too deeply: left as none, which is reported below.
    } catch (const std::exception&) {
    }
    if (tree.Kind() != JsonObject::ValueKind::Array) {
        Engine::Console::Warning(
            "FriendsManager: the stored friends are not a JSON array; the list starts empty");
        return {};
    }
    std::size_t skipped = 0;
    std::vector<std::string> friends = TextsOf(tree, skipped);
    if (!friends.empty()) {
        // The codec stores bytes that are no UTF-8 as U+FFFD; taking the ids in that form at once keeps the
        // list in memory equal to what storing it writes.
        std::size_t none = 0;
        friends = TextsOf(
            OstrelJson::Deserialize(OstrelJson::Serialize(friends, OstrelJson::BINDING_FLAGS, false)), none);
    }
    if (friends.size() > MAX_FRIENDS) {
        friends.erase(friends.begin(), friends.end() - static_cast<std::ptrdiff_t>(MAX_FRIENDS));
    }
    if (skipped > 0) {
        Engine::Console::Warning("FriendsManager: skipped " + std::to_string(skipped) +
                                 " stored friends that are not texts");
    }
    return friends;
}

void FriendsManager::ReloadIfLanguageChanged() const {
    const PlayerPrefsManager::Language language = PlayerPrefsManager::GetLanguage();
    if (_readFor == language) return;
    _friends = ReadFriends(PlayerPrefsManager::GetFriends());
    _readFor = language;
}

void FriendsManager::Store() {
    PlayerPrefsManager::SetFriends(OstrelJson::Serialize(_friends, OstrelJson::BINDING_FLAGS, false));
}
