/*
 * Checks which camera Camera::Main picks as cameras are enabled, deactivated, destroyed and wiped
 * with the world.
 */
#include "engine/ui/canvas/Camera.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"

namespace Engine {
namespace {

class CameraTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    void TearDown() override { World::Reset(); }
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraStillActive) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Ref<Camera> first = GameObject::Create("first")->AddComponent<Camera>();
    Ref<Camera> second = GameObject::Create("second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), first.Get());
    // Deactivating the object takes its camera out of the running at once, so the second one moves
    // up.
    first->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), second.Get());
    // Enabled again, it comes after the one that stayed.
    first->GetGameObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), second.Get());
    Object::DestroyImmediate(&second->GetGameObject());
    EXPECT_EQ(Camera::Main(), first.Get());
    // The first camera is still in the enabled list here; after the reset its handle reads as null
    // and Main passes over it.
    World::Reset();
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace Engine
