// The friend list from outside: the input's text is stored as the current language's "Friends" and read by
// a new FriendsManager, then the rest of the input drives language switches, adds, removes and toggles.
// Nothing may crash; the list never holds more than 50 ids, an add never makes a duplicate, each language
// keeps its own list (checked against a plain model), and the stored text always reads back to the list.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "game/player/FriendsManager.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/testing/HeadlessGame.h"

namespace {

using Engine::Ref;
using Language = PlayerPrefsManager::Language;
using Strings = std::vector<std::string>;

constexpr std::array<Language, 3> kLanguages = {Language::English, Language::French, Language::German};
constexpr int kMaxSteps = 200;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Contains(const Strings& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

std::string PickId(FuzzedDataProvider& input, const Strings& current) {
    const int kind = input.ConsumeIntegralInRange<int>(0, 3);
    if (kind == 0 && !current.empty()) {
        return current[input.ConsumeIntegralInRange<std::size_t>(0, current.size() - 1)];
    }
    // Arbitrary text (quotes, backslashes, control characters, letters beyond ASCII) as well as a small
    // pool that repeats. Player ids are text, so bytes that are no UTF-8 become a two-byte letter: the
    // codec writes those as U+FFFD, and such an id could not come back from storage as it went in.
    if (kind == 1) {
        std::string id;
        for (const char byte : input.ConsumeRandomLengthString(24)) {
            if (static_cast<unsigned char>(byte) < 0x80) {
                id += byte;
            } else {
                id += "\xc3\xa9";
            }
        }
        return id;
    }
    return "p" + std::to_string(input.ConsumeIntegralInRange<int>(0, 79));
}

void ModelAdd(Strings& list, const std::string& id) {
    if (Contains(list, id)) return;
    list.push_back(id);
    if (list.size() > FriendsManager::MAX_FRIENDS) list.erase(list.begin());
}

void ModelRemove(Strings& list, const std::string& id) {
    const auto found = std::find(list.begin(), list.end(), id);
    if (found != list.end()) list.erase(found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessGame game("friend_list_fuzz");
    // The warnings of bad stored text go here rather than to the streams, one input at a time.
    Engine::Console::Capture console;
    FuzzedDataProvider input(data, size);
    const std::string stored = input.ConsumeRandomLengthString(4096);

    std::map<Language, Strings> model;
    for (const Language language : kLanguages) {
        PlayerPrefsManager::SetLanguage(language);
        PlayerPrefsManager::SetFriends("[]");
        model[language] = {};
    }
    Language language = kLanguages[input.ConsumeIntegralInRange<std::size_t>(0, kLanguages.size() - 1)];
    PlayerPrefsManager::SetLanguage(language);
    PlayerPrefsManager::SetFriends(stored);
    model[language] = FriendsManager::ReadFriends(stored);

    // A new manager reads the stored text when it wakes, as the scene's does at boot.
    if (const Ref<FriendsManager> previous = FriendsManager::Instance()) {
        Engine::Object::DestroyImmediate(&previous->GetGameObject());
    }
    const Ref<FriendsManager> friends =
        Engine::GameObject::Create("FriendsManager")->AddComponent<FriendsManager>();
    Require(friends != nullptr && friends == FriendsManager::Instance());

    for (int step = 0; step < kMaxSteps && input.remaining_bytes() > 0; ++step) {
        Strings& expected = model[language];
        const int action = input.ConsumeIntegralInRange<int>(0, 3);
        if (action == 0) {
            language = kLanguages[input.ConsumeIntegralInRange<std::size_t>(0, kLanguages.size() - 1)];
            PlayerPrefsManager::SetLanguage(language);
        } else {
            const std::string id = PickId(input, expected);
            const bool wasFriend = Contains(expected, id);
            if (action == 1) {
                friends->AddFriend(id);
                ModelAdd(expected, id);
                // An id the stored text listed twice stays so; an add only ever makes one.
                if (!wasFriend) {
                    Require(std::count(friends->Friends().begin(), friends->Friends().end(), id) == 1);
                }
            } else if (action == 2) {
                friends->RemoveFriend(id);
                ModelRemove(expected, id);
            } else {
                const bool listedOnce = std::count(expected.begin(), expected.end(), id) <= 1;
                const bool nowFriend = friends->SwitchFriendshipState(id);
                if (wasFriend) {
                    ModelRemove(expected, id);
                } else {
                    ModelAdd(expected, id);
                }
                // Only an id the stored text listed twice is still a friend after one removal.
                if (listedOnce) Require(nowFriend == !wasFriend);
                Require(nowFriend == Contains(expected, id));
                Require(nowFriend == friends->IsFriend(id));
            }
        }
        const Strings& list = friends->Friends();
        Require(list.size() <= FriendsManager::MAX_FRIENDS);
        Require(list == model[language]);
        Require(FriendsManager::ReadFriends(PlayerPrefsManager::GetFriends()) == list);
    }
    for (const Language each : kLanguages) {
        PlayerPrefsManager::SetLanguage(each);
        Require(friends->Friends() == model[each]);
    }
    return 0;
}
