/*
 * Drives the event system through whole frames and checks the exact order of the events it sends.
 * A test places boxes on a canvas, gives them handler components that write a line per event to a
 * shared log, queues input and steps a manual clock so that the host runs a frame. TakeLog hands
 * over the lines and empties the log, so each check covers just the frames since the one before.
 * The fixture resets the global state of world, scenes, screen, time, input and sorting layers
 * before and after every test, so that no test sees what another left behind.
 */
#include "engine/ui/events/EventSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/SortingLayer.h"
#include "engine/ui/events/EventTrigger.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/widgets/ISelectableTarget.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

// Set by the fixture from SetUp to TearDown. Handler components are created by the engine and have
// no other way to reach the running test.
std::vector<std::string>* g_log = nullptr;

void Note(const std::string& line) {
    if (g_log != nullptr) g_log->push_back(line);
}

// The base graphic: drawn and hit over its whole rect.
class PlainGraphic : public Graphic {
public:
    PlainGraphic() = default;
};

// Notes the pointer, selection and key events it gets as "NAME kind", and the pointer's button where it
// is not the left one. It can throw from one kind.
class Probe : public Behaviour,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public ISelectHandler,
              public IDeselectHandler,
              public IMoveHandler,
              public ISubmitHandler,
              public ICancelHandler {
public:
    // Tells several probes on one object apart. When empty, the object's name is used.
    std::string label;
    // The start of the event kind to throw from, so "click" also matches "click -2". Empty means
    // it does not throw.
    std::string throwOn;

    void OnPointerEnter(PointerEventData&) override {
        // Whether the frame's press is already visible to what the enter does.
        Record(std::string("enter") + (Input::GetMouseButtonDown(0) ? " pressed" : ""));
    }
    void OnPointerExit(PointerEventData&) override { Record("exit"); }
    void OnPointerDown(PointerEventData& data) override { Record("down" + Button(data)); }
    void OnPointerUp(PointerEventData& data) override { Record("up" + Button(data)); }
    void OnPointerClick(PointerEventData& data) override { Record("click" + Button(data)); }
    void OnSelect(BaseEventData&) override { Record("select"); }
    void OnDeselect(BaseEventData&) override { Record("deselect"); }
    void OnMove(AxisEventData& data) override {
        // Indexed by the number of the MoveDirection, so the names must stand in the order of that
        // enum, which is not the order of the arrow table in the event system.
        static const char* const kNames[] = {"left", "up", "right", "down", "none"};
        Record(std::string("move ") + kNames[static_cast<int>(data.moveDir)]);
    }
    void OnSubmit(BaseEventData&) override { Record("submit"); }
    void OnCancel(BaseEventData&) override { Record("cancel"); }

private:
    // The left button adds nothing, which keeps touch and left mouse lines the same. The others
    // add their pointer id, so a right press reads "down -2".
    static std::string Button(const PointerEventData& data) {
        if (data.button == PointerButton::Left) return "";
        return " " + std::to_string(data.pointerId);
    }
    void Record(const std::string& kind) {
        Note((label.empty() ? GetGameObject().Name() : label) + " " + kind);
        // The line is logged before the throw, so the log shows that the event arrived. rfind at
        // position 0 tests for a prefix, and since an empty text is a prefix of everything it has
        // to be ruled out.
        if (kind.rfind(throwOn, 0) == 0 && !throwOn.empty()) throw System::InvalidOperationException("boom");
    }
};

// A probe that a press selects.
class SelectingProbe : public Probe, public ISelectableTarget {
public:
    // Set to false by a test to play a selectable that refuses selection for the moment.
    bool selects = true;
    bool SelectsOnPress() const override { return selects; }
};

// Has no down handler, so a press reaches it only when no down handler is found from the hit
// object upwards and the system falls back to the click handler.
class ClickOnly : public Behaviour, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { Note(GetGameObject().Name() + " click"); }
};

class Dragger : public Behaviour,
                public IInitializePotentialDragHandler,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler,
                public IDropHandler {
public:
    // Adds up the deltas of the OnDrag calls only, so motion that came before the drag began is
    // left out of the sum.
    Vector2 moved;
    void OnInitializePotentialDrag(PointerEventData&) override {
        Note(GetGameObject().Name() + " init drag");
    }
    void OnBeginDrag(PointerEventData&) override { Note(GetGameObject().Name() + " begin drag"); }
    void OnDrag(PointerEventData& data) override {
        moved += data.delta;
        Note(GetGameObject().Name() + " drag");
    }
    void OnEndDrag(PointerEventData&) override { Note(GetGameObject().Name() + " end drag"); }
    void OnDrop(PointerEventData&) override { Note(GetGameObject().Name() + " drop"); }
};

// Stands in for an input field that reads its typing in the update event. With use set it marks
// the event as used, and the system then sends no move, submit or cancel in that frame.
class Typing : public Behaviour, public IUpdateSelectedHandler {
public:
    bool use = false;
    void OnUpdateSelected(BaseEventData& data) override {
        Note(GetGameObject().Name() + " update");
        if (use) data.Use();
    }
};

class Scroller : public Behaviour, public IScrollHandler {
public:
    void OnScroll(PointerEventData& data) override {
        // The wheel value is cut to a whole number to keep the log line short, so tests should
        // scroll by whole steps.
        Note(GetGameObject().Name() + " scroll " + std::to_string(static_cast<int>(data.scrollDelta.y)));
    }
};

