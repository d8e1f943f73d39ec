/*
 * Checks the layer list by itself and then through a canvas that picks its layer by name. The list
 * is shared by the whole program, so the fixture resets it both before and after each test.
 */
#include "engine/ui/canvas/SortingLayer.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

class SortingLayerTest : public ::testing::Test {
public:
    void SetUp() override { SortingLayer::Reset(); }
    void TearDown() override {
        SortingLayer::Reset();
        World::Reset();
        SceneManager::Reset();
    }
};

TEST_F(SortingLayerTest, LayersAddedLaterDrawAboveAndKeepTheirIds) {
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(0), 0);
    const int popups = SortingLayer::Add("Popups");
    const int overlay = SortingLayer::Add("Overlay");
    EXPECT_NE(popups, 0);
    EXPECT_NE(popups, overlay);
    // Adding a name again returns the first id and must not append a second entry, which would
    // push "Overlay" from place 2 to 3.
    EXPECT_EQ(SortingLayer::Add("Popups"), popups);
    EXPECT_EQ(SortingLayer::NameToID("Overlay"), overlay);
    EXPECT_EQ(SortingLayer::IDToName(popups), "Popups");
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(popups), 1);
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(overlay), 2);

    // Unknown names and ids fall back to "Default"; a nameless layer is refused.
    EXPECT_EQ(SortingLayer::NameToID("Nope"), 0);
    EXPECT_EQ(SortingLayer::IDToName(999), "");
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(999), 0);
    EXPECT_THROW(SortingLayer::Add(""), System::ArgumentException);

    // Old ids find nothing now: the name is empty and the place falls back to 0.
    SortingLayer::Reset();
    EXPECT_EQ(SortingLayer::IDToName(popups), "");
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(overlay), 0);
}

TEST_F(SortingLayerTest, CanvasSelectsItsLayerByName) {
    const int popups = SortingLayer::Add("Popups");
    SceneManager::RegisterScene("Main", {});
    SceneManager::ActivateUnloaded(0);
    Ref<Canvas> canvas = GameObject::Create("canvas")->AddComponent<Canvas>();
    EXPECT_EQ(canvas->SortingLayerName(), "Default");
    canvas->SetSortingLayerName("Popups");
    EXPECT_EQ(canvas->SortingLayerID(), popups);
    EXPECT_EQ(canvas->SortingLayerName(), "Popups");
    // An unknown name moves the canvas to "Default"; it does not stay on "Popups".
    canvas->SetSortingLayerName("Missing");
    EXPECT_EQ(canvas->SortingLayerID(), 0);
    // An id set directly is not swapped for 0, so the name reads as empty instead of "Default".
    canvas->SetSortingLayerID(4242);
    EXPECT_EQ(canvas->SortingLayerName(), "");
}

}  // namespace
}  // namespace Engine
