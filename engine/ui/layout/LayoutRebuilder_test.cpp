#include "engine/ui/layout/LayoutRebuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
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
#include "engine/render/Font.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalLayoutGroup.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/text/Text.h"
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

// A panel filling a scaled canvas with a list of rows (a vertical group), a bar sized by a fitter around
// a text and an icon (a horizontal group), a grid of tiles, and a plain label no group reads.
struct Screenful {
    Ref<CanvasScaler> scaler;
    Ref<RectTransform> panel;
    Ref<RectTransform> list;
    Ref<VerticalLayoutGroup> column;
    std::vector<Ref<RectTransform>> rows;
    std::vector<Ref<LayoutElement>> rowElements;
    Ref<RectTransform> bar;
    Ref<ContentSizeFitter> fitter;
    Ref<Text> label;
    Ref<LayoutElement> icon;
    Ref<GridLayoutGroup> grid;
    Ref<Text> plainLabel;
};

class LayoutSkipTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Screen::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        std::string error;
        ASSERT_TRUE(Font::Initialize(error)) << error;
    }
    void TearDown() override {
        World::Reset();
        Screen::Reset();
    }

    static Ref<RectTransform> Node(const Ref<RectTransform>& parent, const std::string& name,
                                   Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta) {
        auto rect = GameObject::Create(name, Ref<Transform>(parent))->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetSizeDelta(sizeDelta);
        return rect;
    }

    Screenful Build() {
        World::Reset();
        Screen::SetResolution(400, 800);
        Screenful ui;
        auto canvasObject = GameObject::Create("canvas");
        root = canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        ui.scaler = canvasObject->AddComponent<CanvasScaler>();
        ui.panel = Node(root, "panel", {0, 0}, {1, 1}, {-20, -20});

        ui.list = Node(ui.panel, "list", {0, 0}, {0.5f, 1}, {0, 0});
        ui.column = ui.list->GetGameObject().AddComponent<VerticalLayoutGroup>();
        ui.column->SetPadding(RectOffset{4, 4, 4, 4});
        ui.column->SetSpacing(2);
        ui.column->SetChildForceExpandHeight(false);
        for (int i = 0; i < 3; ++i) {
            ui.rows.push_back(Node(ui.list, "row" + std::to_string(i), {0, 1}, {0, 1}, {10, 10}));
            ui.rowElements.push_back(ui.rows.back()->GetGameObject().AddComponent<LayoutElement>());
            ui.rowElements.back()->SetPreferredHeight(30.0f + 10.0f * static_cast<float>(i));
        }

        ui.bar = Node(ui.panel, "bar", {1, 1}, {1, 1}, {10, 40});
        ui.bar->SetPivot({1, 1});
        auto bar = ui.bar->GetGameObject().AddComponent<HorizontalLayoutGroup>();
        bar->SetChildForceExpandWidth(false);
        bar->SetSpacing(5);
        ui.fitter = ui.bar->GetGameObject().AddComponent<ContentSizeFitter>();
        ui.fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
        ui.label = Node(ui.bar, "label", {0, 1}, {0, 1}, {10, 10})->GetGameObject().AddComponent<Text>();
        ui.label->SetText("Coins");
        ui.icon =
            Node(ui.bar, "icon", {0, 1}, {0, 1}, {10, 10})->GetGameObject().AddComponent<LayoutElement>();
        ui.icon->SetPreferredWidth(20);

        auto board = Node(ui.panel, "board", {0.5f, 0}, {1, 0.5f}, {0, 0});
        ui.grid = board->GetGameObject().AddComponent<GridLayoutGroup>();
        ui.grid->SetCellSize({40, 40});
        ui.grid->SetSpacing({4, 4});
        for (int i = 0; i < 6; ++i) Node(board, "tile" + std::to_string(i), {0, 1}, {0, 1}, {10, 10});

        ui.plainLabel =
            Node(ui.panel, "plain", {0, 0}, {0, 0}, {80, 20})->GetGameObject().AddComponent<Text>();
        ui.plainLabel->SetText("Round 1");
        return ui;
    }

    // Every rect's fields and where it lies, bit for bit.
    std::string Dump() const {
        std::string out;
        const std::function<void(const Transform&)> visit = [&](const Transform& transform) {
            if (const RectTransform* rect = transform.AsRectTransform()) {
                const auto corners = rect->GetWorldCorners();
                const Vector2 values[] = {
                    rect->AnchorMin(),           rect->AnchorMax(), rect->Pivot(),
                    rect->AnchoredPosition(),    rect->SizeDelta(), {corners[0].x, corners[0].y},
                    {corners[2].x, corners[2].y}};
                out += rect->GetGameObject().Name() +
                       (rect->GetGameObject().IsActiveInHierarchy() ? ":" : "(off):");
                for (const Vector2& value : values) {
                    char text[64];
                    std::snprintf(text, sizeof text, " %a,%a", static_cast<double>(value.x),
                                  static_cast<double>(value.y));
                    out += text;
                }
                out += "\n";
            }
            for (const Transform* child : transform.Children()) visit(*child);
        };
        if (root) visit(*root);
        return out;
    }

    Ref<RectTransform> root;
};

