#include "engine/ui/layout/LayoutRebuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

// Grows its own rect on every horizontal step while `restless`: a layout that never settles.
class RestlessController : public Behaviour, public ILayoutController {
public:
    bool restless = true;
    int horizontalCalls = 0;
    int verticalCalls = 0;
    void SetLayoutHorizontal() override {
        ++horizontalCalls;
        if (!restless) return;
        auto& rect = static_cast<RectTransform&>(GetTransform());
        rect.SetSizeDelta(rect.SizeDelta() + Vector2{1.0f, 0.0f});
    }
    void SetLayoutVertical() override { ++verticalCalls; }
};

// Notes the order of the phase's calls.
class Recorder : public Behaviour, public ILayoutElement, public ILayoutController {
public:
    std::vector<std::string>* log = nullptr;
    bool throwing = false;
    void CalculateLayoutInputHorizontal() override { Note("inH"); }
    void CalculateLayoutInputVertical() override { Note("inV"); }
    void SetLayoutHorizontal() override {
        Note("setH");
        if (throwing) throw System::InvalidOperationException("controller failed");
    }
    void SetLayoutVertical() override { Note("setV"); }

private:
    void Note(const char* step) { log->push_back(GetGameObject().Name() + "." + step); }
};

// Records its rect's size when told that it changed.
class SizeWatcher : public Behaviour {
public:
    std::vector<Vector2> seen;

protected:
    void OnRectSizeChanged() override {
        seen.push_back(static_cast<RectTransform&>(GetTransform()).Rect().Size());
    }
};

class LayoutRebuilderTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Screen::Reset();
        Time::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        Screen::SetResolution(400, 800);
        auto object = GameObject::Create("canvas");
        canvas = object->AddComponent<RectTransform>();
        object->AddComponent<Canvas>();
    }
    void TearDown() override {
        World::Reset();
        Screen::Reset();
        Time::Reset();
    }
    static Ref<RectTransform> Child(const Ref<RectTransform>& parent, const std::string& name) {
        return GameObject::Create(name, Ref<Transform>(parent))->AddComponent<RectTransform>();
    }
    Ref<Recorder> RecorderOn(const Ref<RectTransform>& rect) {
        auto recorder = rect->GetGameObject().AddComponent<Recorder>();
        recorder->log = &log;
        return recorder;
    }

    Ref<RectTransform> canvas;
    std::vector<std::string> log;
    Console::Capture console;
};

TEST_F(LayoutRebuilderTest, InputsRunChildrenFirstAndSetsParentsFirstPerAxis) {
    auto outer = Child(canvas, "outer");
    auto inner = Child(outer, "inner");
    auto sibling = Child(outer, "sibling");
    RecorderOn(outer);
    RecorderOn(inner);
    RecorderOn(sibling);
    Canvas::ForceUpdateCanvases();
    const std::vector<std::string> expected = {"sibling.inH", "inner.inH",    "outer.inH",   "outer.setH",
                                               "inner.setH",  "sibling.setH", "sibling.inV", "inner.inV",
                                               "outer.inV",   "outer.setV",   "inner.setV",  "sibling.setV"};
    EXPECT_EQ(log, expected);
    // Nothing changed any rect, so one pass was enough.
    EXPECT_EQ(LayoutRebuilder::LastPassCount(), 1);
}

TEST_F(LayoutRebuilderTest, OnlyActiveEnabledParticipantsUnderACanvasTakePart) {
    auto hidden = Child(canvas, "hidden");
    RecorderOn(Child(hidden, "belowHidden"));
    hidden->GetGameObject().SetActive(false);
    RecorderOn(Child(canvas, "disabled"))->SetEnabled(false);
    // Outside any canvas there is no UI to lay out.
    auto loose = GameObject::Create("loose")->AddComponent<RectTransform>();
    RecorderOn(loose);
    auto failing = RecorderOn(Child(canvas, "failing"));
    failing->throwing = true;
    RecorderOn(Child(canvas, "after"));
    Canvas::ForceUpdateCanvases();
    // A failing controller is reported and the rest of the phase goes on.
    EXPECT_EQ(log, (std::vector<std::string>{"after.inH", "failing.inH", "failing.setH", "after.setH",
                                             "after.inV", "failing.inV", "failing.setV", "after.setV"}));
    ASSERT_EQ(console.ErrorLines().size(), 1u);
    EXPECT_NE(console.ErrorLines()[0].find("controller failed"), std::string::npos);
}