// Turns the event system's object off from inside an event.
class SystemSwitch : public Behaviour, public IPointerDownHandler {
public:
    // Deactivating the object runs the system's OnDisable while its Process is still on the stack,
    // which is the case where dropping the pointers has to wait.
    void OnPointerDown(PointerEventData& data) override {
        Note("switch down");
        data.CurrentEventSystem()->GetGameObject().SetActive(false);
    }
};

// Changes its own object's components from inside a click.
class Meddler : public Behaviour, public IPointerClickHandler {
public:
    // Destroyed by the click, so this component can serve one click only. The test disables it
    // afterwards.
    Component* victim = nullptr;
    void OnPointerClick(PointerEventData&) override {
        Note("meddler click");
        // Adding and destroying here both change the component list of the object while the click
        // is still being sent to its components.
        GetGameObject().AddComponent<ClickOnly>();
        Object::DestroyImmediate(victim);
    }
};

// Notes its Update and the clicks it gets, with the pointer's click count.
class Counter : public Behaviour, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData& data) override { Note("click " + std::to_string(data.clickCount)); }

protected:
    // Shares the log with the clicks, which shows whether events or updates come first in a frame.
    void Update() override { Note("update"); }
};

class EventSystemTest : public ::testing::Test {
public:
    // The static state is reset first, as the host and the objects made below live in it. Every
    // test starts with one event system and one canvas of order 0.
    void SetUp() override {
        World::Reset();
        SceneManager::Reset();
        Screen::Reset();
        Time::Reset();
        Input::Reset();
        SortingLayer::Reset();
        g_log = &log;
        SceneManager::RegisterScene("Main", {});
        host = std::make_unique<HeadlessHost>(clock);
        host->Boot();
        system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas("canvas", 0);
    }
    void TearDown() override {
        // The host goes before the world it runs. The log pointer is cleared last, so a handler
        // called during the resets would still find a valid log.
        host.reset();
        World::Reset();
        SceneManager::Reset();
        Screen::Reset();
        Time::Reset();
        Input::Reset();
        SortingLayer::Reset();
        g_log = nullptr;
    }

    // A canvas inside another, covering it.
    static Ref<Canvas> NestedCanvas(const std::string& name, Transform* parent, int order,
                                    bool raycaster = true) {
        Ref<Canvas> made = MakeCanvas(name, order, raycaster);
        made->GetTransform().SetParent(parent);
        auto* rect = dynamic_cast<RectTransform*>(&made->GetTransform());
        // Anchors from 0 to 1 with no extra size stretch the canvas over its whole parent, so
        // positions inside it are the same pixels as in the parent.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        return made;
    }
    static Ref<Canvas> MakeCanvas(const std::string& name, int order, bool raycaster = true) {
        Ref<GameObject> object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        Ref<Canvas> made = object->AddComponent<Canvas>();
        made->SetSortingOrder(order);
        // Without this component the canvas is still there to be drawn, but the event system does
        // not consider it for hits.
        if (raycaster) object->AddComponent<GraphicRaycaster>();
        return made;
    }
    // A graphic placed from its parent's lower-left corner, in screen pixels (canvas scale 1).
    static Ref<GameObject> Box(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
        Ref<GameObject> object = GameObject::Create(name, parent);
        Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        // With anchors and pivot in the lower-left corner the anchored position is the box's own
        // corner. Position {100, 100} with size {200, 80} covers x from 100 to 300 and y from 100
        // to 180, the upper edges not included.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        object->AddComponent<PlainGraphic>();
        return object;
    }
    Ref<GameObject> Box(const std::string& name, Vector2 position, Vector2 size) {
        return Box(name, &canvas->GetTransform(), position, size);
    }
    template <class T = Probe>
    static Ref<T> Probed(const Ref<GameObject>& object) {
        return object->AddComponent<T>();
    }

    // All events given here fall into the same frame. An empty list runs a frame without new
    // input, which is how tests show that nothing more is sent.
    void Frame(std::initializer_list<InputEvent> events = {}) {
        for (const InputEvent& event : events) Input::QueueEvent(event);
        clock.Step(1.0f / 60.0f);
    }
    // Moves the lines out and leaves an empty log behind, so a line is checked once.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    ManualClock clock;
    std::unique_ptr<HeadlessHost> host;
    Ref<EventSystem> system;
    Ref<Canvas> canvas;
};

// Gives a miss a name, so that the table can expect one in the same way as a hit.
std::string NameOf(GameObject* object) { return object != nullptr ? object->Name() : "nothing"; }

