/*
 * Checks that the handler parts ExecuteEvents remembers per component type equal those a fresh
 * dynamic_cast finds. The fixture activates a scene, and the test then builds two objects with the
 * same six component types and compares three handler kinds on each component.
 */
#include "engine/ui/events/ExecuteEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/events/EventTrigger.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/UiButton.h"

namespace Engine {
namespace {

// Handler parts at different places: first, after other bases, and several behind the shared virtual base.
class ClickFirst : public IPointerClickHandler, public Behaviour {
public:
    // The bodies stay empty because the test compares addresses and delivers no event.
    void OnPointerClick(PointerEventData&) override {}
};
// Two handler kinds on one type need two different offsets; HandlerPart keeps a separate table per
// handler kind, so they cannot mix.
class DownAndClick : public Behaviour, public IPointerDownHandler, public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerClick(PointerEventData&) override {}
};

class ExecuteEventsTest : public ::testing::Test {
public:
    void SetUp() override {
        // Reset, register, activate: a scene is active before a test creates its objects.
        World::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    void TearDown() override { World::Reset(); }
};

// The remembered handler parts are what dynamic casts give, for first and later objects of each type.
TEST_F(ExecuteEventsTest, HandlerPartsMatchDynamicCasts) {
    std::vector<Ref<Component>> components;
    // One copy would not be enough: components 6 to 11 have types already asked for with 0 to 5,
    // so their answers come from the remembered offsets.
    for (int copy = 0; copy < 2; ++copy) {
        Ref<GameObject> object = GameObject::Create("object " + std::to_string(copy));
        components.emplace_back(object->AddComponent<Image>());
        components.emplace_back(object->AddComponent<Text>());
        components.emplace_back(object->AddComponent<UiButton>());
        components.emplace_back(object->AddComponent<EventTrigger>());
        components.emplace_back(object->AddComponent<ClickFirst>());
        components.emplace_back(object->AddComponent<DownAndClick>());
    }
    for (const Ref<Component>& component : components) {
        const Component* raw = component.Get();
        const std::string name = typeid(*raw).name();
        EXPECT_EQ(ExecuteEvents::HandlerPart<IPointerClickHandler>(*component),
                  dynamic_cast<IPointerClickHandler*>(component.Get()))
            << name;
        EXPECT_EQ(ExecuteEvents::HandlerPart<IPointerDownHandler>(*component),
                  dynamic_cast<IPointerDownHandler*>(component.Get()))
            << name;
        // Neither local class implements IDragHandler, so a remembered null must match a failed
        // cast as well.
        EXPECT_EQ(ExecuteEvents::HandlerPart<IDragHandler>(*component),
                  dynamic_cast<IDragHandler*>(component.Get()))
            << name;
    }
}

}  // namespace
}  // namespace Engine
