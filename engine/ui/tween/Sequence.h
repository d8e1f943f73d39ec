// A timeline of tweens, pauses and callbacks played as one tween: Append places a piece after everything
// so far, Join runs a tween alongside the last appended one. Children are driven from the sequence's own
// time, so a step that crosses from one child into the next carries its overshoot over exactly.
//
//     auto slide = Sequence::Create();
//     slide->Append(Tween::AnchorPosY(popup, 0.0f, 0.3f)).Join(Tween::Scale(popup, 1.0f, 0.3f));
//     slide->AppendCallback(onShown);
//
// Children's callbacks run in timeline order. A child's target destroyed kills the whole sequence without
// callbacks. A sequence cannot change once it has started; an endless child plays one loop in it. In a
// yoyo sequence the return loops move the children back without raising their callbacks. The default
// ease is linear.
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/tween/Tween.h"

namespace Engine {

class Sequence final : public Tween {
public:
    // An empty sequence, registered with the TweenManager (it first advances in the next tween step).
    static std::shared_ptr<Sequence> Create();

    // ArgumentNullException for null; ArgumentException for the sequence itself or one that contains it;
    // InvalidOperationException for a tween already started, finished or in a sequence, or when this
    // sequence has started.
    Sequence& Append(const std::shared_ptr<Tween>& tween);
    // Starts with the last appended tween (at the start when there is none).
    Sequence& Join(const std::shared_ptr<Tween>& tween);
    // Negative or NaN seconds: 0.
    Sequence& AppendInterval(float seconds);
    // Runs when the timeline reaches this point; ArgumentNullException for an empty callback.
    Sequence& AppendCallback(System::Action<> callback);

    Sequence() : Tween(0.0, Ease::Linear) {}

protected:
    void Begin() override;
    void Render(double progress, double loopTime, bool backwards, bool silent) override;
    void OnLoopStart(std::int64_t loop, bool backwards) override;
    bool TargetAlive() const override;
    void OnKilled() override;
    void OnRewind() override;

private:
    enum class Placement { Append, Join, Interval, Callback };
    struct Item {
        Placement placement;
        std::shared_ptr<Tween> tween;
        System::Action<> callback;
        double length = 0.0;
        double start = 0.0;
        double span = 0.0;
        bool done = false;
    };

    void Add(Placement placement, const std::shared_ptr<Tween>& tween);
    void CheckOpen() const;
    // Places every item on the timeline from the children's current settings.
    void Layout();

    std::vector<Item> _items;
};

}  // namespace Engine