// Each case builds its own layout and asks both ray functions. They find the order in different
// ways, RaycastAll by walking the canvases in reverse and RaycastTopmost by comparing keys, so
// checking both keeps them in agreement.
TEST_F(EventSystemTest, RoutingTableFindsTheTopmostTarget) {
    struct Case {
        std::string name;
        // Builds on top of "under" (0,0 100x100) and returns the point to test.
        std::function<Vector2(EventSystemTest&)> build;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the later sibling is on top",
         [](EventSystemTest& t) {
             t.Box("over", {50, 50}, {100, 100});
             // The new box covers 50 to 150 and the one below it 0 to 100, so this point lies in
             // both.
             return Vector2{60, 60};
         },
         "over"},
        {"a child is over its parent",
         [](EventSystemTest& t) {
             Ref<GameObject> parent = t.Box("parent", {200, 0}, {100, 100});
             Box("child", &parent->GetTransform(), {10, 10}, {20, 20});
             // The child starts at 200 + 10 = 210 and ends at 230, so x = 215 is inside both the
             // child and its parent.
             return Vector2{215, 15};
         },
         "child"},
        {"raycastTarget false passes through",
         [](EventSystemTest& t) {
             t.Box("ghost", {0, 0}, {100, 100})->GetComponent<Graphic>()->SetRaycastTarget(false);
             return Vector2{10, 10};
         },
         "under"},
        {"blocksRaycasts false passes through",
         [](EventSystemTest& t) {
             Ref<GameObject> group = t.Box("group", {0, 0}, {100, 100});
             group->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
             // The setting on the group has to reach down to this child as well, otherwise the
             // child would be hit.
             Box("in group", &group->GetTransform(), {0, 0}, {50, 50});
             return Vector2{10, 10};
         },
         "under"},
        {"a transparent blocker catches",
         [](EventSystemTest& t) {
             // An alpha of zero hides the graphic, yet it keeps catching the pointer.
             t.Box("blocker", {0, 0}, {1080, 1920})->GetComponent<Graphic>()->SetColor({0, 0, 0, 0});
             return Vector2{10, 10};
         },
         "blocker"},
        {"a mask clips what lies outside it",
         [](EventSystemTest& t) {
             Ref<GameObject> viewport = GameObject::Create("viewport", &t.canvas->GetTransform());
             Ref<RectTransform> rect = viewport->AddComponent<RectTransform>();
             rect->SetAnchorMin({0, 0});
             rect->SetAnchorMax({0, 0});
             rect->SetPivot({0, 0});
             rect->SetSizeDelta({50, 50});
             viewport->AddComponent<RectMask>();
             Box("row", &viewport->GetTransform(), {0, 0}, {100, 100});
             // The row covers 100 by 100 pixels, but the mask lets through only the first 50, so
             // at 70 the box below is hit.
             return Vector2{70, 70};
         },
         "under"},
        {"inside the mask the row is hit",
         [](EventSystemTest& t) {
             Ref<GameObject> viewport = Box("viewport", &t.canvas->GetTransform(), {0, 0}, {50, 50});
             // The viewport's own graphic is taken out of the hits, so only the row can answer
             // here.
             viewport->GetComponent<Graphic>()->SetRaycastTarget(false);
             viewport->AddComponent<RectMask>();
             Box("row", &viewport->GetTransform(), {0, 0}, {100, 100});
             return Vector2{20, 20};
         },
         "row"},
        {"a canvas of higher order is in front",
         [](EventSystemTest& t) {
             Ref<Canvas> front = MakeCanvas("front", 5);
             Box("on front", &front->GetTransform(), {0, 0}, {100, 100});
             // Made after it, but lower in order.
             Ref<Canvas> back = MakeCanvas("back", -5);
             Box("on back", &back->GetTransform(), {0, 0}, {100, 100});
             t.Box("over", {0, 0}, {100, 100});
             // Three canvases lie under this point, with orders 5, 0 and -5. The highest order
             // wins, although the canvas of order -5 was made last.
             return Vector2{10, 10};
         },
         "on front"},
        {"a sorting layer beats any order",
         [](EventSystemTest& t) {
             Ref<Canvas> top = MakeCanvas("top", -100);
             top->SetSortingLayerID(SortingLayer::Add("Overlay"));
             Box("on top", &top->GetTransform(), {0, 0}, {100, 100});
             // Has by far the higher order, 100 against -100, but stays in the default layer. This
             // shows that the layer is compared first.
             Box("on high", &MakeCanvas("high", 100)->GetTransform(), {0, 0}, {100, 100});
             (void)t;
             return Vector2{10, 10};
         },
         "on top"},
        {"a canvas without a raycaster is not hit",
         [](EventSystemTest&) {
             Ref<Canvas> front = MakeCanvas("front", 5, false);
             Box("unhittable", &front->GetTransform(), {0, 0}, {100, 100});
             return Vector2{10, 10};
         },
         "under"},
        {"a nested canvas sorts by itself with override sorting",
         [](EventSystemTest& t) {
             Ref<Canvas> front = MakeCanvas("front", 5);
             Box("on front", &front->GetTransform(), {0, 0}, {100, 100});
             // Inside the back canvas, but raised above the front one.
             Ref<Canvas> nested = NestedCanvas("nested", &t.canvas->GetTransform(), 9);
             // With its own sorting the nested canvas is compared as order 9 against 5. Without it
             // the order given to it would not count.
             nested->SetOverrideSorting(true);
             Box("in nested", &nested->GetTransform(), {0, 0}, {100, 100});
             return Vector2{10, 10};
         },
         "in nested"},
        {"a nested canvas without override sorting stays in its parent's place",
         [](EventSystemTest& t) {
             Ref<Canvas> front = MakeCanvas("front", 5);
             Box("on front", &front->GetTransform(), {0, 0}, {100, 100});
             Ref<Canvas> nested = NestedCanvas("nested", &t.canvas->GetTransform(), 9, false);
             Box("in nested", &nested->GetTransform(), {0, 0}, {100, 100});
             return Vector2{10, 10};
         },
         "on front"},
        {"a raycaster on a canvas inside one without is still asked",
         [](EventSystemTest&) {
             Ref<Canvas> plain = MakeCanvas("plain", 5, false);
             Box("unhittable", &plain->GetTransform(), {0, 0}, {100, 100});
             Ref<Canvas> nested = NestedCanvas("nested", &plain->GetTransform(), 6);
             nested->SetOverrideSorting(true);
             Box("in nested", &nested->GetTransform(), {0, 0}, {50, 50});
             // Inside the 50 by 50 box of the nested canvas. The box of the outer canvas also lies
             // here but cannot be hit, as that canvas has no raycaster.
             return Vector2{10, 10};
         },
         "in nested"},
        {"inactive objects and disabled graphics are not hit",
         [](EventSystemTest& t) {
             t.Box("inactive", {0, 0}, {100, 100})->SetActive(false);
             t.Box("disabled", {0, 0}, {100, 100})->GetComponent<Graphic>()->SetEnabled(false);
             return Vector2{10, 10};
         },
         "under"},
        {"nothing under the point",
         [](EventSystemTest&) {
             return Vector2{500, 500};
         },
         "nothing"},
        {"upper edges are outside",
         [](EventSystemTest&) {
             // The box spans x from 0 up to but not including 100, so a point at exactly 100
             // misses. Boxes side by side therefore do not both claim their shared edge.
             return Vector2{100, 50};
         },
         "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Walks a copy, because destroying a child changes the parent's own list.
        for (Transform* child : std::vector<Transform*>(canvas->GetTransform().Children())) {
            Object::DestroyImmediate(&child->GetGameObject());
        }
        // Cases also create canvases at the root of the scene. All roots go except the fixture's
        // canvas and the event system, so the next case starts clean.
        for (const Ref<GameObject>& root : World::RootsOfScene(SceneManager::GetActiveScene().Handle())) {
            if (root.Get() != &canvas->GetGameObject() && root.Get() != &system->GetGameObject())
                Object::DestroyImmediate(root);
        }
        Box("under", {0, 0}, {100, 100});
        const Vector2 point = c.build(*this);
        const std::vector<GameObject*> hits = EventSystem::RaycastAll(point);
        EXPECT_EQ(NameOf(hits.empty() ? nullptr : hits.front()), c.expected);
        EXPECT_EQ(NameOf(EventSystem::RaycastTopmost(point)), c.expected);
    }
}

