/*
 * Checks sequences end to end by stepping frames of fixed length and comparing the tweened floats
 * and a log of callback names. The tweens are linear except for the one that moves a
 * RectTransform, so each expected value is a plain fraction of the elapsed time. The fixture holds
 * the floats and the log, and the tweens and callbacks write straight into them. The frame lengths
 * are binary fractions such as 0.375, which add up without rounding.
 */
#include "engine/ui/tween/Sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/tween/TweenManager.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

class SequenceTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    void TearDown() override {
        World::Reset();
        Time::Reset();
    }

    // The delta has to be set before the step, which takes no argument and gets its time from
    // Time.
    static void Frame(float delta) {
        Time::BeginFrame(delta);
        TweenManager::Step();
    }
    // A linear tween of `target` from its value to `end`.
    static std::shared_ptr<Tween> Move(float& target, float end, float duration) {
        // The lambdas keep a reference to `target`, so it has to outlive the tween; the fixture's
        // own floats do.
        auto tween =
            Tween::Float([&target] { return target; }, [&target](float v) { target = v; }, end, duration);
        // Under the default OutQuad a tween halfway through would read 0.75 of its way instead of
        // 0.5.
        tween->SetEase(Ease::Linear);
        return tween;
    }
    // The callback holds `this`, so it appends to the log of the running test when it is raised,
    // not when it is made.
    System::Action<> Note(std::string text) {
        return System::Action<>([this, text] { log.push_back(text); });
    }

    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    std::vector<std::string> log;
};

TEST_F(SequenceTest, TimingAndCallbackOrder) {
    auto sequence = Sequence::Create();
    sequence->Append(Move(a, 10.0f, 0.5f))
        .AppendInterval(0.25f)
        .AppendCallback(Note("callback"))
        .Append(Move(b, 10.0f, 1.0f))
        .Join(Move(c, 4.0f, 0.5f));
    sequence->OnUpdate(Note("sequence update")).OnComplete(Note("sequence complete"));
    // The timeline is a from 0 to 0.5, the pause to 0.75, the callback at 0.75, b from 0.75 to
    // 1.75 and c from 0.75 to 1.25.
    EXPECT_FLOAT_EQ(sequence->Duration(), 1.75f);

    struct Expect {
        float a, b, c;
    };
    // The frames land at 0.375, 0.75, 1.125, 1.5 and 1.875. At 1.125, b and c are both 0.375 in,
    // which gives 3.75 of 10 over one second and 3 of 4 over half a second. The last frame passes
    // the end and is held there.
    const std::vector<Expect> frames = {{7.5f, 0.0f, 0.0f},
                                        {10.0f, 0.0f, 0.0f},
                                        {10.0f, 3.75f, 3.0f},
                                        {10.0f, 7.5f, 4.0f},
                                        {10.0f, 10.0f, 4.0f}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        Frame(0.375f);
        EXPECT_FLOAT_EQ(a, frames[i].a);
        EXPECT_FLOAT_EQ(b, frames[i].b);
        EXPECT_FLOAT_EQ(c, frames[i].c);
    }
    // The callback falls due in the second frame and comes before that frame's update, because the
    // items are rendered before the sequence raises its own OnUpdate.
    EXPECT_EQ(log,
              (std::vector<std::string>{"sequence update", "callback", "sequence update", "sequence update",
                                        "sequence update", "sequence update", "sequence complete"}));
    EXPECT_TRUE(sequence->IsComplete());
    EXPECT_EQ(TweenManager::Count(), 0u);
}

TEST_F(SequenceTest, ChildrenCallBackInTimelineOrderWithinOneStep) {
    auto first = Move(a, 10.0f, 0.25f);
    auto second = Move(b, 10.0f, 0.25f);
    first->OnUpdate(Note("first update")).OnComplete(Note("first complete"));
    second->OnUpdate(Note("second update")).OnComplete(Note("second complete"));
    auto sequence = Sequence::Create();
    sequence->AppendCallback(Note("start")).Append(first).AppendCallback(Note("middle")).Append(second);
    sequence->AppendCallback(Note("end")).OnComplete(Note("sequence complete"));
    // The whole timeline is 0.5 long, so this one step crosses every item in it. Each child still
    // gets one update, at its end, before its completion.
    Frame(1.0f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"start", "first update", "first complete", "middle", "second update",
                                        "second complete", "end", "sequence complete"}));
}

