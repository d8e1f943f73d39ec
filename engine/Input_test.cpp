/*
 * Checks the input rules by queuing events, running frames and reading the getters as game code
 * would. The cases cover how changes spread over frames, the order kept behind a deferred event,
 * touches and their tie to button 0, and data that lasts one frame. Lifecycle events and Reset are
 * covered last. Input is static, so the fixture resets it around each test.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/Exception.h"

namespace Engine {
namespace {

class InputTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps a test free of earlier state and leaves none for whatever runs
    // next in the process.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    static void Frame() { Input::BeginFrame(); }

    // Button 0 as (down, held, up) for the current frame.
    static std::vector<bool> Button0() {
        return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
    }
};

// The lift waits because the touch is still in its Began frame, which leaves one event pending.
// The second frame applies it and lists the touch as Ended; the third removes it.
TEST_F(InputTest, PressAndReleaseQueuedTogetherSpreadOverTwoFrames) {
    Input::QueueEvent(InputEvent::TouchDown(0, {10, 20}));
    Input::QueueEvent(InputEvent::TouchUp(0, {10, 20}));
    Frame();
    EXPECT_EQ(Button0(), (std::vector<bool>{true, true, false}));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::PendingEventCount(), 1u);
    Frame();
    EXPECT_EQ(Button0(), (std::vector<bool>{false, false, true}));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Button0(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Input::TouchCount(), 0);
}

// Four events need four frames, since each one flips the same button. The fifth frame shows that
// no edge lingers once the queue is empty.
TEST_F(InputTest, TwoClicksInOneFrameAreSeenAsTwoPresses) {
    for (int i = 0; i < 2; ++i) {
        Input::QueueEvent(InputEvent::MouseDown(PointerButton::Left, {1, 1}));
        Input::QueueEvent(InputEvent::MouseUp(PointerButton::Left, {1, 1}));
    }
    std::vector<std::vector<bool>> frames;
    for (int i = 0; i < 5; ++i) {
        Frame();
        frames.push_back(Button0());
    }
    const std::vector<std::vector<bool>> expected = {{true, true, false},
                                                     {false, false, true},
                                                     {true, true, false},
                                                     {false, false, true},
                                                     {false, false, false}};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(Input::PendingEventCount(), 0u);
}

TEST_F(InputTest, EventsAfterADeferredOneKeepTheirOrder) {
    // The move after the waiting release must not land before it, nor the frame's key wait for the mouse.
    Input::QueueEvent(InputEvent::MouseDown(PointerButton::Left, {1, 1}));
    Input::QueueEvent(InputEvent::MouseUp(PointerButton::Left, {2, 2}));
    Input::QueueEvent(InputEvent::MouseMove({3, 3}));
    Input::QueueEvent(InputEvent::KeyDown(KeyCode::A));
    Frame();
    // The press at 1 was applied; the release at 2 was deferred and blocked the mouse, so the move
    // to 3 waits as well.
    EXPECT_EQ(Input::MousePosition().x, 1.0f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The release sets the pointer to 2, then the move in the same drain takes it to 3.
    EXPECT_EQ(Input::MousePosition().x, 3.0f);
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
}

// The repeat is consumed in the first frame and only the release is deferred, so the second frame
// already shows the key up.
TEST_F(InputTest, KeysFollowTheSameOneChangePerFrameRule) {
    Input::QueueEvent(InputEvent::KeyDown(KeyCode::Return));
    Input::QueueEvent(InputEvent::KeyDown(KeyCode::Return));  // a repeat: nothing new
    Input::QueueEvent(InputEvent::KeyUp(KeyCode::Return));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::GetKey(KeyCode::Return));
    EXPECT_TRUE(Input::AnyKey());
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    EXPECT_FALSE(Input::AnyKey());
    Input::QueueEvent(InputEvent::KeyUp(KeyCode::Return));  // release of a free key: ignored
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Return));
    EXPECT_EQ(Input::PendingEventCount(), 0u);
}

TEST_F(InputTest, TouchTracksMovesAndDrivesButtonZeroAndThePointer) {
    Input::QueueEvent(InputEvent::TouchDown(3, {100, 200}));
    Frame();
    Input::QueueEvent(InputEvent::TouchMove(3, {110, 205}));
    Input::QueueEvent(InputEvent::TouchMove(3, {120, 210}));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    const Touch& touch = Input::GetTouch(0);
    EXPECT_EQ(touch.fingerId, 3);
    EXPECT_EQ(touch.phase, TouchPhase::Moved);
    // Both moves landed in one frame: (10, 5) twice makes (20, 10).
    EXPECT_EQ(touch.deltaPosition, (Vector2{20, 10}));
    EXPECT_EQ(Input::MousePosition().y, 210.0f);
    EXPECT_TRUE(Input::GetMouseButton(0));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::Zero());
    // With one touch, index 1 equals the count and is the first one out of range.
    EXPECT_THROW(Input::GetTouch(1), System::ArgumentOutOfRangeException);
}

// Finger 0 began a frame earlier, so its lift applies at once, and the count of 2 includes it as
// ended. Finger 1 landed while finger 0 was down, so it neither moves the pointer nor takes over
// button 0 when left alone.
TEST_F(InputTest, SecondFingerIsATouchButNotButtonZero) {
    Input::QueueEvent(InputEvent::TouchDown(0, {1, 1}));
    Frame();
    Input::QueueEvent(InputEvent::TouchDown(1, {50, 50}));
    Input::QueueEvent(InputEvent::TouchUp(0, {1, 1}));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition().x, 1.0f);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// Finger 1 lands alone, but in the frame that released button 0. Its landing is deferred, so the
// release and the new press show in separate frames.
TEST_F(InputTest, ANewFirstTouchWaitsWhenButtonZeroWasReleasedThisFrame) {
    Input::QueueEvent(InputEvent::TouchDown(0, {1, 1}));
    Frame();
    Input::QueueEvent(InputEvent::TouchUp(0, {1, 1}));
    Input::QueueEvent(InputEvent::TouchDown(1, {7, 7}));
    Frame();
    EXPECT_EQ(Button0(), (std::vector<bool>{false, false, true}));
    Frame();
    EXPECT_EQ(Button0(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Input::MousePosition().x, 7.0f);
}

// Finger 1's landing is dropped rather than deferred, so its move and lift match no live touch.
// Nothing stays pending, and finger 0 is Stationary because none of those events reached it.
TEST_F(InputTest, WithoutMultiTouchALateFingerIsIgnoredUntilItLifts) {
    Input::SetMultiTouchEnabled(false);
    Input::QueueEvent(InputEvent::TouchDown(0, {1, 1}));
    Input::QueueEvent(InputEvent::TouchDown(1, {9, 9}));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 1);
    Input::QueueEvent(InputEvent::TouchMove(1, {8, 8}));
    Input::QueueEvent(InputEvent::TouchUp(1, {8, 8}));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::PendingEventCount(), 0u);
}

TEST_F(InputTest, RightAndMiddleButtonsAreTheirOwnAndOthersNeverPress) {
    Input::QueueEvent(InputEvent::MouseDown(PointerButton::Right, {5, 6}));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(2));
    // -1 and 3 lie just outside the valid range of 0 to 2.
    for (int button : {-1, 3, 100}) {
        EXPECT_FALSE(Input::GetMouseButtonDown(button));
        EXPECT_FALSE(Input::GetMouseButton(button));
        EXPECT_FALSE(Input::GetMouseButtonUp(button));
    }
}

// Pieces that arrive in one frame add up: the texts join in queue order and the wheel gives 1 + 2
// = 3. The next frame starts both from nothing.
TEST_F(InputTest, TextAndWheelLastOneFrame) {
    Input::QueueEvent(InputEvent::Text("h\xC3\xA9"));
    Input::QueueEvent(InputEvent::Text("y"));
    Input::QueueEvent(InputEvent::Wheel(1.0f));
    Input::QueueEvent(InputEvent::Wheel(2.0f));
    Frame();
    EXPECT_EQ(Input::InputString(), "h\xC3\xA9y");
    EXPECT_EQ(Input::MouseScrollDelta(), (Vector2{0.0f, 3.0f}));
    Frame();
    EXPECT_EQ(Input::InputString(), "");
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2::Zero());
}

// The handler runs once per event and queues a key press each time. Both presses wait for the next
// frame, where the first takes effect and the second is consumed as a repeat.
TEST_F(InputTest, LifecycleEventsReachTheHostInOrderAndMayQueueMore) {
    std::vector<InputEventType> seen;
    Input::QueueEvent(InputEvent::Background());
    Input::QueueEvent(InputEvent::Foreground());
    Input::BeginFrame([&](InputEventType type) {
        seen.push_back(type);
        Input::QueueEvent(InputEvent::KeyDown(KeyCode::Escape));
    });
    EXPECT_EQ(seen, (std::vector<InputEventType>{InputEventType::Background, InputEventType::Foreground}));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::PendingEventCount(), 2u);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

// The lift and the disabled multi-touch come after the frame, so Reset has to discard a pending
// event and a changed setting as well as the held finger and key.
TEST_F(InputTest, ResetForgetsHeldStateAndTheQueue) {
    Input::QueueEvent(InputEvent::TouchDown(0, {1, 1}));
    Input::QueueEvent(InputEvent::KeyDown(KeyCode::Space));
    Frame();
    Input::QueueEvent(InputEvent::TouchUp(0, {1, 1}));
    Input::SetMultiTouchEnabled(false);
    Input::Reset();
    EXPECT_TRUE(Input::MultiTouchEnabled());
    EXPECT_EQ(Input::PendingEventCount(), 0u);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

}  // namespace
}  // namespace Engine