TEST_F(LayoutSkipTest, EveryKindOfInputChangeLaysOutAsAFullLayoutDoes) {
    struct Case {
        const char* name;
        std::function<void(Screenful&)> change;
    };
    const Case cases[] = {
        {"a row added",
         [](Screenful& ui) {
             Node(ui.list, "row3", {0, 1}, {0, 1}, {10, 10})
                 ->GetGameObject()
                 .AddComponent<LayoutElement>()
                 ->SetPreferredHeight(25);
         }},
        {"a row destroyed at once",
         [](Screenful& ui) { Object::DestroyImmediate(&ui.rows[0]->GetGameObject()); }},
        {"a row destroyed at the end of the frame",
         [](Screenful& ui) {
             Object::Destroy(&ui.rows[0]->GetGameObject());
             World::EndFrame();
         }},
        {"a row deactivated", [](Screenful& ui) { ui.rows[0]->GetGameObject().SetActive(false); }},
        {"a row's layout element disabled", [](Screenful& ui) { ui.rowElements[1]->SetEnabled(false); }},
        {"a row ignoring layout", [](Screenful& ui) { ui.rowElements[0]->SetIgnoreLayout(true); }},
        {"a row's preferred height", [](Screenful& ui) { ui.rowElements[0]->SetPreferredHeight(70); }},
        {"a row's layout element added",
         [](Screenful& ui) { ui.rows[2]->GetGameObject().AddComponent<LayoutElement>()->SetMinHeight(90); }},
        {"a row moved first", [](Screenful& ui) { ui.rows[2]->SetAsFirstSibling(); }},
        {"a row moved out of the list",
         [](Screenful& ui) { ui.rows[1]->SetParent(Ref<Transform>(ui.panel)); }},
        {"a row placed by hand",
         [](Screenful& ui) {
             ui.rows[1]->SetAnchoredPosition({50, -50});
         }},
        {"a row sized by hand",
         [](Screenful& ui) {
             ui.rows[1]->SetSizeDelta({3, 3});
         }},
        {"the list resized",
         [](Screenful& ui) {
             ui.list->SetSizeDelta({-40, 0});
         }},
        {"the list's anchors",
         [](Screenful& ui) {
             ui.list->SetAnchorMax({0.3f, 1});
         }},
        {"the list's padding",
         [](Screenful& ui) {
             ui.column->SetPadding(RectOffset{10, 0, 20, 0});
         }},
        {"the list's spacing", [](Screenful& ui) { ui.column->SetSpacing(12); }},
        {"the list's alignment",
         [](Screenful& ui) { ui.column->SetChildAlignment(ChildAlignment::LowerCenter); }},
        {"the list expanding its rows", [](Screenful& ui) { ui.column->SetChildForceExpandHeight(true); }},
        {"the panel resized",
         [](Screenful& ui) {
             ui.panel->SetSizeDelta({-120, -300});
         }},
        {"the panel's pivot and offsets",
         [](Screenful& ui) {
             ui.panel->SetOffsetMax({-60, -10});
         }},
        {"the label's text", [](Screenful& ui) { ui.label->SetText("A much longer count of coins"); }},
        {"the label's font size", [](Screenful& ui) { ui.label->SetFontSize(30); }},
        {"the icon's preferred width", [](Screenful& ui) { ui.icon->SetPreferredWidth(64); }},
        {"the bar fitted vertically too",
         [](Screenful& ui) { ui.fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize); }},
        {"the grid's cell size",
         [](Screenful& ui) {
             ui.grid->SetCellSize({30, 50});
         }},
        {"the grid's column count",
         [](Screenful& ui) {
             ui.grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
             ui.grid->SetConstraintCount(1);
         }},
        {"the canvas scaler's factor", [](Screenful& ui) { ui.scaler->SetScaleFactor(2.0f); }},
        {"the screen size", [](Screenful&) { Screen::SetResolution(300, 500); }},
    };
    for (const Case& c : cases) {
        Screenful ui = Build();
        World::RunLayout();
        World::RunLayout();
        c.change(ui);
        const std::string untouched = Dump();
        World::RunLayout();
        const std::string skipping = Dump();
        LayoutRebuilder::RunFull();
        const std::string full = Dump();
        // The change leaves the layout work to do, so a missed change would show.
        EXPECT_NE(untouched, full) << c.name;
        EXPECT_EQ(skipping, full) << c.name;
    }
}

