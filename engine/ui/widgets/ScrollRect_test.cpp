/*
 * Checks a scroll view's positions, drags, spring, glide, wheel and change notices in exact
 * numbers, on a headless host whose time moves only when a test steps the manual clock. Setters,
 * drag handlers and the wheel move the content at once, so tests read its anchored position
 * straight after the call. The spring, the glide and the change notice run in LateUpdate and need
 * a stepped frame first. The first fixture calls the handlers directly. The second builds on it,
 * adds rows and an event system, and queues touches, so that presses and drags have to find their
 * own receivers.
 */
#include "engine/ui/widgets/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>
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
#include "engine/input/InputEvent.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

// A power of two, so the step is exact in binary floating point and 64 steps make exactly one
// second.
constexpr float kFrame = 1.0f / 64.0f;

// A 200 x 300 view centred on a 400 x 800 screen (top edge at y = 550) holding 1000 units of content
// hung from its top: the content's anchored y runs from 0 (top shown) to 700 (bottom shown).
class ScrollRectTest : public ::testing::Test {
public:
    // The static world, screen and time state is cleared before the host boots, so nothing carries
    // over from an earlier test. The scroll rect is added last, once the view and content it works
    // on exist.
    void SetUp() override {
        World::Reset();
        Screen::Reset();
        Time::Reset();
        SceneManager::RegisterScene("Main", {});
        host = std::make_unique<HeadlessHost>(clock);
        host->Boot();
        Screen::SetResolution(400, 800);
        auto canvasObject = GameObject::Create("canvas");
        auto canvas = canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        view = GameObject::Create("view", Ref<Transform>(canvas))->AddComponent<RectTransform>();
        view->SetSizeDelta({200.0f, 300.0f});
        content = GameObject::Create("content", Ref<Transform>(view))->AddComponent<RectTransform>();
        // Anchors at x 0 and 1 stretch the content across the view, so the zero x in its size
        // delta means "as wide as the view". Anchors and pivot both at the top make anchored y 0
        // line the two top edges up, and a growing y lifts the content to show what is lower down.
        content->SetAnchorMin({0.0f, 1.0f});
        content->SetAnchorMax({1.0f, 1.0f});
        content->SetPivot({0.5f, 1.0f});
        content->SetSizeDelta({0.0f, 1000.0f});
        scroll = view->GetGameObject().AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        clock.Step(kFrame);  // Start, and the first LateUpdate records where things are
    }
    // The host goes before the world it runs is reset.
    void TearDown() override {
        host.reset();
        World::Reset();
        Screen::Reset();
        Time::Reset();
    }

    float ContentY() const { return content->AnchoredPosition().y; }
    // Corner 1 is a top corner, so its y is the content's top edge; corner 0 is the bottom left
    // one.
    float ContentTop() const { return content->GetWorldCorners()[1].y; }

    PointerEventData Pointer(Vector2 position) const {
        PointerEventData data;
        data.position = position;
        data.pressPosition = position;
        return data;
    }
    // Press at `from`, drag to `to` (screen pixels), optionally release.
    void Drag(Vector2 from, Vector2 to, bool release = true) {
        // The handlers are called in the order a real gesture gives them: press, begin, move,
        // release. No frame runs in between, so the whole drag takes no time on the clock.
        PointerEventData data = Pointer(from);
        scroll->OnInitializePotentialDrag(data);
        scroll->OnBeginDrag(data);
        data.position = to;
        scroll->OnDrag(data);
        if (release) scroll->OnEndDrag(data);
    }

    // Declared before the host, which is built on it: members are destroyed in reverse order, so
    // the clock outlives the host.
    ManualClock clock{kFrame};
    std::unique_ptr<HeadlessHost> host;
    Ref<RectTransform> view;
    Ref<RectTransform> content;
    Ref<ScrollRect> scroll;
    // Gathers what is logged during the test, so tests can count error lines or require that there
    // are none.
    Console::Capture console;
};

