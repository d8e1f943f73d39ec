/*
 * Tests that read layout sizes back through LayoutUtility and that place one rect against its
 * parent. The fixture gives each test a reset world with one active scene, and the tests then
 * build their own objects with a RectTransform. The size tests attach elements with chosen widths
 * and priorities and check which value comes out. The placement test sets insets, then reads the
 * anchors, corners and height back from the child.
 */
#include "engine/ui/layout/LayoutUtility.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/layout/LayoutElement.h"

namespace Engine {
namespace {

// An element with the priority of text and images (0) and settable sizes.
class TestElement : public Behaviour, public ILayoutElement {
public:
    // A negative size means the element has no opinion, so a fresh TestElement has none on any
    // width.
    float min = -1.0f;
    float preferred = -1.0f;
    float flexible = -1.0f;
    int priority = 0;
    float MinWidth() const override { return min; }
    float PreferredWidth() const override { return preferred; }
    float FlexibleWidth() const override { return flexible; }
    int LayoutPriority() const override { return priority; }
};

class LayoutUtilityTest : public ::testing::Test {
public:
    // The scene has to be registered before index 0 can be activated, and the reset comes first
    // because it would otherwise undo both.
    void SetUp() override {
        World::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    void TearDown() override { World::Reset(); }
};

// Each row puts two elements on one object. In the first, 80 at priority 1 beats 50 at priority 0;
// in the second, -1 at priority 1 gives way to the 50 below it.
TEST_F(LayoutUtilityTest, TheHighestPriorityWithAnOpinionWinsAndTiesTakeTheLargest) {
    struct Case {
        const char* name;
        float elementPreferred;
        int elementPriority;
        float textPreferred;
        int textPriority;
        bool elementEnabled;
        float expected;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"element outranks text", 80.0f, 1, 50.0f, 0, true, 80.0f},
        {"no opinion falls through", -1.0f, 1, 50.0f, 0, true, 50.0f},
        {"lower priority loses even when larger", 80.0f, -1, 50.0f, 0, true, 50.0f},
        {"equal priority takes the larger", 40.0f, 0, 50.0f, 0, true, 50.0f},
        {"disabled element is not asked", 80.0f, 1, 50.0f, 0, false, 50.0f},
        {"NaN counts as no opinion", nan, 1, 50.0f, 0, true, 50.0f},
        {"nobody has an opinion", -1.0f, 1, -1.0f, 0, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps the elements of earlier rows out of the query.
        auto object = GameObject::Create(c.name);
        auto rect = object->AddComponent<RectTransform>();
        auto text = object->AddComponent<TestElement>();
        text->preferred = c.textPreferred;
        text->priority = c.textPriority;
        auto element = object->AddComponent<LayoutElement>();
        // Setters refuse NaN, so the case sets the element through a second test element instead.
        if (std::isnan(c.elementPreferred)) {
            // Switched off so that only the NaN and the text's 50 compete; a result of 50 then
            // shows the NaN was passed over despite its higher priority.
            element->SetEnabled(false);
            auto poisoned = object->AddComponent<TestElement>();
            poisoned->preferred = c.elementPreferred;
            poisoned->priority = c.elementPriority;
        } else {
            element->SetPreferredWidth(c.elementPreferred);
            element->SetLayoutPriority(c.elementPriority);
            element->SetEnabled(c.elementEnabled);
        }
        EXPECT_EQ(LayoutUtility::GetPreferredWidth(*rect), c.expected);
    }
}

TEST_F(LayoutUtilityTest, PreferredIsAtLeastMinAndFlexibleDefaultsToZero) {
    auto object = GameObject::Create("e");
    auto rect = object->AddComponent<RectTransform>();
    auto element = object->AddComponent<TestElement>();
    element->min = 70.0f;
    element->preferred = 30.0f;
    EXPECT_EQ(LayoutUtility::GetMinWidth(*rect), 70.0f);
    // The preferred width of 30 is raised to the minimum of 70.
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(*rect), 70.0f);
    EXPECT_EQ(LayoutUtility::GetFlexibleWidth(*rect), 0.0f);
    // The height has no opinion anywhere.
    EXPECT_EQ(LayoutUtility::GetPreferredHeight(*rect), 0.0f);
}

TEST_F(LayoutUtilityTest, EdgeInsetsAnchorToTheEdgeAndKeepThePivotsPlace) {
    auto parent = GameObject::Create("parent")->AddComponent<RectTransform>();
    parent->SetSizeDelta({200.0f, 100.0f});
    auto child = GameObject::Create("child", Ref<Transform>(parent))->AddComponent<RectTransform>();
    // An off-centre pivot exposes placement that assumes the middle: the child spans x 20 to 80,
    // so its pivot belongs at 20 + 0.25 * 60 = 35.
    child->SetPivot({0.25f, 0.25f});
    // Each call settles one axis, Top the vertical and Right the horizontal, so the second must
    // leave the first one's result alone.
    LayoutUtility::SetInsetAndSizeFromParentEdge(*child, LayoutUtility::Edge::Top, 10.0f, 40.0f);
    LayoutUtility::SetInsetAndSizeFromParentEdge(*child, LayoutUtility::Edge::Right, 20.0f, 60.0f);
    EXPECT_EQ(child->AnchorMin(), (Vector2{1.0f, 1.0f}));
    EXPECT_EQ(child->AnchorMax(), (Vector2{1.0f, 1.0f}));
    // Corner 0 is the lower left and corner 2 the upper right.
    const auto corners = child->GetWorldCorners();
    // The parent (no canvas, no scale) spans -100..100 by -50..50 around its centre.
    EXPECT_NEAR(corners[2].x, 100.0f - 20.0f, 1e-4f);
    EXPECT_NEAR(corners[2].y, 50.0f - 10.0f, 1e-4f);
    EXPECT_NEAR(corners[0].x, 100.0f - 80.0f, 1e-4f);
    EXPECT_NEAR(corners[0].y, 50.0f - 50.0f, 1e-4f);
    // The anchors now span the parent's full height of 100, so the 30 asked for below must come
    // out as the real height, not as an addition to that span.
    child->SetAnchorMin({0.0f, 0.0f});
    LayoutUtility::SetSizeWithCurrentAnchors(*child, 1, 30.0f);
    EXPECT_NEAR(child->Rect().height, 30.0f, 1e-4f);
}

}  // namespace
}  // namespace Engine
