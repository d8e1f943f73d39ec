#include "game/player/FriendsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace {

using Strings = std::vector<std::string>;

class FriendsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::World::Reset(); }
    void TearDown() override { Engine::World::Reset(); }

    static Engine::Ref<FriendsManager> Create() {
        return Engine::GameObject::Create("FriendsManager")->AddComponent<FriendsManager>();
    }
};

TEST_F(FriendsManagerTest, SwitchingAddsANonFriendAndRemovesAFriend) {
    const Engine::Ref<FriendsManager> friends = Create();
    ASSERT_EQ(friends, FriendsManager::Instance());
    EXPECT_TRUE(friends->SwitchFriendshipState("a"));
    EXPECT_TRUE(friends->SwitchFriendshipState("b"));
    EXPECT_TRUE(friends->IsFriend("a"));
    // A friend switched twice leaves and comes back as the newest.
    EXPECT_FALSE(friends->SwitchFriendshipState("a"));
    EXPECT_FALSE(friends->IsFriend("a"));
    EXPECT_TRUE(friends->SwitchFriendshipState("a"));
    EXPECT_EQ((Strings{"b", "a"}), friends->Friends());
    // Adding a friend again neither duplicates nor reorders; removing a stranger changes nothing.
    friends->AddFriend("b");
    friends->RemoveFriend("stranger");
    EXPECT_EQ((Strings{"b", "a"}), friends->Friends());
}

TEST_F(FriendsManagerTest, ASecondManagerDestroysItselfAndTheFirstStays) {
    const Engine::Ref<FriendsManager> first = Create();
    const Engine::Ref<FriendsManager> second = Create();
    EXPECT_FALSE(second);
    EXPECT_EQ(first, FriendsManager::Instance());
    Engine::Object::DestroyImmediate(&first->GetGameObject());
    EXPECT_FALSE(FriendsManager::Instance());
}

}  // namespace