TEST_F(EventSystemTest, RaycastAllListsEveryHitTopmostFirstAcrossCanvases) {
    Box("a", {0, 0}, {100, 100});
    Ref<GameObject> b = Box("b", {0, 0}, {100, 100});
    Box("b child", &b->GetTransform(), {0, 0}, {100, 100});
    Box("front", &MakeCanvas("front", 1)->GetTransform(), {0, 0}, {100, 100});
    std::vector<std::string> names;
    for (GameObject* hit : EventSystem::RaycastAll({5, 5})) names.push_back(hit->Name());
    // The canvas of order 1 comes before the one of order 0. Inside a canvas the list is the
    // reverse of the draw order: a child before its parent, and a later sibling before an earlier
    // one.
    EXPECT_EQ(names, (std::vector<std::string>{"front", "b child", "b", "a"}));
}

TEST_F(EventSystemTest, EventsGoToTheNearestAncestorThatHandlesTheirKind) {
    Ref<GameObject> card = Box("card", {0, 0}, {300, 300});
    Probed(card);
    Ref<GameObject> button = Box("button", &card->GetTransform(), {0, 0}, {100, 100});
    button->AddComponent<ClickOnly>();
    Ref<GameObject> icon = Box("icon", &button->GetTransform(), {10, 10}, {20, 20});

    // The point lies on the icon, which covers 10 to 30 and has no handlers. Each kind of event
    // looks upwards for itself: enter and down end at the card, the click search at the button.
    Frame({InputEvent::TouchDown(0, {15, 15})});
    Frame({InputEvent::TouchUp(0, {15, 15})});
    // Down and up go to the card, the nearest down handler; the click handler under the pointer is the
    // button, not the pressed card, so no click.
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"card enter pressed", "card down", "card up", "card exit"}));

    // Every handling component of that object gets it, in component order, enabled ones only.
    Ref<Probe> second = Probed(card);
    second->label = "card#2";
    Ref<Probe> third = Probed(card);
    third->label = "card#3";
    third->SetEnabled(false);
    // Outside the button and on the card itself. Now the pressed object and the click handler
    // under the pointer are the same, so the click is sent.
    Frame({InputEvent::TouchDown(0, {250, 250})});
    Frame({InputEvent::TouchUp(0, {250, 250})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"card enter pressed", "card#2 enter pressed", "card down",
                                                   "card#2 down", "card up", "card#2 up", "card click",
                                                   "card#2 click", "card exit", "card#2 exit"}));
    (void)icon;
}