TEST_F(ScrollRectTest, VerticalNormalizedPositionOneShowsTheTop) {
    struct Case {
        float normalized;
        float contentY;
    };
    // 700 of the 1000 units are hidden, and y counts down from the bottom end: y = 700 x (1 -
    // normalized), so 0.25 gives 525.
    const Case cases[] = {{0.0f, 700.0f}, {0.5f, 350.0f}, {1.0f, 0.0f}, {0.25f, 525.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normalized);
        scroll->SetVerticalNormalizedPosition(c.normalized);
        EXPECT_NEAR(ContentY(), c.contentY, 1e-3f);
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.normalized, 1e-5f);
    }
    scroll->SetVerticalNormalizedPosition(1.0f);
    EXPECT_NEAR(ContentTop(), 550.0f, 1e-3f);
    // Content shorter than the view has nothing hidden: no position moves it.
    content->SetSizeDelta({0.0f, 100.0f});
    // 100 units of content count as grown to the view's 300 around the top pivot, which leaves
    // nothing hidden to scroll through and keeps y at 0.
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(ContentY(), 0.0f, 1e-3f);
    EXPECT_THROW(scroll->SetVerticalNormalizedPosition(std::nanf("")), System::ArgumentException);
}

TEST_F(ScrollRectTest, HorizontalNormalizedPositionZeroShowsTheLeftEnd) {
    // 1000 wide content from the view's left edge: x runs from 0 (left shown) to -800 (right shown).
    content->SetAnchorMin({0.0f, 1.0f});
    // With both anchors on the view's top left corner the size delta is the full size, 1000 x
    // 1000, and no longer an addition to the view's width.
    content->SetAnchorMax({0.0f, 1.0f});
    content->SetPivot({0.0f, 1.0f});
    content->SetSizeDelta({1000.0f, 1000.0f});
    scroll->SetHorizontal(true);
    scroll->SetNormalizedPosition({1.0f, 0.0f});
    // 1000 - 200 = 800 units are hidden sideways. Showing the right end moves the content left,
    // hence the minus sign, while showing the bottom moves it up, so y is positive.
    EXPECT_NEAR(content->AnchoredPosition().x, -800.0f, 1e-3f);
    EXPECT_NEAR(content->AnchoredPosition().y, 700.0f, 1e-3f);
    scroll->SetHorizontalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->GetWorldCorners()[0].x, 100.0f, 1e-3f);  // the view's left edge
    const Vector2 normalized = scroll->NormalizedPosition();
    EXPECT_NEAR(normalized.x, 0.0f, 1e-5f);
    // Setting only the horizontal position must leave y at 700, which still reads as 0, the
    // bottom.
    EXPECT_NEAR(normalized.y, 0.0f, 1e-5f);
}

TEST_F(ScrollRectTest, SettingThePositionRightAfterAddingRowsUsesTheirLayout) {
    // Starting from no height makes the result depend on the layout: with the old size nothing
    // would be hidden and y would stay 0. Ten rows of 60 give 600, less the view's 300 leaves 300.
    content->SetSizeDelta({0.0f, 0.0f});
    content->GetGameObject().AddComponent<VerticalLayoutGroup>();
    content->GetGameObject().AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 10; ++i) {
        auto row = GameObject::Create("row", Ref<Transform>(content))->AddComponent<RectTransform>();
        row->GetGameObject().AddComponent<LayoutElement>()->SetPreferredHeight(60.0f);
    }
    // No frame ran since the rows came: the setter lays out first, so the bottom really is the bottom.
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->Rect().height, 600.0f, 1e-3f);
    EXPECT_NEAR(ContentY(), 300.0f, 1e-3f);
}