TEST_F(LayoutSkipTest, AFrameWithNothingChangedDoesNoGroupWork) {
    Screenful ui = Build();
    World::RunLayout();
    // The second run confirms the first one's result in one pass; from then on there is nothing to do.
    World::RunLayout();
    EXPECT_EQ(LayoutRebuilder::LastPassCount(), 1);
    World::RunLayout();
    EXPECT_EQ(LayoutRebuilder::LastRunStats().passes, 0);
    EXPECT_EQ(LayoutRebuilder::LastRunStats().elementCalls, 0);
    EXPECT_EQ(LayoutRebuilder::LastRunStats().controllerCalls, 0);

    // What no layout reads: a colour, a scale, the text of a label outside any group, a value set again.
    ui.label->SetColor({1, 0, 0, 1});
    ui.panel->SetLocalScale({2, 2, 1});
    ui.plainLabel->SetText("Round 2");
    ui.rows[0]->SetSizeDelta(ui.rows[0]->SizeDelta());
    ui.rowElements[0]->GetGameObject().SetActive(true);
    World::RunLayout();
    EXPECT_EQ(LayoutRebuilder::LastRunStats().controllerCalls, 0);

    // A change lays out, the next frame confirms, and the one after is quiet again.
    ui.label->SetText("Gems");
    World::RunLayout();
    EXPECT_GT(LayoutRebuilder::LastRunStats().controllerCalls, 0);
    World::RunLayout();
    EXPECT_EQ(LayoutRebuilder::LastPassCount(), 1);
    World::RunLayout();
    EXPECT_EQ(LayoutRebuilder::LastRunStats().controllerCalls, 0);
}

TEST_F(LayoutSkipTest, AControllerOfAnUnknownTypeIsLaidOutEveryFrame) {
    class Counting : public Behaviour, public ILayoutController {
    public:
        int calls = 0;
        void SetLayoutHorizontal() override { ++calls; }
        void SetLayoutVertical() override {}
    };
    Screenful ui = Build();
    auto counting = ui.panel->GetGameObject().AddComponent<Counting>();
    World::RunLayout();
    World::RunLayout();
    const int settledCalls = counting->calls;
    for (int frame = 0; frame < 3; ++frame) World::RunLayout();
    EXPECT_EQ(counting->calls, settledCalls + 3);
}

TEST_F(LayoutSkipTest, ASizeChangeSeenOnlyByLookingStillReachesItsHook) {
    class SizeWatcher : public Behaviour {
    public:
        int changes = 0;

    protected:
        void OnRectSizeChanged() override { ++changes; }
    };
    Screenful ui = Build();
    auto watcher = ui.panel->GetGameObject().AddComponent<SizeWatcher>();
    World::RunStart();
    World::RunLayout();
    World::RunLayout();
    World::RunLayout();
    EXPECT_EQ(watcher->changes, 0);
    ui.scaler->SetScaleFactor(2.0f);
    World::RunLayout();
    EXPECT_EQ(watcher->changes, 1);
    Screen::SetResolution(500, 700);
    World::RunLayout();
    EXPECT_EQ(watcher->changes, 2);
    World::RunLayout();
    EXPECT_EQ(watcher->changes, 2);
}

}  // namespace
}  // namespace Engine
