/*
 * Runs the friend list against a preference store in a temporary folder that is emptied for each
 * test. Most tests put a JSON text into the store through PlayerPrefsManager, create a manager,
 * change its list, and then compare the list in memory with the stored text. Some also count
 * writes to friend keys and console warnings. The current language picks the stored key, so a test
 * sets it before the operation it is meant for. Resetting the engine world plays the part of a
 * scene change: the manager goes, while the store stays.
 */
#include "game/player/FriendsManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/World.h"
#include "game/player/PlayerPrefsManager.h"

namespace {

namespace fs = std::filesystem;
using Engine::PlayerPrefs;
using Language = PlayerPrefsManager::Language;
using Strings = std::vector<std::string>;

class FriendsManagerTest : public ::testing::Test {
protected:
    // The steps have an order: the store needs its folder, and the observer goes in last, so
    // setting up adds nothing to _friendWrites.
    void SetUp() override {
        Engine::World::Reset();
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        _folder =
            fs::temp_directory_path() / ("friends_manager_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        PlayerPrefs::Open(_folder.string());
        // With no stored language the device's own would pick the key, and results would depend on
        // the machine.
        PlayerPrefsManager::SetLanguage(Language::English);
        // The suffix matches the friend key of whichever language is current, such as
        // "2023_EN_Friends", and leaves out the language writes made by StoredFor and StoreFor.
        // The view is copied into a string, so the record doesn't depend on the key's lifetime.
        PlayerPrefs::SetWriteObserver([this](std::string_view key) {
            if (key.ends_with("_Friends")) _friendWrites.emplace_back(key);
        });
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture, so it has to be taken out before the
        // fixture dies.
        PlayerPrefs::SetWriteObserver({});
        Engine::World::Reset();
        PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    static Engine::Ref<FriendsManager> Create() {
        return Engine::GameObject::Create("FriendsManager")->AddComponent<FriendsManager>();
    }

    // The stored "Friends" text of a language, read without changing the current one.
    static std::string StoredFor(Language language) {
        // GetFriends takes no language, so the current one is swapped and put back. No manager is
        // called in between, so none can reload for the borrowed language.
        const Language current = PlayerPrefsManager::GetLanguage();
        PlayerPrefsManager::SetLanguage(language);
        std::string stored = PlayerPrefsManager::GetFriends();
        PlayerPrefsManager::SetLanguage(current);
        return stored;
    }
    static void StoreFor(Language language, const std::string& json) {
        const Language current = PlayerPrefsManager::GetLanguage();
        PlayerPrefsManager::SetLanguage(language);
        PlayerPrefsManager::SetFriends(json);
        PlayerPrefsManager::SetLanguage(current);
    }

    // The upper bound is left out: Numbered("p", 1, 51) gives p1 to p50, which is fifty ids.
    static Strings Numbered(const std::string& prefix, int from, int to) {
        Strings ids;
        for (int i = from; i < to; ++i) ids.push_back(prefix + std::to_string(i));
        return ids;
    }
    // Has to match the stored text byte for byte, hence no spaces. A size above 1 means that an id
    // already follows the bracket, so a comma is due; no ids give "[]". Ids are not escaped, so it
    // suits only ids without quotes, backslashes or control characters.
    static std::string Json(const Strings& ids) {
        std::string json = "[";
        for (const std::string& id : ids) json += (json.size() > 1 ? ",\"" : "\"") + id + "\"";
        return json + "]";
    }

    Engine::Console::Capture _console;
    std::vector<std::string> _friendWrites;

private:
    fs::path _folder;
};

// --- The list rules ---

enum class Action { Add, Remove, Switch };

struct Step {
    Action action;
    std::string id;
    // IsFriend(id) afterwards, and what a switch returns.
    bool friendAfter;
};

// One row of the rule table: the list stored before the manager exists, the steps run on it, and
// the list and write count they must leave.
struct ListCase {
    const char* name;
    Strings stored;
    std::vector<Step> steps;
    Strings expected;
    // How many times the steps store the list.
    std::size_t writes;
};

TEST_F(FriendsManagerTest, ListRulesHoldAndEveryChangeIsStoredAtOnce) {
    const ListCase cases[] = {
        {"adds append in order", {}, {{Action::Add, "a", true}, {Action::Add, "b", true}}, {"a", "b"}, 2},
        {"adding a present id neither reorders nor stores",
         {"a", "b"},
         {{Action::Add, "a", true}, {Action::Add, "b", true}},
         {"a", "b"},
         0},
        {"remove takes the first occurrence only",
         {"a", "b", "a"},
         {{Action::Remove, "a", true}},
         {"b", "a"},
         1},
        {"switching an id stored twice removes one and it stays a friend",
         {"a", "b", "a"},
         {{Action::Switch, "a", true}},
         {"b", "a"},
         1},
        {"removing a stranger changes and stores nothing", {"a"}, {{Action::Remove, "x", false}}, {"a"}, 0},
        {"a friend switched off and on moves to the newest end",
         {"a", "b", "c"},
         {{Action::Switch, "a", false}, {Action::Switch, "a", true}},
         {"b", "c", "a"},
         2},
        {"a stranger switched on and off leaves the list as it was",
         {"a", "b"},
         {{Action::Switch, "x", true}, {Action::Switch, "x", false}},
         {"a", "b"},
         2},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears out any manager still alive, since a second one would destroy itself and leave
        // the case without a list.
        Engine::World::Reset();
        PlayerPrefsManager::SetFriends(Json(c.stored));
        const Engine::Ref<FriendsManager> friends = Create();
        ASSERT_EQ(friends, FriendsManager::Instance());
        EXPECT_EQ(c.stored, friends->Friends());
        // Seeding the list above went through the same friend key, so the count starts afresh here
        // and covers the steps alone.
        _friendWrites.clear();
        for (const Step& step : c.steps) {
            switch (step.action) {
                case Action::Add:
                    friends->AddFriend(step.id);
                    break;
                case Action::Remove:
                    friends->RemoveFriend(step.id);
                    break;
                case Action::Switch:
                    // The returned state and the IsFriend check after the switch must agree. With
                    // "a", "b", "a" stored, switching "a" removes the first one and both still say
                    // true.
                    EXPECT_EQ(step.friendAfter, friends->SwitchFriendshipState(step.id)) << step.id;
                    break;
            }
            EXPECT_EQ(step.friendAfter, friends->IsFriend(step.id)) << step.id;
        }
        EXPECT_EQ(c.expected, friends->Friends());
        // Counts writes, not differences: switching "x" on and off ends with the starting list but
        // has stored twice.
        EXPECT_EQ(c.writes, _friendWrites.size());
        EXPECT_EQ(Json(c.expected), PlayerPrefsManager::GetFriends());
        // A manager of the next scene reads what this one stored.
        Engine::World::Reset();
        EXPECT_EQ(c.expected, Create()->Friends());
    }
    EXPECT_TRUE(_console.WarningLines().empty());
}

TEST_F(FriendsManagerTest, TheFiftyFirstFriendDropsTheOldest) {
    const Engine::Ref<FriendsManager> friends = Create();
    // Fills the list exactly to the limit, p0 to p49, so that the next add is the first to drop
    // one.
    for (const std::string& id : Numbered("p", 0, 50)) friends->AddFriend(id);
    ASSERT_EQ(Numbered("p", 0, 50), friends->Friends());
    friends->AddFriend("p50");
    EXPECT_EQ(Numbered("p", 1, 51), friends->Friends());
    EXPECT_FALSE(friends->IsFriend("p0"));
    EXPECT_EQ(Json(Numbered("p", 1, 51)), PlayerPrefsManager::GetFriends());
    // The dropped one comes back as the newest and pushes out the next oldest.
    EXPECT_TRUE(friends->SwitchFriendshipState("p0"));
    // p1 has gone too, leaving p2 to p50, which is 49 ids, and p0 at the end makes fifty again.
    Strings expected = Numbered("p", 2, 51);
    expected.push_back("p0");
    EXPECT_EQ(expected, friends->Friends());
    EXPECT_EQ(Json(expected), PlayerPrefsManager::GetFriends());
}

TEST_F(FriendsManagerTest, AStoredListOfMoreThanFiftyKeepsItsNewestFifty) {
    PlayerPrefsManager::SetFriends(Json(Numbered("p", 0, 55)));
    const Engine::Ref<FriendsManager> friends = Create();
    // Of p0 to p54 the first five are cut, which shows that the end of the array is kept and not
    // its start.
    EXPECT_EQ(Numbered("p", 5, 55), friends->Friends());
    friends->AddFriend("p55");
    // The list was full after the cut, so adding p55 dropped p5 as well, and the shortened list
    // replaces the 55 stored ids.
    EXPECT_EQ(Json(Numbered("p", 6, 56)), PlayerPrefsManager::GetFriends());
}

// --- Languages ---

TEST_F(FriendsManagerTest, EachLanguageKeepsItsOwnListAcrossSwitchesBetweenOperations) {
    StoreFor(Language::English, Json({"e1"}));
    StoreFor(Language::French, Json({"f1"}));
    const Engine::Ref<FriendsManager> friends = Create();
    // Brings the English list into memory, so that the switch below leaves an outdated list behind
    // for the manager to notice.
    EXPECT_TRUE(friends->IsFriend("e1"));

    PlayerPrefsManager::SetLanguage(Language::French);
    // The first operation after the switch sees the new language's list, not the one in memory.
    friends->AddFriend("f2");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((Strings{"f1", "f2"}), friends->Friends());
    EXPECT_FALSE(friends->IsFriend("e1"));
    EXPECT_EQ(Json({"f1", "f2"}), StoredFor(Language::French));
    EXPECT_EQ(Json({"e1"}), StoredFor(Language::English));

    PlayerPrefsManager::SetLanguage(Language::English);
    EXPECT_TRUE(friends->SwitchFriendshipState("e2"));
    EXPECT_EQ(Json({"e1", "e2"}), StoredFor(Language::English));
    EXPECT_EQ(Json({"f1", "f2"}), StoredFor(Language::French));

    PlayerPrefsManager::SetLanguage(Language::French);
    friends->RemoveFriend("f1");
    EXPECT_EQ(Json({"f2"}), StoredFor(Language::French));
    EXPECT_EQ(Json({"e1", "e2"}), StoredFor(Language::English));

    // A language with nothing stored starts empty and its first friend is stored only there.
    PlayerPrefsManager::SetLanguage(Language::German);
    EXPECT_TRUE(friends->Friends().empty());
    // "e1" is a friend in English but not in German, so the switch has to add it here; a leftover
    // English list would make it a removal.
    EXPECT_TRUE(friends->SwitchFriendshipState("e1"));
    EXPECT_EQ(Json({"e1"}), StoredFor(Language::German));
    EXPECT_EQ(Json({"e1", "e2"}), StoredFor(Language::English));
    EXPECT_EQ(Json({"f2"}), StoredFor(Language::French));

    PlayerPrefsManager::SetLanguage(Language::English);
    EXPECT_EQ((Strings{"e1", "e2"}), friends->Friends());
}

// --- Bad stored text ---

struct BadTextCase {
    const char* name;
    std::string stored;
    Strings expected;
    std::size_t warnings;
};

// The mixed row has six elements that are not texts yet expects one warning, and the texts inside
// its nested object and array are not picked up. The 2000 open brackets must end in a warning as
// well, not in an exhausted stack.
TEST_F(FriendsManagerTest, BadStoredTextGivesTheTextsItHoldsWithOneWarningAndNeverCrashes) {
    const BadTextCase cases[] = {
        {"a well-formed list, for contrast", R"(["a", "b"])", {"a", "b"}, 0},
        {"not JSON", "friends: a, b", {}, 1},
        {"an array cut short", R"(["a", "b")", {}, 1},
        {"an object", R"({"a": "b"})", {}, 1},
        {"a single text", R"("a")", {}, 1},
        {"a number", "42", {}, 1},
        {"null", "null", {}, 1},
        {"empty text", "", {}, 1},
        {"nesting far too deep", std::string(2000, '['), {}, 1},
        {"mixed elements keep only the texts",
         R"([1, "a", null, {"b": "c"}, ["d"], true, 2.5, "e"])",
         {"a", "e"},
         1},
    };
    for (const BadTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::World::Reset();
        PlayerPrefsManager::SetFriends(c.stored);
        // Warnings add up over the cases, so they are cleared before the manager that reads this
        // case's text is created.
        _console.Clear();
        _friendWrites.clear();
        const Engine::Ref<FriendsManager> friends = Create();
        EXPECT_EQ(c.expected, friends->Friends());
        EXPECT_EQ(c.warnings, _console.WarningLines().size());
        // Reading alone leaves the stored text as it was.
        EXPECT_TRUE(_friendWrites.empty());
        // The list works on from what was read, and the next change stores proper JSON.
        friends->AddFriend("new");
        Strings expected = c.expected;
        expected.push_back("new");
        EXPECT_EQ(expected, friends->Friends());
        EXPECT_EQ(Json(expected), PlayerPrefsManager::GetFriends());
        // The add must not raise the count, which shows that the bad text is not parsed a second
        // time.
        EXPECT_EQ(c.warnings, _console.WarningLines().size());
    }
}

TEST_F(FriendsManagerTest, AnIdWithBytesThatAreNoUtf8ReadsInTheFormStoringWritesIt) {
    // The byte 0xFF cannot occur in UTF-8, so the first id can't be stored unchanged as valid JSON
    // text.
    PlayerPrefsManager::SetFriends("[\"a\xff\", \"b\"]");
    const Engine::Ref<FriendsManager> friends = Create();
    ASSERT_EQ(2u, friends->Friends().size());
    EXPECT_NE("a\xff", friends->Friends()[0]);
    // Removing the other id forces a store while the odd one is still listed.
    friends->RemoveFriend("b");
    // What was stored reads back to the list in memory, so the next scene sees the same ids.
    EXPECT_EQ(friends->Friends(), FriendsManager::ReadFriends(PlayerPrefsManager::GetFriends()));
    // Has to be a copy: Friends returns a reference into the manager, which the reset destroys.
    const Strings kept = friends->Friends();
    Engine::World::Reset();
    EXPECT_EQ(kept, Create()->Friends());
}

// --- One per scene ---

TEST_F(FriendsManagerTest, ASecondManagerDestroysItselfAndTheFirstStays) {
    const Engine::Ref<FriendsManager> first = Create();
    const Engine::Ref<FriendsManager> second = Create();
    // A reference to a destroyed component tests false, so the second manager was already gone
    // when Create returned.
    EXPECT_FALSE(second);
    EXPECT_EQ(first, FriendsManager::Instance());
    Engine::Object::DestroyImmediate(&first->GetGameObject());
    EXPECT_FALSE(FriendsManager::Instance());
}

}  // namespace
