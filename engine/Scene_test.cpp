/*
 * Checks the order of a scene's root objects: how sibling moves, new objects, unparenting and
 * destruction change it, that scenes don't disturb each other, and that equal canvases draw in it.
 * The tests work in one active scene that is registered without a builder and never built, since
 * roots can be listed before a scene is loaded. Most names are single letters, so joined together
 * they show a whole order as one short string.
 */
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasWalk.h"
#include "engine/ui/canvas/RectTransform.h"

namespace Engine {
namespace {

class SceneRootsTest : public ::testing::Test {
public:
    void SetUp() override {
        // Registrations left from an earlier test would make the second "Main" throw, so the world
        // is emptied before registering, and index 0 is then this scene.
        World::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    void TearDown() override { World::Reset(); }

    static std::string Names(const Scene& scene) {
        std::string names;
        for (const Ref<GameObject>& root : scene.GetRootGameObjects()) names += root->Name();
        return names;
    }
};

TEST_F(SceneRootsTest, SiblingMovesOnRootsReorderTheScenesRoots) {
    const Scene scene = SceneManager::GetActiveScene();
    for (const char* name : {"a", "b", "c", "d"}) GameObject::Create(name);
    // Fetches the list anew on each call, because a move changes which object an index stands for.
    auto root = [&scene](int index) { return scene.GetRootGameObjects()[static_cast<std::size_t>(index)]; };
    struct Move {
        int root;  // index before the move
        int to;
        const char* expected;
    };
    // Each row starts from the order the row before it left. `to` is the index the object has
    // afterwards: a moved from 0 to 2 turns abcd into bcad. Values out of range go to the nearest
    // end: 99 puts b last in dcab, and -5 puts it first again in bdca.
    const Move moves[] = {{0, 2, "bcad"}, {3, 0, "dbca"}, {1, 99, "dcab"}, {3, -5, "bdca"}, {2, 2, "bdca"}};
    for (const Move& move : moves) {
        root(move.root)->GetTransform().SetSiblingIndex(move.to);
        EXPECT_EQ(Names(scene), move.expected) << move.root << " to " << move.to;
    }
    root(0)->GetTransform().SetAsLastSibling();
    EXPECT_EQ(Names(scene), "dcab");
    root(3)->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(Names(scene), "bdca");
    EXPECT_EQ(root(2)->GetTransform().GetSiblingIndex(), 2);
    EXPECT_EQ(scene.RootCount(), 4);
}

TEST_F(SceneRootsTest, NewAndUnparentedRootsGoLastAndChildrenKeepTheirOwnOrder) {
    const Scene scene = SceneManager::GetActiveScene();
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    auto child = GameObject::Create("x", &a->GetTransform());
    GameObject::Create("y", &a->GetTransform());
    // The roots go from ab to ba, and c then joins at the end: bac. The children x and y don't
    // appear among them.
    b->GetTransform().SetAsFirstSibling();
    GameObject::Create("c");
    EXPECT_EQ(Names(scene), "bac");
    // Moving a child never touches the roots, and a child leaving its parent joins the roots last.
    child->GetTransform().SetAsLastSibling();
    // The children of a were x, y and are now y, x, so x is found at index 1.
    EXPECT_EQ(a->GetTransform().GetChild(1).GetGameObject().Name(), "x");
    EXPECT_EQ(Names(scene), "bac");
    child->GetTransform().SetParent(nullptr);
    EXPECT_EQ(Names(scene), "bacx");
    // A destroyed root leaves the order without disturbing the rest.
    Object::DestroyImmediate(a.Get());
    EXPECT_EQ(Names(scene), "bcx");
    EXPECT_EQ(SceneManager::KeptScene().GetRootGameObjects().size(), 0u);
}

TEST_F(SceneRootsTest, RootsOfOtherScenesAreNotMoved) {
    const Scene scene = SceneManager::GetActiveScene();
    auto kept1 = GameObject::Create("k");
    auto kept2 = GameObject::Create("l");
    GameObject::Create("a");
    GameObject::Create("b");
    Object::KeepAcrossSceneLoads(kept1.Get());
    Object::KeepAcrossSceneLoads(kept2.Get());
    const Scene kept = SceneManager::KeptScene();
    EXPECT_EQ(Names(kept), "kl");
    kept2->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(Names(kept), "lk");
    EXPECT_EQ(Names(scene), "ab");
    // The index counts within the object's own scene: b goes before a, although the kept roots
    // were created earlier.
    scene.GetRootGameObjects()[1]->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(Names(scene), "ba");
    EXPECT_EQ(Names(kept), "lk");
    // A default Scene has handle -1, which matches no record.
    EXPECT_TRUE(Scene().GetRootGameObjects().empty());
}

TEST_F(SceneRootsTest, RootOrderDecidesTheDrawOrderOfEqualCanvases) {
    const auto make = [](const char* name) {
        auto object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        return object->AddComponent<Canvas>();
    };
    auto back = make("back");
    auto front = make("front");
    auto names = [] {
        std::string order;
        for (const Canvas* canvas : CanvasWalk::DrawOrder()) order += canvas->GetGameObject().Name() + " ";
        return order;
    };
    // Both canvases keep their default settings, so only the root order tells them apart; after
    // the move the object named "back" comes last.
    EXPECT_EQ(names(), "back front ");
    back->GetTransform().SetAsLastSibling();
    EXPECT_EQ(names(), "front back ");
}

}  // namespace
}  // namespace Engine