TEST_F(SequenceTest, OvershootCarriesIntoTheNextChildExactly) {
    // The first child spans its delay and both loops: 0.25 + 2 x 0.25.
    auto first = Move(a, 10.0f, 0.25f);
    first->SetDelay(0.25f).SetLoops(2);
    auto sequence = Sequence::Create();
    sequence->Append(first).Append(Move(b, 10.0f, 1.0f));
    EXPECT_FLOAT_EQ(sequence->Duration(), 1.75f);
    // Taking off the delay leaves 0.375 played, which is loop 1 at 0.125 of 0.25, so a is halfway
    // again.
    Frame(0.625f);
    EXPECT_FLOAT_EQ(a, 5.0f);
    // The total is now 1.0. The first child ends at 0.75 and the remaining 0.25 goes to b, a
    // quarter of its second.
    Frame(0.375f);
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_FLOAT_EQ(b, 2.5f);
    EXPECT_TRUE(first->IsComplete());
    // Only the sequence is stepped by the manager; its children go through it.
    EXPECT_EQ(TweenManager::Count(), 1u);
}

TEST_F(SequenceTest, NestedSequencePlaysInItsParentsTime) {
    auto inner = Sequence::Create();
    inner->Append(Move(a, 10.0f, 0.5f)).AppendCallback(Note("inner end"));
    auto outer = Sequence::Create();
    outer->Append(inner).Append(Move(b, 10.0f, 0.5f)).OnComplete(Note("outer complete"));
    // The inner sequence spans 0 to 0.5 and b spans 0.5 to 1, so b is halfway. The inner callback
    // sits exactly at the inner end and still runs, as reaching a start time is enough.
    Frame(0.75f);
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner end"}));
    Frame(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner end", "outer complete"}));
}

TEST_F(SequenceTest, RestartLoopsRewindTheChildren) {
    auto child = Move(a, 10.0f, 0.5f);
    child->OnComplete(Note("child complete"));
    auto sequence = Sequence::Create();
    sequence->Append(child).AppendCallback(Note("callback")).SetLoops(2);
    sequence->OnComplete(Note("sequence complete"));
    Frame(0.25f);
    EXPECT_FLOAT_EQ(a, 5.0f);
    // Crosses the loop boundary at 0.5: the first loop is played to its end, raising both
    // callbacks, then the child is rewound and shown 0.25 into the second loop. That is why a
    // reads 5 both before and after this frame.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(a, 5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"child complete", "callback"}));
    // The second loop raises both callbacks again, since starting it cleared the items' done
    // flags.
    Frame(0.25f);
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"child complete", "callback", "child complete", "callback",
                                             "sequence complete"}));
}

TEST_F(SequenceTest, YoyoLoopsPlayTheChildrenBackSilently) {
    auto child = Move(a, 10.0f, 0.5f);
    child->OnComplete(Note("child complete"));
    auto sequence = Sequence::Create();
    sequence->Append(child).SetLoops(2, LoopType::Yoyo);
    sequence->OnComplete(Note("sequence complete"));
    // At 0.5 the return loop has just begun, so the value is still 10; from there it runs down and
    // ends at the start value.
    const std::vector<float> expected = {5.0f, 10.0f, 5.0f, 0.0f};
    for (float value : expected) {
        Frame(0.25f);
        EXPECT_FLOAT_EQ(a, value);
    }
    // The child's completion appears once, from the forward loop, while the sequence still reports
    // its own end after the return.
    EXPECT_EQ(log, (std::vector<std::string>{"child complete", "sequence complete"}));
}

TEST_F(SequenceTest, KillWithAndWithoutCompletion) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        a = b = 0.0f;
        log.clear();
        // Made anew for each pass, because a killed or finished tween cannot be added to a
        // sequence.
        auto first = Move(a, 10.0f, 0.5f);
        auto second = Move(b, 10.0f, 0.5f);
        first->OnComplete(Note("first complete"));
        second->OnComplete(Note("second complete"));
        auto sequence = Sequence::Create();
        sequence->Append(first).AppendCallback(Note("callback")).Append(second);
        sequence->OnComplete(Note("sequence complete"));
        Frame(0.25f);
        // A child inside a sequence is controlled through the sequence.
        first->Kill(true);
        EXPECT_FLOAT_EQ(a, 5.0f);
        // With completion the timeline is played from 0.25 to its end in one go, so the callbacks
        // of the pieces not yet reached run in order.
        sequence->Kill(complete);
        if (complete) {
            EXPECT_FLOAT_EQ(a, 10.0f);
            EXPECT_FLOAT_EQ(b, 10.0f);
            EXPECT_EQ(log, (std::vector<std::string>{"first complete", "callback", "second complete",
                                                     "sequence complete"}));
        } else {
            EXPECT_FLOAT_EQ(a, 5.0f);
            EXPECT_FLOAT_EQ(b, 0.0f);
            EXPECT_TRUE(log.empty());
            EXPECT_FALSE(first->IsActive());
            // The second child had not begun, yet it is ended along with the rest.
            EXPECT_FALSE(second->IsActive());
        }
        // Lets the manager take a step after the kill, before its count is checked.
        Frame(0.25f);
        EXPECT_EQ(TweenManager::Count(), 0u);
    }
}