TEST_F(ScrollRectTest, ClampedDragsStopAtBothEnds) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    // One pixel is one unit here, so this asks for y 1000 and is held at 700.
    Drag({200.0f, 400.0f}, {200.0f, 1400.0f});
    EXPECT_NEAR(ContentY(), 700.0f, 1e-3f);
    Drag({200.0f, 400.0f}, {200.0f, 300.0f});
    // 700 - 100: the next drag starts from where the content really is. If the 300 units cut off
    // by the clamp were remembered, this drag would still end at 700.
    EXPECT_NEAR(ContentY(), 600.0f, 1e-3f);
    Drag({200.0f, 400.0f}, {200.0f, -900.0f});
    EXPECT_NEAR(ContentY(), 0.0f, 1e-3f);
    // Released at an end: nothing pulls it anywhere.
    for (int i = 0; i < 30; ++i) clock.Step(kFrame);
    EXPECT_NEAR(ContentY(), 0.0f, 1e-3f);
}

TEST_F(ScrollRectTest, ElasticDragsStretchPastTheEndAndSpringBackWithoutOvershoot) {
    Drag({200.0f, 400.0f}, {200.0f, 1400.0f});
    // 300 past the end of a 300-high view shows (1 - 1 / 1.55) x 300 of it.
    const float stretched = 700.0f + (1.0f - 1.0f / 1.55f) * 300.0f;
    // The pull asks for y 1000, which is 300 past the end at 700. The stretch lets about 106.45 of
    // that show, so y is about 806.45.
    EXPECT_NEAR(ContentY(), stretched, 1e-2f);
    // The spring runs on unscaled time: a paused game still settles.
    Time::SetTimeScale(0.0f);
    float previous = ContentY();
    // 64 frames are one second, ten times the default elasticity of 0.1. Each frame y may only
    // fall or stay, and it may not drop below 700, which rules out both bouncing and overshoot.
    for (int i = 0; i < 64; ++i) {
        clock.Step(kFrame);
        EXPECT_LE(ContentY(), previous) << i;
        EXPECT_GE(ContentY(), 700.0f) << i;
        previous = ContentY();
    }
    EXPECT_NEAR(ContentY(), 700.0f, 0.5f);
    Time::SetTimeScale(1.0f);
}

TEST_F(ScrollRectTest, InertiaDecaysOnTheManualClockAndStops) {
    // Tall enough that the glide never meets an end, where the spring would disturb the numbers:
    // from 500 units/s the whole glide covers only about 250 units.
    content->SetSizeDelta({0.0f, 100000.0f});
    scroll->SetVelocity({0.0f, 500.0f});
    Vector2 velocity = scroll->Velocity();
    float y = ContentY();
    for (int i = 0; i < 8; ++i) {
        clock.Step(kFrame);
        // Velocity decays first and the content then moves by the reduced value. In the first
        // frame 500 x 0.135^(1/64) is about 484.6, which moves the content about 7.57 units.
        const float expected = velocity.y * std::pow(0.135f, kFrame);
        EXPECT_NEAR(scroll->Velocity().y, expected, 1e-3f) << i;
        EXPECT_NEAR(ContentY(), y + expected * kFrame, 1e-3f) << i;
        velocity = scroll->Velocity();
        y = ContentY();
    }
    // After long enough the glide ends (below 1 unit/s it stops) and the content rests.
    for (int i = 0; i < 64 * 5; ++i) clock.Step(kFrame);
    // Falling from 500 to 1 unit/s takes about 3.1 seconds, so five are ample. The comparison is
    // exact because the velocity is set to zero at the cutoff; decay alone would only come close
    // to it.
    EXPECT_EQ(scroll->Velocity().y, 0.0f);
    const float rest = ContentY();
    clock.Step(kFrame);
    EXPECT_EQ(ContentY(), rest);
    // Without inertia a release stops at once.
    scroll->SetInertia(false);
    // With inertia off, even a velocity set directly must not move the content on the next frame.
    scroll->SetVelocity({0.0f, 500.0f});
    clock.Step(kFrame);
    EXPECT_EQ(ContentY(), rest);
}