TEST_F(EventSystemTest, ATapEntersSelectsPressesReleasesClicksAndExits) {
    Ref<GameObject> button = Box("button", {100, 100}, {200, 80});
    Probed<SelectingProbe>(button);
    Ref<GameObject> other = Box("other", {400, 100}, {200, 80});
    Probed<SelectingProbe>(other);

    // Uses finger 3 to show that a finger id need not start at 0.
    Frame({InputEvent::TouchDown(3, {150, 120})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"button enter pressed", "button select", "button down"}));
    EXPECT_EQ(system->CurrentSelectedGameObject(), button.Get());
    EXPECT_TRUE(system->IsPointerOverGameObject());
    Frame({InputEvent::TouchUp(3, {150, 120})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"button up", "button click", "button exit"}));
    // A lifted finger is over nothing, even though its last position is still on the button.
    EXPECT_FALSE(system->IsPointerOverGameObject());
    // The selection stays until another press.
    Frame();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(system->CurrentSelectedGameObject(), button.Get());

    // A press on another selectable moves the selection before its down.
    Frame({InputEvent::TouchDown(0, {450, 120})});
    // The enter comes first because hovering is brought up to date before the press. Then the
    // selection changes, and the down is last.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"other enter pressed", "button deselect", "other select",
                                                   "other down"}));
    Frame({InputEvent::TouchUp(0, {450, 120})});
    TakeLog();
    // A press on nothing clears it.
    Frame({InputEvent::TouchDown(0, {900, 900})});
    // Nothing lies under the press, so no select handler is found there. That differs from the
    // current selection, which is therefore cleared.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"other deselect"}));
    EXPECT_EQ(system->CurrentSelectedGameObject(), nullptr);
    EXPECT_FALSE(system->IsPointerOverGameObject());
    Frame({InputEvent::TouchUp(0, {900, 900})});

    // A selectable that does not select on press (not interactable, navigation off) is pressed only.
    other->GetComponent<SelectingProbe>()->selects = false;
    // Nothing is selected at this point, so a press that does not select leaves no selection line
    // in the log at all.
    Frame({InputEvent::TouchDown(0, {450, 120})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"other enter pressed", "other down"}));
    EXPECT_EQ(system->CurrentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, ARightButtonClickAndAMouseThatStaysAfterRelease) {
    Ref<GameObject> button = Box("button", {100, 100}, {200, 80});
    // Only the primary button selects.
    Probed<SelectingProbe>(button);
    // Before the mouse moves it hovers nothing, wherever the shared pointer position is.
    Frame();
    EXPECT_TRUE(TakeLog().empty());
    Frame({InputEvent::MouseMove({150, 120})});
    // The line has no "pressed" because the move arrives in a frame without a button down.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"button enter"}));
    Frame({InputEvent::MouseDown(PointerButton::Right, {150, 120})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"button down -2"}));
    // The mouse moved by 10 and 5 pixels while the button was held. The object has no drag
    // handler, so no drag starts, and the release over the same object still clicks.
    Frame({InputEvent::MouseUp(PointerButton::Right, {160, 125})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"button up -2", "button click -2"}));
    // The probe would select on a left press. The right button presses and clicks it but leaves
    // the selection alone.
    EXPECT_EQ(system->CurrentSelectedGameObject(), nullptr);
    // The mouse stays over it: no exit until it leaves.
    Frame();
    EXPECT_TRUE(TakeLog().empty());
    Frame({InputEvent::MouseMove({700, 700})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"button exit"}));
}

TEST_F(EventSystemTest, AHeldTouchEntersAndExitsCellByCell) {
    Ref<GameObject> board = Box("board", {0, 0}, {300, 100});
    // Takes the board out of the hits, so a point between or beside cells finds nothing instead of
    // the board.
    board->GetComponent<Graphic>()->SetRaycastTarget(false);
    for (int i = 0; i < 3; ++i) {
        // The cells stand side by side, each 100 wide, so the touches at x = 50, 150 and 250 fall
        // into the first, second and third.
        Probed(Box("cell" + std::to_string(i + 1), &board->GetTransform(), {100.0f * i, 0}, {100, 100}));
    }
    Frame({InputEvent::TouchDown(0, {50, 50})});
    Frame({InputEvent::TouchMove(0, {150, 50})});
    Frame({InputEvent::TouchMove(0, {250, 50})});
    Frame({InputEvent::TouchUp(0, {250, 50})});
    // The press is visible in the first frame's enter; up goes to the pressed cell, with no click.
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"cell1 enter pressed", "cell1 down", "cell1 exit", "cell2 enter",
                                        "cell2 exit", "cell3 enter", "cell1 up", "cell3 exit"}));
    // A lifted touch leaves the pointer position on cell 3; it must not hover like a mouse.
    Frame();
    // A second idle frame, since the first one already compares the pointer position with the one
    // stored at the lift.
    Frame();
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(EventSystemTest, UiSlidingUnderAStillPointerGetsEnterAndExit) {
    Ref<GameObject> card = Box("card", {0, 0}, {100, 100});
    Probed(card);
    Frame({InputEvent::MouseMove({50, 50})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"card enter"}));
    // The mouse stays at (50, 50) and the card moves to x = 500. The exit in the next frame comes
    // only from the raycast that is repeated without any input.
    card->GetComponent<RectTransform>()->SetAnchoredPosition({500, 0});
    Frame();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"card exit"}));
    card->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
    Frame();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"card enter"}));
    // Destroyed under the pointer: nothing is sent to it, and the next object is entered normally.
    Object::DestroyImmediate(card);
    // Put in the same place in the same frame gap as the destroyed card, so the next raycast finds
    // a new object while the old hover entry reads as null.
    Probed(Box("next", {0, 0}, {100, 100}));
    Frame();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"next enter"}));
}

