/*
 * Runs UIElements on a headless host whose frames advance only when a manual clock is stepped. The
 * tests check that the overlays share one canvas, that the objects survive a scene load, that
 * destroyed ones are replaced, and that a bad template leaves nothing cached. UIElements, the
 * template registry and the engine keep static state, so the fixture resets what it can and the
 * last test restores the template it replaces.
 */
#include "sdk/core/UIElements.h"

#include <gtest/gtest.h>

#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/Object.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "runtime/Exception.h"
#include "sdk/core/ResourceData.h"

namespace Zorv::Ostrel::Core::Internal {
namespace {

class UIElementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::ResourcePath::SetAssetsFolder("assets");
        // Both scenes build nothing, so they add no objects of their own to the ones under test.
        Engine::SceneManager::RegisterScene("First", [] {});
        Engine::SceneManager::RegisterScene("Second", [] {});
        _host.Boot();
    }
    void TearDown() override {
        _host.Shutdown();
        // The cached references are static and would otherwise carry over into the next test.
        UIElements::ResetForTests();
        ResourceData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::World::Reset();
        Engine::Time::Reset();
    }

    // Declared before the host, which is constructed from it: members are built in this order and
    // destroyed in reverse. A step of 1/64 is exact in binary floating point.
    Engine::ManualClock _clock{1.0f / 64.0f};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
};

TEST_F(UIElementsTest, OneKeptCanvasServesEveryOverlay) {
    // An overlay is requested before the canvas on purpose, to show that the canvas comes into
    // being with it.
    Engine::Ref<Engine::GameObject> blocker = UIElements::LoadingBlocker();
    ASSERT_TRUE(blocker);
    Engine::Ref<Engine::Transform> canvas = UIElements::CanvasTransform();
    ASSERT_TRUE(canvas);
    Engine::Ref<Engine::Canvas> overlayCanvas = canvas->GetGameObject().GetComponent<Engine::Canvas>();
    ASSERT_TRUE(overlayCanvas);
    // Above the game's canvas, hit by the pointer, and 1 unit per pixel on the 1080-wide reference.
    EXPECT_EQ(overlayCanvas->SortingOrder(), 100);
    EXPECT_TRUE(canvas->GetGameObject().GetComponent<Engine::GraphicRaycaster>());
    // Half the reference width gives 540 / 1080 = 0.5. The size is set through a static call, so
    // it is put back to the reference afterwards.
    Engine::Canvas::SetScreenSize({540.0f, 960.0f});
    EXPECT_FLOAT_EQ(overlayCanvas->ScaleFactor(), 0.5f);
    Engine::Canvas::SetScreenSize({1080.0f, 1920.0f});
    for (const auto& overlay : {blocker, UIElements::AdminPanelButton(), UIElements::AdminPanel(),
                                UIElements::ScreenShotButton(), UIElements::HeaderArea()}) {
        EXPECT_EQ(overlay->GetTransform().Parent(), canvas.Get());
        EXPECT_FALSE(overlay->IsActiveSelf());  // the admin panel is switched off, the rest start so
    }
    EXPECT_EQ(UIElements::CanvasTransform(), canvas);
}

TEST_F(UIElementsTest, TheSameObjectsSurviveASceneLoad) {
    Engine::Ref<Engine::GameObject> panel = UIElements::AdminPanel();
    Engine::Ref<Engine::Transform> canvas = UIElements::CanvasTransform();
    Engine::SceneManager::LoadScene("Second");
    // The frame step gives the requested load its chance to take place before the checks.
    _clock.Step(1.0f / 64.0f);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().Name(), "Second");
    EXPECT_EQ(UIElements::AdminPanel(), panel);
    EXPECT_EQ(UIElements::CanvasTransform(), canvas);
}

TEST_F(UIElementsTest, ADestroyedElementIsMadeAgain) {
    Engine::Ref<Engine::GameObject> header = UIElements::HeaderArea();
    // Destroys at once rather than at the end of the frame, so the next request already finds the
    // cached reference false.
    Engine::Object::DestroyImmediate(header.Get());
    Engine::Ref<Engine::GameObject> again = UIElements::HeaderArea();
    ASSERT_TRUE(again);
    EXPECT_NE(again, header);
    // Takes the canvas away before any screenshot button exists, so the next request has to make
    // both.
    Engine::Object::DestroyImmediate(&UIElements::CanvasTransform()->GetGameObject());
    EXPECT_TRUE(UIElements::ScreenShotButton());  // under a new canvas
    EXPECT_TRUE(UIElements::CanvasTransform());
}

TEST_F(UIElementsTest, AnEmptyTemplateThrowsAndCachesNothing) {
    // A copy, not a reference, because registering under the same name below replaces the entry.
    const Engine::Template<Engine::GameObject> original =
        *Engine::Templates::Find<Engine::GameObject>("OstrelHeaderArea");
    // The name still resolves but the builder is empty, which exercises the IsEmpty half of the
    // check in UIElements.
    Engine::Templates::Register(Engine::Template<Engine::GameObject>("OstrelHeaderArea", {}));
    EXPECT_THROW(UIElements::HeaderArea(), System::ArgumentException);
    Engine::Templates::Register(Engine::Template<Engine::GameObject>(
        "OstrelHeaderArea", [](Engine::GameObject& root) { return Engine::Ref<Engine::GameObject>(&root); }));
    // Succeeds only if the failed request above left the slot empty.
    EXPECT_TRUE(UIElements::HeaderArea());
    // The EXPECT checks above do not end the test when they fail, so the original template is put
    // back for later tests even then.
    Engine::Templates::Register(original);
}

}  // namespace
}  // namespace Zorv::Ostrel::Core::Internal