TEST_F(ScrollRectTest, AFlickKeepsTheContentGlidingAfterRelease) {
    content->SetSizeDelta({0.0f, 100000.0f});
    PointerEventData data = Pointer({200.0f, 300.0f});
    scroll->OnInitializePotentialDrag(data);
    scroll->OnBeginDrag(data);
    for (int i = 1; i <= 10; ++i) {
        data.position = {200.0f, 300.0f + 10.0f * static_cast<float>(i)};
        scroll->OnDrag(data);
        // A frame after each move gives the drag a duration, which a speed needs. Ten pixels every
        // 1/64 second is 640 units/s; the check below asks only for more than 100, so it does not
        // fix how the speed is smoothed.
        clock.Step(kFrame);
    }
    EXPECT_NEAR(ContentY(), 100.0f, 1e-3f);
    scroll->OnEndDrag(data);
    EXPECT_GT(scroll->Velocity().y, 100.0f);
    clock.Step(kFrame);
    EXPECT_GT(ContentY(), 100.0f);
    // A new press stops the glide.
    PointerEventData press = Pointer({200.0f, 300.0f});
    // The press alone must stop the glide, before any drag has begun.
    scroll->OnInitializePotentialDrag(press);
    EXPECT_EQ(scroll->Velocity(), (Vector2{0.0f, 0.0f}));
}

TEST_F(ScrollRectTest, TheWheelScrollsBySensitivityAlongTheScrollingAxis) {
    // Each case sets the position anew and checks it right after OnScroll, with no frame stepped.
    // At a sensitivity of 20, wheel y -3 raises the content by 60 and wheel x 1 moves it 20 to the
    // right. When just one axis scrolls, it takes the other axis's motion too: wheel x 2 adds 40
    // to y, and wheel y 2 takes 40 from x.
    struct Case {
        const char* name;
        bool horizontal;
        bool vertical;
        Vector2 start;
        Vector2 wheel;
        Vector2 end;
    };
    // 1000 x 1000 content in the 200 x 300 view: x runs from 0 to -800, y from 0 to 700.
    const Case cases[] = {
        {"wheel down shows what is below", false, true, {-400.0f, 0.0f}, {0.0f, -3.0f}, {-400.0f, 60.0f}},
        {"wheel up shows what is above", false, true, {-400.0f, 300.0f}, {0.0f, 3.0f}, {-400.0f, 240.0f}},
        {"wheel up at the top is held by the clamp",
         false,
         true,
         {-400.0f, 0.0f},
         {0.0f, 3.0f},
         {-400.0f, 0.0f}},
        {"a sideways wheel scrolls a vertical view",
         false,
         true,
         {-400.0f, 300.0f},
         {2.0f, 0.0f},
         {-400.0f, 340.0f}},
        {"a vertical wheel scrolls a horizontal view",
         true,
         false,
         {-400.0f, 0.0f},
         {0.0f, 2.0f},
         {-440.0f, 0.0f}},
        {"both axes take their own motion", true, true, {-400.0f, 300.0f}, {1.0f, -1.0f}, {-380.0f, 320.0f}},
    };
    content->SetAnchorMax({0.0f, 1.0f});
    content->SetPivot({0.0f, 1.0f});
    content->SetSizeDelta({1000.0f, 1000.0f});
    // Holds the content at its ends: wheel up at the top would otherwise ask for y -60.
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetScrollSensitivity(20.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->SetHorizontal(c.horizontal);
        scroll->SetVertical(c.vertical);
        content->SetAnchoredPosition(c.start);
        PointerEventData data = Pointer({200.0f, 400.0f});
        data.scrollDelta = c.wheel;
        scroll->OnScroll(data);
        EXPECT_NEAR(content->AnchoredPosition().x, c.end.x, 1e-3f);
        EXPECT_NEAR(content->AnchoredPosition().y, c.end.y, 1e-3f);
    }
}