TEST_F(EventSystemTest, ADragTakenByAnAncestorEndsThePressWithoutClick) {
    Ref<GameObject> list = Box("list", {0, 0}, {400, 800});
    Ref<Dragger> dragger = list->AddComponent<Dragger>();
    Ref<GameObject> row = Box("row", &list->GetTransform(), {0, 0}, {400, 100});
    Probed(row);
    Frame({InputEvent::TouchDown(0, {50, 50})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"row enter pressed", "row down", "list init drag"}));
    // Below the threshold (10 px) nothing drags.
    Frame({InputEvent::TouchMove(0, {50, 59})});
    EXPECT_TRUE(TakeLog().empty());
    // Now 30 pixels from the press at y = 50, past the threshold. The move to 59 before it was 9
    // pixels, 81 against 100 when squared, and started nothing.
    Frame({InputEvent::TouchMove(0, {50, 80})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"list begin drag", "row up", "list drag"}));
    // Leaves the row, which ends at y = 100, but stays on the list. The two drag events bring 80 -
    // 59 = 21 and 150 - 80 = 70 pixels, 91 in all. The lift at the same spot adds none.
    Frame({InputEvent::TouchMove(0, {50, 150})});
    Frame({InputEvent::TouchUp(0, {50, 150})});
    // Covers two frames. The exit comes first as hovering is handled before dragging. The row gets
    // no second up at the lift, because it had its up when the list took the drag.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"row exit", "list drag", "list end drag", "list drop"}));
    // The motion below the threshold was not yet a drag.
    EXPECT_EQ(dragger->moved, (Vector2{0, 91}));
}

TEST_F(EventSystemTest, ReleaseOrderIsUpClickEndDragDrop) {
    Ref<GameObject> knob = Box("knob", {0, 0}, {200, 200});
    Probed(knob);
    // The same object handles the press and the drag, so the drag does not end the press and the
    // click still comes after a move of 40 pixels.
    knob->AddComponent<Dragger>();
    // The touch run goes first. It leaves the shared position at (60, 20), so the mouse wakes in
    // the second run when it moves to (20, 20).
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse);
        if (mouse) {
            Frame({InputEvent::MouseMove({20, 20})});
            Frame({InputEvent::MouseDown(PointerButton::Left, {20, 20})});
            Frame({InputEvent::MouseMove({60, 20})});
            Frame({InputEvent::MouseUp(PointerButton::Left, {60, 20})});
        } else {
            Frame({InputEvent::TouchDown(0, {20, 20})});
            Frame({InputEvent::TouchMove(0, {60, 20})});
            Frame({InputEvent::TouchUp(0, {60, 20})});
        }
        std::vector<std::string> expected = {"knob enter", "knob down", "knob init drag", "knob begin drag",
                                             "knob drag",  "knob up",   "knob click",     "knob end drag",
                                             "knob drop",  "knob exit"};
        // The mouse stays over the knob after the release, so its exit is taken off the list. A
        // touch enters in the same frame as it presses, which the probe notes as "pressed".
        if (mouse) {
            expected.pop_back();
        } else {
            expected[0] = "knob enter pressed";
        }
        EXPECT_EQ(TakeLog(), expected);
    }
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheNextEventStillArrives) {
    Ref<GameObject> button = Box("button", {0, 0}, {100, 100});
    // Only the first of the two probes throws. The second must still get the same click, and both
    // must get the exit after it.
    Probed(button)->throwOn = "click";
    Ref<Probe> after = Probed(button);
    after->label = "button#2";
    // Collects the console output from here on, so that the error can be checked.
    Console::Capture console;
    Frame({InputEvent::TouchDown(0, {10, 10})});
    Frame({InputEvent::TouchUp(0, {10, 10})});
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"button enter pressed", "button#2 enter pressed", "button down",
                                        "button#2 down", "button up", "button#2 up", "button click",
                                        "button#2 click", "button exit", "button#2 exit"}));
    const std::vector<std::string> errors = console.ErrorLines();
    // One throw must give exactly one error. ASSERT stops the test here, because the next lines
    // read the first entry.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("System.InvalidOperationException"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("boom"), std::string::npos) << errors[0];
}

TEST_F(EventSystemTest, EventTriggerTakesOnlyTheKindsItHasEntriesFor) {
    Ref<GameObject> list = Box("list", {0, 0}, {400, 800});
    list->AddComponent<Dragger>();
    Ref<GameObject> row = Box("row", &list->GetTransform(), {0, 0}, {400, 100});
    Ref<EventTrigger> trigger = row->AddComponent<EventTrigger>();
    int clicks = 0;
    std::vector<PointerButton> buttons;
    trigger->AddEntry(EventTriggerType::PointerClick)
        .Add(System::Action<BaseEventData&>([&](BaseEventData& data) {
            ++clicks;
            buttons.push_back(dynamic_cast<PointerEventData&>(data).button);
        }));
    // A second entry of the same kind. Both have to run for one click, this one through the log
    // and the other through the counter.
    trigger->AddEntry(EventTriggerType::PointerClick).Add(System::Action<BaseEventData&>([&](BaseEventData&) {
        Note("second click entry");
    }));

    // A tap without motion. The row is pressed and clicked through its trigger, while the list
    // above is only told that a drag may follow.
    Frame({InputEvent::TouchDown(0, {50, 50})});
    Frame({InputEvent::TouchUp(0, {50, 50})});
    EXPECT_EQ(clicks, 1);
    // The trigger has no drag entry: the list above it takes the drag.
    Frame({InputEvent::TouchDown(0, {50, 50})});
    Frame({InputEvent::TouchMove(0, {50, 90})});
    Frame({InputEvent::TouchUp(0, {50, 90})});
    // The first two lines belong to the tap, the rest to the drag. The move of 40 pixels is taken
    // by the list, which is not the pressed object, so the row's press ends and no second click
    // follows.
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"list init drag", "second click entry", "list init drag",
                                        "list begin drag", "list drag", "list end drag", "list drop"}));
    EXPECT_EQ(clicks, 1);

    // With a drag entry it takes the drag itself.
    int drags = 0;
    // From now on the trigger counts as a drag handler, so the search from the row ends at the row
    // itself.
    trigger->AddEntry(EventTriggerType::Drag).Add(System::Action<BaseEventData&>([&](BaseEventData&) {
        ++drags;
    }));
    Frame({InputEvent::TouchDown(0, {50, 50})});
    Frame({InputEvent::TouchMove(0, {50, 90})});
    Frame({InputEvent::TouchUp(0, {50, 90})});
    EXPECT_EQ(drags, 1);
    // The list gets no drag events any more. The drop still reaches it, because the trigger has no
    // entry for a drop and the search goes on upwards.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"second click entry", "list drop"}));
    // Not dragged by another object, and released over the row: it still clicks.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(buttons, (std::vector<PointerButton>{PointerButton::Left, PointerButton::Left}));
}

