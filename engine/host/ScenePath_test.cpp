#include "engine/host/ScenePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"

namespace Engine {
namespace {

TEST(ScenePathTest, EndsWithMatchesWholeNamesOnly) {
    const struct {
        const char* path;
        const char* suffix;
        bool matches;
    } cases[] = {
        {"Canvas/Popup/Close", "Close", true},
        {"Canvas/Popup/Close", "Popup/Close", true},
        {"Canvas/Popup/Close", "Canvas/Popup/Close", true},
        {"Canvas/Popup/Close", "lose", false},
        {"Canvas/MyPopup/Close", "Popup/Close", false},
        {"Close", "Canvas/Close", false},
        {"Canvas/Popup/Close", "", false},
        {"Canvas/Popup/Close", "Popup", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScenePath::EndsWith(c.path, c.suffix), c.matches) << c.path << " " << c.suffix;
}

class ScenePathSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Screen::SetResolution(400, 800);
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    void TearDown() override {
        World::Reset();
        Screen::Reset();
    }
    static Ref<RectTransform> Rect(const std::string& name, Transform* parent, Vector2 anchor) {
        auto rect = GameObject::Create(name, parent)->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetSizeDelta({10, 10});
        return rect;
    }
};

TEST_F(ScenePathSceneTest, TheFirstActiveMatchInHierarchyOrderGivesItsRectCentre) {
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    // Depth-first: A/Cell comes before B, whose Cell is a later sibling's child.
    auto a = Rect("A", &canvas->GetTransform(), {0.5f, 0.5f});
    Rect("Cell", &a->GetGameObject().GetTransform(), {0.25f, 0.25f});
    auto b = Rect("B", &canvas->GetTransform(), {0.5f, 0.5f});
    Rect("Cell", &b->GetGameObject().GetTransform(), {0.75f, 0.75f});
    auto kept = GameObject::Create("Overlay");
    kept->AddComponent<RectTransform>();
    kept->AddComponent<Canvas>();
    Object::KeepAcrossSceneLoads(kept);
    Rect("Toast", &kept->GetTransform(), {0.5f, 1.0f});

    // The parent A is 10x10 around the middle (200, 400); its Cell sits at a quarter of it.
    EXPECT_EQ(ScenePath::ScreenCentre("Cell"), (Vector2{197.5f, 397.5f}));
    EXPECT_EQ(ScenePath::ScreenCentre("B/Cell"), (Vector2{202.5f, 402.5f}));
    EXPECT_EQ(ScenePath::ScreenCentre("Toast"), (Vector2{200.0f, 800.0f}));
    EXPECT_EQ(ScenePath::PathOf(b->GetGameObject().GetTransform().GetChild(0).GetGameObject()),
              "Canvas/B/Cell");

    a->GetGameObject().SetActive(false);
    EXPECT_EQ(ScenePath::ScreenCentre("Cell"), (Vector2{202.5f, 402.5f}));
    EXPECT_EQ(ScenePath::FindActive("A/Cell"), nullptr);
    EXPECT_FALSE(ScenePath::ScreenCentre("Missing"));

    // Broken geometry from game code is no place to tap; a later namesake is not what was meant either.
    b->SetSizeDelta({std::numeric_limits<float>::quiet_NaN(), 10});
    EXPECT_FALSE(ScenePath::ScreenCentre("Cell"));
    // An object without a rect is passed over for the next match that has one.
    GameObject::Create("Toast");
    EXPECT_EQ(ScenePath::ScreenCentre("Toast"), (Vector2{200.0f, 800.0f}));
    EXPECT_EQ(ScenePath::FindActive("Toast")->GetScene().Name(), "Main");
}

}  // namespace
}  // namespace Engine