TEST_F(ScrollRectTest, ValueChangedReportsTheNormalizedPositionAndSurvivesAFailingListener) {
    std::vector<Vector2> seen;
    // The failing listener is added first, so the second one being called shows that the exception
    // did not end the round.
    scroll->OnValueChanged().Add(
        System::Action<Vector2>([](Vector2) { throw System::InvalidOperationException("listener failed"); }));
    scroll->OnValueChanged().Add(
        System::Action<Vector2>([&seen](Vector2 position) { seen.push_back(position); }));
    // The frame in SetUp already recorded the content's place, so a frame without change must call
    // nobody.
    clock.Step(kFrame);
    EXPECT_TRUE(seen.empty());
    // Moves the content behind the scroll rect's back: LateUpdate has to notice by comparing with
    // the last frame. 350 of 700 reads as 0.5.
    content->SetAnchoredPosition({0.0f, 350.0f});
    clock.Step(kFrame);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].y, 0.5f, 1e-5f);
    // One line for one failed call, so the listeners were called in just one of the two frames so
    // far.
    EXPECT_EQ(console.ErrorLines().size(), 1u);
    clock.Step(kFrame);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ScrollRectTest, BadSettingsAreRefusedAndAMissingContentDoesNothing) {
    EXPECT_THROW(scroll->SetDecelerationRate(1.5f), System::ArgumentOutOfRangeException);
    EXPECT_THROW(scroll->SetElasticity(-1.0f), System::ArgumentOutOfRangeException);
    EXPECT_THROW(scroll->SetScrollSensitivity(std::nanf("")), System::ArgumentOutOfRangeException);
    // A refused value leaves the old one in place, here the default.
    EXPECT_EQ(scroll->DecelerationRate(), 0.135f);
    // The scroll rect still holds its reference to the destroyed content and is not told. Drag,
    // wheel, setter and LateUpdate must each treat that as having no content.
    Object::DestroyImmediate(&content->GetGameObject());
    Drag({200.0f, 400.0f}, {200.0f, 600.0f});
    PointerEventData wheel = Pointer({200.0f, 400.0f});
    wheel.scrollDelta = {0.0f, 1.0f};
    scroll->OnScroll(wheel);
    scroll->SetVerticalNormalizedPosition(0.0f);
    clock.Step(kFrame);
    // An exception from the direct calls would fail the test by itself; this covers errors that
    // are only logged.
    EXPECT_TRUE(console.ErrorLines().empty());
}