TEST_F(EventSystemTest, KeysGoToTheSelectedObject) {
    Ref<GameObject> field = Box("field", {0, 0}, {100, 100});
    Probed(field);
    Ref<Typing> typing = field->AddComponent<Typing>();
    // Without a selection keys go nowhere.
    Frame({InputEvent::KeyDown(KeyCode::Return)});
    Frame({InputEvent::KeyUp(KeyCode::Return)});
    EXPECT_TRUE(TakeLog().empty());

    // Selects directly and without a press, so the log holds just the select line.
    system->SetSelectedGameObject(field.Get());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"field select"}));
    struct Case {
        KeyCode key;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {KeyCode::LeftArrow, "field move left"}, {KeyCode::RightArrow, "field move right"},
        {KeyCode::UpArrow, "field move up"},     {KeyCode::DownArrow, "field move down"},
        {KeyCode::Return, "field submit"},       {KeyCode::KeypadEnter, "field submit"},
        {KeyCode::Escape, "field cancel"},
    };
    for (const Case& c : cases) {
        Frame({InputEvent::KeyDown(c.key)});
        // The update of the selected object comes before the key event in the same frame.
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"field update", c.expected}));
        // Held keys do not repeat.
        Frame();
        // Two frames are checked together, one with the key held and one with it going up. Each
        // gives an update and no key event, since only the frame of the key going down counts.
        Frame({InputEvent::KeyUp(c.key)});
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"field update", "field update"}));
    }
    // A selected object that uses the frame's update (a field taking the typing) keeps the keys.
    typing->use = true;
    // The same key press that gave a submit in the table above now ends with the update, because
    // the used event keeps the navigation from running.
    Frame({InputEvent::KeyDown(KeyCode::Return)});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"field update"}));
}

TEST_F(EventSystemTest, EachFingerIsAPointerOfItsOwn) {
    Probed(Box("left", {0, 0}, {100, 100}));
    Probed(Box("right", {200, 0}, {100, 100}));
    // Both fingers land in one frame and are handled one after the other, each with its enter and
    // its down before the next finger starts.
    Frame({InputEvent::TouchDown(0, {50, 50}), InputEvent::TouchDown(1, {250, 50})});
    // The second finger lifts first. The press of the first one is kept in its own state and still
    // ends in a click a frame later.
    Frame({InputEvent::TouchUp(1, {250, 50})});
    Frame({InputEvent::TouchUp(0, {50, 50})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"left enter pressed", "left down", "right enter pressed",
                                                   "right down", "right up", "right click", "right exit",
                                                   "left up", "left click", "left exit"}));
}

TEST_F(EventSystemTest, TheWheelScrollsTheNearestScrollHandler) {
    Ref<GameObject> view = Box("view", {0, 0}, {400, 400});
    view->AddComponent<Scroller>();
    Probed(Box("row", &view->GetTransform(), {0, 0}, {400, 100}));
    // Move and wheel fall into the same frame, so the row is entered before the scroll is sent.
    // The row has no scroll handler, and the event goes up to the view.
    Frame({InputEvent::MouseMove({50, 50}), InputEvent::Wheel(-2)});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"row enter", "view scroll -2"}));
}

TEST_F(EventSystemTest, APointerThatVanishesEndsWithoutClick) {
    Probed(Box("button", {0, 0}, {100, 100}));
    Frame({InputEvent::TouchDown(0, {50, 50})});
    TakeLog();
    // Empties the input without a lift, so the finger simply is not listed in the next frame. The
    // pointer was still over the button, yet the press must end with an up and no click.
    Input::Reset();
    Frame();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"button up", "button exit"}));
}

