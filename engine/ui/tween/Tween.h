// An animation of one value over time (a rect's anchored position or size, a scale, a float through a
// setter), or the base of a Sequence. Made by the factories below, stepped by the TweenManager once per
// frame; a tween on an engine object holds it through Ref and dies silently with it.
//
//     Tween::AnchorPosY(panel, 0.0f, 0.3f)->SetEase(Ease::OutBack).OnComplete(onShown);
//
// A tween made during a frame first advances in the next frame's tween step. Its start value is read
// when it first advances past its delay, so a delayed tween starts from wherever its target then is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/tween/AnimationCurve.h"
#include "engine/ui/tween/Ease.h"
#include "runtime/Action.h"

namespace Engine {

class CanvasGroup;
class Graphic;
class Object;
class RectTransform;
class Sequence;
class Transform;
class TweenManager;

// Restart jumps back to the start at each loop; Yoyo plays every second loop backwards.
enum class LoopType { Restart, Yoyo };

class Tween {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ArgumentNullException for a null target; a negative or NaN duration reads as 0 (the tween ends on
    // its first advance).
    static std::shared_ptr<Tween> AnchorPosX(const Ref<RectTransform>& target, float endValue,
                                             float duration);
    static std::shared_ptr<Tween> AnchorPosY(const Ref<RectTransform>& target, float endValue,
                                             float duration);
    static std::shared_ptr<Tween> AnchorPos(const Ref<RectTransform>& target, Vector2 endValue,
                                            float duration);
    static std::shared_ptr<Tween> SizeDeltaX(const Ref<RectTransform>& target, float endValue,
                                             float duration);
    static std::shared_ptr<Tween> SizeDeltaY(const Ref<RectTransform>& target, float endValue,
                                             float duration);
    static std::shared_ptr<Tween> SizeDelta(const Ref<RectTransform>& target, Vector2 endValue,
                                            float duration);
    static std::shared_ptr<Tween> Scale(const Ref<Transform>& target, Vector3 endValue, float duration);
    static std::shared_ptr<Tween> Scale(const Ref<Transform>& target, float endValue, float duration);
    // A float read through `getter` (once, at the start) and written through `setter`.
    static std::shared_ptr<Tween> Float(std::function<float()> getter, std::function<void(float)> setter,
                                        float endValue, float duration);
    // The same, bound to an engine object's life: the tween dies silently with `target`. Tweens of a
    // component's own float (a graphic's or canvas group's alpha) are written on this.
    static std::shared_ptr<Tween> Float(const Ref<Object>& target, std::function<float()> getter,
                                        std::function<void(float)> setter, float endValue, float duration);

    // The alpha of a graphic's colour, or of a canvas group.
    static std::shared_ptr<Tween> Fade(const Ref<Graphic>& target, float endAlpha, float duration);
    static std::shared_ptr<Tween> Fade(const Ref<CanvasGroup>& target, float endAlpha, float duration);

    // Setters return the tween for chaining; they act on a tween that has not finished.
    Tween& SetEase(Ease ease);
    // The curve maps progress (0 to 1) to eased progress; it may leave [0, 1] (overshoot).
    Tween& SetEase(AnimationCurve curve);
    // Seconds before the first loop (negative or NaN: 0).
    Tween& SetDelay(float seconds);
    // -1 (or any negative count) loops endlessly; 0 reads as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // True: advances by real frame time, also while the time scale is 0.
    Tween& SetUnscaledTime(bool unscaled = true);
    // After every advance, including the last.
    Tween& OnUpdate(System::Action<> callback);
    // Once, after the last advance's OnUpdate.
    Tween& OnComplete(System::Action<> callback);

    // Stops the tween for good. With `complete`, it first jumps to its end (an endless tween to the end of
    // its current loop), with OnUpdate and OnComplete. A finished or killed tween ignores it; so does a
    // tween inside a sequence (kill the sequence), and a tween whose target is gone dies without callbacks.
    void Kill(bool complete = false);

    // Neither finished nor killed.
    bool IsActive() const { return _state == State::Playing || _state == State::Finishing; }
    bool IsComplete() const { return _state == State::Complete; }
    // Seconds of one loop, delay excluded.
    float Duration() const { return static_cast<float>(_duration); }
    float Delay() const { return static_cast<float>(_delay); }
    int Loops() const { return _loops; }
    LoopType GetLoopType() const { return _loopType; }
    bool IsUnscaledTime() const { return _unscaled; }
    // Seconds advanced so far, delay included.
    double Elapsed() const { return _elapsed; }
    // True once appended to a sequence: the sequence drives it from then on.
    bool IsNested() const { return _parent != nullptr; }

protected:
    Tween(double duration, Ease defaultEase);

    // Once, when the tween first moves past its delay: read the start values.
    virtual void Begin() {}
    // Shows the tween at `progress` (0 to 1, not eased) of one loop, `loopTime` seconds into it (both
    // already mirrored while a yoyo loop plays back); `silent` suppresses callbacks (a sequence seeking
    // its children).
    virtual void Render(double progress, double loopTime, bool backwards, bool silent) = 0;
    // At the start of loop `loop` after the first.
    virtual void OnLoopStart(std::int64_t /*loop*/, bool /*backwards*/) {}
    // False once an engine object the tween writes to is gone.
    virtual bool TargetAlive() const { return true; }
    // Once, when the tween is killed (a sequence kills its children with it).
    virtual void OnKilled() {}
    // Back to before the first loop, start values kept (a sequence restarting its loop).
    virtual void OnRewind() {}
    // The tween's ease (or curve) at `progress`.
    double Eased(double progress) const;
    void SetDuration(double duration) { _duration = duration; }
    bool HasBegun() const { return _begun; }
    // Ends the tween without callbacks (a gone target, Kill, the manager's Clear).
    void DieSilently();
    // Plays again from before the first loop, start values kept.
    void Rewind();
    // Moves to `time` seconds since the start (delay included) and shows it. Silent moves (a sequence
    // seeking its children) raise nothing and finish nothing, and also reach a completed tween.
    void Goto(double time, bool silent);
    // Shows loop `loop` `loopTime` seconds in, played backwards when it is a yoyo's return loop.
    void RenderLoop(std::int64_t loop, double loopTime, bool silent);
    // True for the plain linear ease (a sequence then maps its time straight to its children).
    bool IsLinear() const { return !_curve && _ease == Ease::Linear; }
    // Total seconds including delay and every loop; infinite for endless loops.
    double Span() const;

private:
    friend class Sequence;
    friend class TweenManager;
    enum class State { Playing, Finishing, Complete, Killed };

    void Advance(float deltaSeconds);
    void Raise(const System::Action<>& callback, bool silent);

    double _duration = 0.0;
    double _delay = 0.0;
    double _elapsed = 0.0;
    int _loops = 1;
    std::int64_t _loop = 0;
    LoopType _loopType = LoopType::Restart;
    Ease _ease;
    std::optional<AnimationCurve> _curve;
    bool _unscaled = false;
    bool _begun = false;
    State _state = State::Playing;
    std::int64_t _bornFrame = 0;
    Sequence* _parent = nullptr;
    System::Action<> _onUpdate;
    System::Action<> _onComplete;
};

}  // namespace Engine
