/*
 * Checks that the cached type facts agree with fresh dynamic casts, on two objects of each of
 * twelve component types. The test first builds all the components, then asks for each one's entry
 * and compares its flags and interface pointers with the casts. AwkwardElement supplies a layout
 * where the interfaces lie away from the Component part, so a wrong offset shows up as a wrong
 * pointer.
 */
#include "engine/ui/layout/LayoutComponentInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventHandlers.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/layout/ILayoutSelfController.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/text/Text.h"

namespace Engine {
namespace {

// The layout interfaces behind a virtual base and after other bases, so their place differs from the
// component's.
class AwkwardElement : public Behaviour,
                       public virtual IPointerClickHandler,
                       public ILayoutElement,
                       public ILayoutController {
public:
    void OnPointerClick(PointerEventData&) override {}
    // A value the test can recognise when it calls through the pointer rebuilt from the offset.
    float PreferredWidth() const override { return 42.0f; }
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}
};

// Resets the world on both sides of a test, so objects made in one do not reach the next, and
// activates a scene before the test creates any.
class LayoutComponentInfoTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    void TearDown() override { World::Reset(); }
};

// The remembered facts and interface pointers match what dynamic casts give, for the first object of a
// type and for later ones served from the cache.
TEST_F(LayoutComponentInfoTest, FactsAndInterfacesMatchDynamicCasts) {
    std::vector<Ref<Component>> components;
    // The second round repeats the types on new objects, whose entries must come from the cache by
    // type and not from the object's own pointer.
    for (int copy = 0; copy < 2; ++copy) {
        Ref<GameObject> object = GameObject::Create("object " + std::to_string(copy));
        components.emplace_back(object->AddComponent<RectTransform>());
        components.emplace_back(object->AddComponent<Image>());
        components.emplace_back(object->AddComponent<LayoutElement>());
        components.emplace_back(object->AddComponent<VerticalLayoutGroup>());
        components.emplace_back(object->AddComponent<ContentSizeFitter>());
        // Sixth component of the round, so index 5 in the list; the check at the end relies on
        // this order.
        components.emplace_back(object->AddComponent<AwkwardElement>());
        Ref<GameObject> other = GameObject::Create("other " + std::to_string(copy));
        components.emplace_back(other->AddComponent<Text>());
        components.emplace_back(other->AddComponent<GridLayoutGroup>());
        components.emplace_back(other->AddComponent<CanvasGroup>());
        components.emplace_back(other->AddComponent<RectMask>());
        components.emplace_back(other->AddComponent<Canvas>());
        components.emplace_back(other->AddComponent<CanvasScaler>());
    }
    for (const Ref<Component>& component : components) {
        const Component* raw = component.Get();
        // The dynamic type's name, added to each failure message because one loop covers all the
        // types. Its spelling depends on the compiler.
        const std::string name = typeid(*raw).name();
        const LayoutComponentInfo& info = LayoutComponentInfo::Of(*component);
        // Compares addresses, not contents: a repeated ask must return the very same entry, since
        // components hold pointers to it.
        EXPECT_EQ(&info, &LayoutComponentInfo::Of(*component)) << name;
        // The casts are the reference: they find the interface without using the stored offsets.
        auto* element = dynamic_cast<ILayoutElement*>(component.Get());
        auto* controller = dynamic_cast<ILayoutController*>(component.Get());
        EXPECT_EQ(info.element, element != nullptr) << name;
        EXPECT_EQ(info.controller, controller != nullptr) << name;
        EXPECT_EQ(info.selfController, dynamic_cast<ILayoutSelfController*>(component.Get()) != nullptr)
            << name;
        EXPECT_EQ(info.rect, dynamic_cast<RectTransform*>(component.Get()) != nullptr) << name;
        EXPECT_EQ(info.behaviour, dynamic_cast<Behaviour*>(component.Get()) != nullptr) << name;
        EXPECT_EQ(info.graphic, dynamic_cast<Graphic*>(component.Get()) != nullptr) << name;
        EXPECT_EQ(info.canvasGroup, dynamic_cast<CanvasGroup*>(component.Get()) != nullptr) << name;
        EXPECT_EQ(info.rectMask, dynamic_cast<RectMask*>(component.Get()) != nullptr) << name;
        EXPECT_EQ(info.canvasScaler, dynamic_cast<CanvasScaler*>(component.Get()) != nullptr) << name;
        // ElementOf may be called only where the type has the interface; elsewhere the offset is a
        // meaningless 0.
        if (element != nullptr) {
            EXPECT_EQ(info.ElementOf(*component), element) << name;
        }
        if (controller != nullptr) {
            EXPECT_EQ(info.ControllerOf(*component), controller) << name;
        }
    }
    const Ref<Component>& awkward = components[5];
    // Goes one step beyond comparing pointers: the virtual call gives 42 only if the rebuilt
    // pointer really lands on the ILayoutElement part.
    EXPECT_EQ(LayoutComponentInfo::Of(*awkward).ElementOf(*awkward)->PreferredWidth(), 42.0f);
}

}  // namespace
}  // namespace Engine