TEST_F(SequenceTest, DestroyedChildTargetKillsTheSequenceWithoutCallbacks) {
    // Destroyed both while its child runs and before the sequence reaches it.
    for (bool reached : {true, false}) {
        SCOPED_TRACE(reached);
        log.clear();
        auto rect = GameObject::Create("popup")->AddComponent<RectTransform>();
        auto slide = Tween::AnchorPosY(rect, 100.0f, 0.5f);
        slide->OnComplete(Note("slide complete"));
        auto sequence = Sequence::Create();
        // Puts the slide at 0.5 to 1.0, so the target is destroyed at 0.25, before the slide has
        // begun.
        if (!reached) sequence->Append(Move(a, 10.0f, 0.5f));
        sequence->Append(slide).AppendCallback(Note("callback"));
        sequence->OnUpdate(Note("update")).OnComplete(Note("complete"));
        Frame(0.25f);
        // Drops the update logged by the first frame, leaving only what happens after the
        // destruction.
        log.clear();
        Object::DestroyImmediate(&rect->GetGameObject());
        Frame(0.25f);
        // Long enough to have reached the end of either timeline, had the sequence lived.
        Frame(1.0f);
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(sequence->IsActive());
        EXPECT_EQ(TweenManager::Count(), 0u);
    }
}

TEST_F(SequenceTest, CallbacksOnlyAndEmptySequencesEndOnTheirFirstStep) {
    auto callbacks = Sequence::Create();
    callbacks->AppendCallback(Note("one")).AppendCallback(Note("two")).OnComplete(Note("complete"));
    auto empty = Sequence::Create();
    empty->OnComplete(Note("empty complete"));
    // Both sequences have a duration of 0, so any positive step plays and completes them.
    Frame(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"one", "two", "complete", "empty complete"}));
}

TEST_F(SequenceTest, BadCompositionIsRejectedAndChangesNothing) {
    auto started = Move(a, 1.0f, 1.0f);
    auto delayed = Move(c, 1.0f, 1.0f);
    delayed->SetDelay(5.0f);
    // Starts the first tween and leaves the delayed one 0.25 into its 5 seconds: not begun, but
    // with elapsed time.
    Frame(0.25f);
    auto running = Sequence::Create();
    running->Append(Move(b, 1.0f, 1.0f));
    // The tween b belongs to `running`, so this step starts that sequence, which is what the last
    // checks below need.
    Frame(0.25f);
    auto nestedInto = Sequence::Create();
    auto nested = Move(c, 1.0f, 1.0f);
    nestedInto->Append(nested);
    auto killed = Move(c, 1.0f, 1.0f);
    killed->Kill();

    auto sequence = Sequence::Create();
    // Makes `nestedInto` contain `holder`, so appending it to `holder` would be a cycle.
    auto holder = Sequence::Create();
    nestedInto->Append(holder);

    struct Case {
        std::string name;
        std::function<void(Sequence&)> act;
        std::string typeName;
    };
    const std::vector<Case> cases = {
        {"null", [](Sequence& s) { s.Append(nullptr); }, "System.ArgumentNullException"},
        {"null callback", [](Sequence& s) { s.AppendCallback({}); }, "System.ArgumentNullException"},
        {"itself", [&](Sequence& s) { s.Join(sequence); }, "System.ArgumentException"},
        {"its own parent", [&](Sequence& s) { s.Append(nestedInto); }, "System.ArgumentException"},
        {"a started tween", [&](Sequence& s) { s.Append(started); }, "System.InvalidOperationException"},
        {"a tween waiting out its delay", [&](Sequence& s) { s.Append(delayed); },
         "System.InvalidOperationException"},
        {"a killed tween", [&](Sequence& s) { s.Append(killed); }, "System.InvalidOperationException"},
        {"a tween in another sequence", [&](Sequence& s) { s.Append(nested); },
         "System.InvalidOperationException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cycle can only be provoked from `holder`; the other cases share one sequence, which
        // must stay empty throughout.
        Sequence& target = c.name == "its own parent" ? *holder : *sequence;
        try {
            c.act(target);
            ADD_FAILURE() << "nothing thrown";
        } catch (const System::Exception& error) {
            // Compares the exact type name, so a related exception type does not pass.
            EXPECT_EQ(error.TypeName(), c.typeName);
        }
    }
    // No rejected call left an item behind.
    EXPECT_EQ(sequence->Duration(), 0.0f);
    EXPECT_THROW(running->Append(Move(a, 1.0f, 1.0f)), System::InvalidOperationException);
    EXPECT_THROW(running->AppendInterval(1.0f), System::InvalidOperationException);
    EXPECT_THROW(running->AppendCallback(Note("late")), System::InvalidOperationException);
    EXPECT_FLOAT_EQ(running->Duration(), 1.0f);
}

}  // namespace
}  // namespace Engine