TEST_F(EventSystemTest, TurningTheSystemOffInsideAnEventStopsTheFrameSafely) {
    Ref<GameObject> button = Box("button", {0, 0}, {100, 100});
    button->AddComponent<SystemSwitch>();
    Probed(Box("other", {200, 0}, {100, 100}));
    // Both fingers land together, but the down of the first switches the system off. The second
    // finger is not handled any more, so the other box gets no enter.
    Frame({InputEvent::TouchDown(0, {50, 50}), InputEvent::TouchDown(1, {250, 50})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"switch down"}));
    // Disabling took the system out of the list of enabled ones, and there is no other to take its
    // place.
    EXPECT_EQ(EventSystem::Current(), nullptr);
    // Back on, it starts from fresh pointers.
    system->GetGameObject().SetActive(true);
    // The pointers were dropped with the disable, so these lifts find no state and send nothing:
    // no up and no click for the press made before.
    Frame({InputEvent::TouchUp(0, {50, 50}), InputEvent::TouchUp(1, {250, 50})});
    Frame({InputEvent::TouchDown(0, {250, 50})});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"other enter pressed", "other down"}));
}

TEST_F(EventSystemTest, HandlersChangingTheObjectDuringAnEventAreSafe) {
    Ref<GameObject> button = Box("button", {0, 0}, {100, 100});
    Ref<Meddler> meddler = button->AddComponent<Meddler>();
    Ref<ClickOnly> next = button->AddComponent<ClickOnly>();
    // The second click handler of the same object, which would be next in line when the meddler
    // destroys it.
    meddler->victim = next.Get();
    Frame({InputEvent::TouchDown(0, {10, 10})});
    Frame({InputEvent::TouchUp(0, {10, 10})});
    // The destroyed handler is skipped and the added one waits for the next event.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"meddler click"}));
    // Its victim is gone, so it must not run again. The click below can then come only from the
    // component that was added during the first one.
    meddler->SetEnabled(false);
    Frame({InputEvent::TouchDown(0, {10, 10})});
    Frame({InputEvent::TouchUp(0, {10, 10})});
    // One line shows that the handler added during the first click is there and gets the next
    // event once.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"button click"}));
}

TEST_F(EventSystemTest, EventsComeBeforeUpdateAndQuickTapsCountUp) {
    Ref<GameObject> button = Box("button", {0, 0}, {100, 100});
    button->AddComponent<Counter>();
    Frame();
    TakeLog();
    // Each frame is 1/60 s: the second tap lands within the double-click time, the third after a pause.
    Frame({InputEvent::TouchDown(0, {10, 10})});
    // A tap takes two frames, so the next press follows the first after 2/60 of a second, well
    // inside the 0.3 seconds.
    Frame({InputEvent::TouchUp(0, {10, 10})});
    Frame({InputEvent::TouchDown(0, {10, 10})});
    Frame({InputEvent::TouchUp(0, {10, 10})});
    // This step runs a frame of its own, which is why three updates stand between "click 2" and
    // the last "click 1". The next press comes more than 0.5 seconds after the one before, so the
    // count starts again.
    clock.Step(0.5f);
    Frame({InputEvent::TouchDown(0, {10, 10})});
    Frame({InputEvent::TouchUp(0, {10, 10})});
    // In the frame of a lift the click stands before the update, as events are sent first.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"update", "click 1", "update", "update", "click 2",
                                                   "update", "update", "update", "click 1", "update"}));
}

// Selects another object from inside a select handler.
class Reselector : public Behaviour, public ISelectHandler {
public:
    // The object it tries to select while its own selection is still being made.
    GameObject* next = nullptr;
    void OnSelect(BaseEventData& data) override {
        Note("reselector select");
        data.CurrentEventSystem()->SetSelectedGameObject(next);
    }
};

TEST_F(EventSystemTest, SelectionChangesDeselectThenSelectOnce) {
    Ref<GameObject> a = Box("a", {0, 0}, {10, 10});
    Probed(a);
    Ref<GameObject> b = Box("b", {20, 0}, {10, 10});
    Probed(b);
    system->SetSelectedGameObject(a.Get());
    // Selects the same object again, which must leave no line in the log.
    system->SetSelectedGameObject(a.Get());
    system->SetSelectedGameObject(b.Get());
    system->SetSelectedGameObject(nullptr);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a select", "a deselect", "b select", "b deselect"}));

    // A selection made while one is being made is refused with a warning, not recursed into.
    Ref<GameObject> c = Box("c", {40, 0}, {10, 10});
    c->AddComponent<Reselector>()->next = a.Get();
    Console::Capture console;
    // The handler asks for the first object while this call is still running. The inner request is
    // dropped, so that object gets no select line and the outer selection stays.
    system->SetSelectedGameObject(c.Get());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"reselector select"}));
    EXPECT_EQ(system->CurrentSelectedGameObject(), c.Get());
    EXPECT_EQ(console.WarningLines().size(), 1u);

    // A destroyed selection reads as none.
    Object::DestroyImmediate(c);
    EXPECT_EQ(system->CurrentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, TheLatestEnabledSystemIsCurrent) {
    EXPECT_EQ(EventSystem::Current(), system.Get());
    // Adding the component enables it, which puts it after the fixture's system in the list.
    Ref<EventSystem> second = GameObject::Create("second")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Current(), second.Get());
    second->SetEnabled(false);
    // The first system was enabled all along and becomes current again without any call to it.
    EXPECT_EQ(EventSystem::Current(), system.Get());
    // The second system is still disabled, so destroying the first leaves none.
    Object::DestroyImmediate(system);
    EXPECT_EQ(EventSystem::Current(), nullptr);
    // Frames run without one.
    Frame({InputEvent::TouchDown(0, {10, 10})});
}

}  // namespace
}  // namespace Engine