TEST_F(ScrollRectTest, ADegenerateViewNeverMovesTheContentToNaN) {
    struct Case {
        const char* name;
        Vector2 viewSize;
        Vector3 viewScale;
    };
    const Case cases[] = {
        {"zero-sized view", {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
        {"view scaled to nothing", {200.0f, 300.0f}, {0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->SetSizeDelta(c.viewSize);
        view->SetLocalScale(c.viewScale);
        // Gives each case a finite start, so a bad value from one cannot spill into the next.
        content->SetAnchoredPosition({0.0f, 0.0f});
        Drag({200.0f, 400.0f}, {200.0f, 1400.0f});
        PointerEventData wheel = Pointer({200.0f, 400.0f});
        wheel.scrollDelta = {0.0f, -5.0f};
        scroll->OnScroll(wheel);
        scroll->SetVerticalNormalizedPosition(0.3f);
        // Lets LateUpdate work on whatever the drag and wheel left behind. Only finite results are
        // required; where the content ends up is left open.
        for (int i = 0; i < 10; ++i) clock.Step(kFrame);
        EXPECT_TRUE(std::isfinite(ContentY()));
        EXPECT_TRUE(std::isfinite(scroll->Velocity().y));
        EXPECT_TRUE(std::isfinite(scroll->VerticalNormalizedPosition()));
    }
}

// The base graphic, hit over its whole rect.
class PlainGraphic : public Graphic {
public:
    PlainGraphic() = default;
};

// A row button's pointer events, as "NAME kind".
class RowProbe : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    // Not owned, and used without a null check, so it must be set before the first pointer event.
    // It points at the fixture's list, which is destroyed only after TearDown has reset the world.
    std::vector<std::string>* log = nullptr;
    // The row handles press, release and click but no drag, which leaves a drag that starts on it
    // to the scroll view further up.
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }

private:
    void Note(const char* kind) { log->push_back(GetGameObject().Name() + " " + kind); }
};

// The scroll view under the event system: a list of 60-high row buttons laid out in the content.
class ScrollRectEventsTest : public ScrollRectTest {
public:
    // The base setup comes first because this one adds to its canvas, view and content. The
    // raycaster goes on the view's parent, the canvas object.
    void SetUp() override {
        ScrollRectTest::SetUp();
        Input::Reset();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        view->GetTransform().Parent()->GetGameObject().AddComponent<GraphicRaycaster>();
        // The view's own graphic catches drags that start between rows.
        view->GetGameObject().AddComponent<PlainGraphic>();
        // The height now comes from the rows: 20 x 60 = 1200, which leaves 900 to scroll.
        content->SetSizeDelta({0.0f, 0.0f});
        content->GetGameObject().AddComponent<VerticalLayoutGroup>()->SetChildForceExpandHeight(false);
        content->GetGameObject().AddComponent<ContentSizeFitter>()->SetVerticalFit(
            ContentSizeFitter::FitMode::PreferredSize);
        for (int i = 0; i < 20; ++i) {
            auto row = GameObject::Create("row" + std::to_string(i), Ref<Transform>(content));
            row->AddComponent<RectTransform>();
            row->AddComponent<LayoutElement>()->SetPreferredHeight(60.0f);
            row->AddComponent<PlainGraphic>();
            row->AddComponent<RowProbe>()->log = &log;
        }
        // Lays the rows out and starts the new components before the first touch arrives.
        clock.Step(kFrame);
    }
    void TearDown() override {
        ScrollRectTest::TearDown();
        Input::Reset();
    }
    // One event per frame: it is queued, and the step then delivers it and runs LateUpdate, so a
    // release already shows its first bit of glide when this returns.
    void Frame(const InputEvent& event) {
        Input::QueueEvent(event);
        clock.Step(kFrame);
    }

    std::vector<std::string> log;
};

TEST_F(ScrollRectEventsTest, ADragStartingOnARowButtonMovesTheContentAndGivesNoClick) {
    // Row 0 spans y 490 to 550 on screen.
    Frame(InputEvent::TouchDown(0, {200.0f, 520.0f}));
    EXPECT_EQ(log, (std::vector<std::string>{"row0 down"}));
    Frame(InputEvent::TouchMove(0, {200.0f, 540.0f}));  // past the threshold: the scroll view takes over
    EXPECT_EQ(log, (std::vector<std::string>{"row0 down", "row0 up"}));
    // The 20 pixels spent passing the threshold do not move the content: the drag counts from 540,
    // where it began, not from the press at 520.
    EXPECT_NEAR(ContentY(), 0.0f, 1e-3f);
    Frame(InputEvent::TouchMove(0, {200.0f, 640.0f}));
    // 640 - 540 = 100; counted from the press it would be 120.
    EXPECT_NEAR(ContentY(), 100.0f, 1e-3f);
    Frame(InputEvent::TouchUp(0, {200.0f, 640.0f}));
    EXPECT_EQ(log, (std::vector<std::string>{"row0 down", "row0 up"}));
    // The flick glides on after the release.
    EXPECT_GT(ContentY(), 100.0f);
    EXPECT_GT(scroll->Velocity().y, 0.0f);
}

TEST_F(ScrollRectEventsTest, ATapOnARowStillClicksIt) {
    // Row 1 spans y 430 to 490, so both the press at 460 and the release at 465 fall on it, and
    // five pixels are too few to start a drag.
    Frame(InputEvent::TouchDown(0, {200.0f, 460.0f}));
    Frame(InputEvent::TouchMove(0, {200.0f, 465.0f}));  // within the threshold
    Frame(InputEvent::TouchUp(0, {200.0f, 465.0f}));
    EXPECT_EQ(log, (std::vector<std::string>{"row1 down", "row1 up", "row1 click"}));
    EXPECT_NEAR(ContentY(), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace Engine