TEST_F(LayoutRebuilderTest, ALayoutThatNeverSettlesStopsAfterEightPassesWithOneWarning) {
    auto restless = Child(canvas, "restless")->GetGameObject().AddComponent<RestlessController>();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(restless->horizontalCalls, 8);
    EXPECT_EQ(restless->verticalCalls, 8);
    EXPECT_EQ(LayoutRebuilder::LastPassCount(), 8);
    ASSERT_EQ(console.WarningLines().size(), 1u);
    EXPECT_NE(console.WarningLines()[0].find("8 passes"), std::string::npos);
    EXPECT_NE(console.WarningLines()[0].find("'restless'"), std::string::npos);

    // Still restless in the next frames: no further warning.
    World::RunLayout();
    World::RunLayout();
    EXPECT_EQ(restless->horizontalCalls, 24);
    EXPECT_EQ(console.WarningLines().size(), 1u);

    // Once it settles (the pass after the last change confirms it) a later relapse warns again.
    restless->restless = false;
    World::RunLayout();
    EXPECT_EQ(LayoutRebuilder::LastPassCount(), 1);
    restless->restless = true;
    World::RunLayout();
    EXPECT_EQ(console.WarningLines().size(), 2u);
}

TEST_F(LayoutRebuilderTest, AGroupSettlesInTheSecondPassWithoutWarning) {
    auto list = Child(canvas, "list");
    list->GetGameObject().AddComponent<VerticalLayoutGroup>();
    Child(list, "row");
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(LayoutRebuilder::LastPassCount(), 2);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(LayoutRebuilder::LastPassCount(), 1);
    EXPECT_TRUE(console.WarningLines().empty());
}

TEST_F(LayoutRebuilderTest, TheFramePhaseLaysOutBeforeTheSizeChangeHook) {
    SceneManager::Reset();
    World::Reset();
    Ref<RectTransform> list;
    Ref<SizeWatcher> watcher;
    SceneManager::RegisterScene("Main", [&] {
        auto object = GameObject::Create("canvas");
        auto root = object->AddComponent<RectTransform>();
        object->AddComponent<Canvas>();
        list = Child(root, "list");
        list->SetSizeDelta({200.0f, 300.0f});
        list->GetGameObject().AddComponent<VerticalLayoutGroup>();
        auto row = Child(list, "row");
        watcher = row->GetGameObject().AddComponent<SizeWatcher>();
    });
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    host.RunFrame();
    // The first frame lays the row out to fill the list; a rect's first size is only recorded.
    EXPECT_EQ(static_cast<RectTransform&>(watcher->GetTransform()).Rect().Size(), (Vector2{200.0f, 300.0f}));
    EXPECT_TRUE(watcher->seen.empty());
    list->GetGameObject().GetComponent<VerticalLayoutGroup>()->SetPadding(RectOffset{10, 10, 0, 0});
    host.RunFrame();
    EXPECT_EQ(watcher->seen, (std::vector<Vector2>{{180.0f, 300.0f}}));
}

TEST_F(LayoutRebuilderTest, ForcingAnUpdateFromInsideTheLayoutDoesNotRecurse) {
    class Forcing : public Behaviour, public ILayoutController {
    public:
        int calls = 0;
        void SetLayoutHorizontal() override {
            ++calls;
            Canvas::ForceUpdateCanvases();
        }
        void SetLayoutVertical() override {}
    };
    auto forcing = Child(canvas, "forcing")->GetGameObject().AddComponent<Forcing>();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(forcing->calls, 1);
    EXPECT_FALSE(LayoutRebuilder::IsRunning());
}

}  // namespace
}  // namespace Engine
