/*
 * Drives a tween from a point in time to a value on its target. Advance, Kill and a parent
 * sequence all go through Goto, which works out the loop and the time within it; RenderLoop turns
 * that into progress, and the virtual Render applies it. A tween stays in Playing until it
 * completes or is killed, with Finishing marking a forced jump to the end. Callbacks can kill the
 * tween at any point, so Goto checks its state again after each step that may run one.
 */
#include "engine/ui/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/tween/TweenManager.h"
#include "runtime/Exception.h"

namespace Engine {

namespace {

// NaN gives 0 as well. A duration of 0 is therefore legal, and RenderLoop and Goto avoid dividing
// by it.
double NonNegative(float seconds) { return seconds > 0.0f ? static_cast<double>(seconds) : 0.0; }

// Exact at both ends, also for overshooting eases.
float Mix(float start, float end, double eased) {
    if (eased == 0.0) return start;
    if (eased == 1.0) return end;
    // An eased value past 1 goes beyond the end: from 0 to 10, 1.1 gives 11.
    return static_cast<float>((1.0 - eased) * start + eased * end);
}

enum class Property { AnchorX, AnchorY, Anchor, SizeX, SizeY, Size, Scale, Float };

// One class covers every property by keeping start and end in a Vector3 and using only the
// components its Property needs. Begin reads the start value when the tween first plays, and
// Render writes the blend back.
class PropertyTween final : public Tween {
public:
    PropertyTween(Property property, Ref<Object> target, Vector3 end, double duration)
        : Tween(duration, Ease::OutQuad), _property(property), _target(std::move(target)), _end(end) {}

    // The getter and setter are filled in by MakeFloat and used only for Property::Float.
    std::function<float()> getter;
    std::function<void(float)> setter;
    // False for a float tween tied to no object, which then never counts as having lost its
    // target.
    bool hasTarget = true;

protected:
    bool TargetAlive() const override { return !hasTarget || _target.Get() != nullptr; }

    void Begin() override {
        // Goto checks the state right after Begin, so dying here also prevents the first render.
        if (!TargetAlive()) return DieSilently();
        switch (_property) {
            case Property::AnchorX:
            case Property::AnchorY:
            case Property::Anchor: {
                Vector2 value = Rect().AnchoredPosition();
                _start = {value.x, value.y, 0.0f};
                break;
            }
            case Property::SizeX:
            case Property::SizeY:
            case Property::Size: {
                Vector2 value = Rect().SizeDelta();
                _start = {value.x, value.y, 0.0f};
                break;
            }
            case Property::Scale:
                _start = Transformed().LocalScale();
                break;
            case Property::Float:
                World::SafeCall([this] { _start.x = getter(); });
                break;
        }
    }

    void Render(double progress, double, bool, bool) override {
        if (!TargetAlive()) return DieSilently();
        const double eased = Eased(progress);
        const Vector3 value{Mix(_start.x, _end.x, eased), Mix(_start.y, _end.y, eased),
                            Mix(_start.z, _end.z, eased)};
        switch (_property) {
            case Property::AnchorX:
                // The other axis is read afresh on each write, so an X tween and a Y tween can run
                // on the same rect without undoing each other.
                Rect().SetAnchoredPosition({value.x, Rect().AnchoredPosition().y});
                break;
            case Property::AnchorY:
                Rect().SetAnchoredPosition({Rect().AnchoredPosition().x, value.y});
                break;
            case Property::Anchor:
                Rect().SetAnchoredPosition({value.x, value.y});
                break;
            case Property::SizeX:
                Rect().SetSizeDelta({value.x, Rect().SizeDelta().y});
                break;
            case Property::SizeY:
                Rect().SetSizeDelta({Rect().SizeDelta().x, value.y});
                break;
            case Property::Size:
                Rect().SetSizeDelta({value.x, value.y});
                break;
            case Property::Scale:
                Transformed().SetLocalScale(value);
                break;
            case Property::Float:
                World::SafeCall([this, &value] { setter(value.x); });
                break;
        }
    }

private:
    // These casts are unchecked. They hold because the factories pair the anchor and size
    // properties with a RectTransform and Scale with a Transform, and because callers test
    // TargetAlive first.
    RectTransform& Rect() const { return static_cast<RectTransform&>(*_target); }
    Transform& Transformed() const { return static_cast<Transform&>(*_target); }

    Property _property;
    Ref<Object> _target;
    Vector3 _start;
    Vector3 _end;
};

// Checks the target here, where the caller can still see the exception, then registers the tween
// so that it plays without further calls.
template <class T>
std::shared_ptr<Tween> Make(Property property, const Ref<T>& target, Vector3 end, float duration) {
    if (!target) throw System::ArgumentNullException("target");
    auto tween = std::make_shared<PropertyTween>(property, Ref<Object>(target), end, NonNegative(duration));
    TweenManager::Add(tween);
    return tween;
}

std::shared_ptr<Tween> MakeFloat(Ref<Object> target, bool hasTarget, std::function<float()> getter,
                                 std::function<void(float)> setter, float end, float duration) {
    // A null target is an error only when the tween is meant to be tied to one; the plain Float
    // overload passes null on purpose.
    if (hasTarget && !target) throw System::ArgumentNullException("target");
    if (!getter) throw System::ArgumentNullException("getter");
    if (!setter) throw System::ArgumentNullException("setter");
    auto tween = std::make_shared<PropertyTween>(Property::Float, std::move(target), Vector3{end, 0.0f, 0.0f},
                                                 NonNegative(duration));
    // Everything is filled in before the tween is registered, so the manager never holds one
    // without its getter and setter.
    tween->hasTarget = hasTarget;
    tween->getter = std::move(getter);
    tween->setter = std::move(setter);
    TweenManager::Add(tween);
    return tween;
}

}  // namespace

Tween::Tween(double duration, Ease defaultEase) : _duration(duration), _ease(defaultEase) {}

std::shared_ptr<Tween> Tween::AnchorPosX(const Ref<RectTransform>& target, float endValue, float duration) {
    return Make(Property::AnchorX, target, {endValue, 0.0f, 0.0f}, duration);
}
std::shared_ptr<Tween> Tween::AnchorPosY(const Ref<RectTransform>& target, float endValue, float duration) {
    return Make(Property::AnchorY, target, {0.0f, endValue, 0.0f}, duration);
}
std::shared_ptr<Tween> Tween::AnchorPos(const Ref<RectTransform>& target, Vector2 endValue, float duration) {
    return Make(Property::Anchor, target, {endValue.x, endValue.y, 0.0f}, duration);
}
std::shared_ptr<Tween> Tween::SizeDeltaX(const Ref<RectTransform>& target, float endValue, float duration) {
    return Make(Property::SizeX, target, {endValue, 0.0f, 0.0f}, duration);
}
std::shared_ptr<Tween> Tween::SizeDeltaY(const Ref<RectTransform>& target, float endValue, float duration) {
    return Make(Property::SizeY, target, {0.0f, endValue, 0.0f}, duration);
}
std::shared_ptr<Tween> Tween::SizeDelta(const Ref<RectTransform>& target, Vector2 endValue, float duration) {
    return Make(Property::Size, target, {endValue.x, endValue.y, 0.0f}, duration);
}
std::shared_ptr<Tween> Tween::Scale(const Ref<Transform>& target, Vector3 endValue, float duration) {
    return Make(Property::Scale, target, endValue, duration);
}
std::shared_ptr<Tween> Tween::Scale(const Ref<Transform>& target, float endValue, float duration) {
    return Make(Property::Scale, target, {endValue, endValue, endValue}, duration);
}
std::shared_ptr<Tween> Tween::Float(std::function<float()> getter, std::function<void(float)> setter,
                                    float endValue, float duration) {
    return MakeFloat(nullptr, false, std::move(getter), std::move(setter), endValue, duration);
}
std::shared_ptr<Tween> Tween::Float(const Ref<Object>& target, std::function<float()> getter,
                                    std::function<void(float)> setter, float endValue, float duration) {
    return MakeFloat(target, true, std::move(getter), std::move(setter), endValue, duration);
}

std::shared_ptr<Tween> Tween::Fade(const Ref<Graphic>& target, float endAlpha, float duration) {
    if (!target) throw System::ArgumentNullException("target");
    // The lambdas hold a plain pointer. The same target is passed to MakeFloat, so Begin and
    // Render test that it is alive before calling either of them.
    Graphic* graphic = target.Get();
    return MakeFloat(
        target, true, [graphic] { return graphic->Color().a; },
        [graphic](float alpha) {
            // Starts from the current colour, so changes made to red, green or blue during the
            // fade are kept.
            Engine::Color color = graphic->Color();
            color.a = alpha;
            graphic->SetColor(color);
        },
        endAlpha, duration);
}

std::shared_ptr<Tween> Tween::Fade(const Ref<CanvasGroup>& target, float endAlpha, float duration) {
    if (!target) throw System::ArgumentNullException("target");
    CanvasGroup* group = target.Get();
    return MakeFloat(
        target, true, [group] { return group->Alpha(); }, [group](float alpha) { group->SetAlpha(alpha); },
        endAlpha, duration);
}

Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    // Eased prefers a curve whenever there is one, so it has to go for the new ease to count.
    _curve.reset();
    return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
    _curve = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    _delay = NonNegative(seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count becomes -1 for endless and 0 becomes 1, so -5 is stored as -1.
    _loops = loops < 0 ? -1 : std::max(loops, 1);
    _loopType = type;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    _unscaled = unscaled;
    return *this;
}

Tween& Tween::OnUpdate(System::Action<> callback) {
    // One callback is kept, so a second call replaces the first.
    _onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(System::Action<> callback) {
    _onComplete = std::move(callback);
    return *this;
}

double Tween::Eased(double progress) const {
    // The curve's result is used as it is, without the fixed ends that EaseValue guarantees.
    if (_curve) return _curve->Evaluate(static_cast<float>(progress));
    return EaseValue(_ease, static_cast<float>(progress));
}

double Tween::Span() const {
    // An endless tween of no duration is left out, as Goto ends it at once.
    if (_loops < 0 && _duration > 0.0) return std::numeric_limits<double>::infinity();
    // The delay counts once, not per loop: a delay of 0.25 and two loops of 0.25 span 0.75.
    return _delay + _duration * std::max(_loops, 1);
}

void Tween::Kill(bool complete) {
    // A tween in a sequence is left to its parent. Requiring Playing also makes a second Kill, for
    // example from a callback raised while finishing, do nothing.
    if (_state != State::Playing || _parent != nullptr) return;
    if (!complete || !TargetAlive()) return DieSilently();
    _state = State::Finishing;
    // An endless tween has no end to jump to, so it keeps its time and Goto finishes the loop it
    // is in.
    Goto(std::isfinite(Span()) ? Span() : _elapsed, false);
}

void Tween::DieSilently() {
    if (_state == State::Killed || _state == State::Complete) return;
    // Set before OnKilled, which for a sequence passes the kill on to its children.
    _state = State::Killed;
    OnKilled();
}

// Resets the clock but writes nothing to the target. It leaves _begun set, so Begin does not run
// again and the start value first captured is kept.
void Tween::Rewind() {
    if (_state == State::Killed) return;
    _state = State::Playing;
    _elapsed = 0.0;
    _loop = 0;
    OnRewind();
}

void Tween::Advance(float deltaSeconds) {
    if (_state != State::Playing) return;
    if (!TargetAlive()) return DieSilently();
    // Also stands a scaled tween still at time scale 0.
    if (!(deltaSeconds > 0.0f)) return;
    Goto(_elapsed + deltaSeconds, false);
}

void Tween::Raise(const System::Action<>& callback, bool silent) {
    if (!silent && callback) World::SafeCall([&callback] { callback(); });
}

void Tween::RenderLoop(std::int64_t loop, double loopTime, bool silent) {
    const bool backwards = _loopType == LoopType::Yoyo && loop % 2 == 1;
    // A return loop runs the time down: with a duration of 0.5, 0.1 into the loop is time 0.4 and
    // progress 0.8.
    const double time = std::clamp(backwards ? _duration - loopTime : loopTime, 0.0, _duration);
    // Without a duration there is no fraction to take, so a forward loop shows its end and a
    // return loop its start.
    double progress = backwards ? 0.0 : 1.0;
    if (_duration > 0.0) progress = time >= _duration ? 1.0 : time / _duration;
    Render(progress, time, backwards, silent);
}

// Moves the tween to `time`, counted from its start with the delay included. Silent calls come
// from a sequence placing its children: they raise no callbacks, do not complete the tween, and
// also work on one that is already complete.
void Tween::Goto(double time, bool silent) {
    auto stopped = [this, silent] { return _state == State::Killed || (!silent && !IsActive()); };
    if (stopped()) return;
    const bool finishing = _state == State::Finishing;
    _elapsed = time;
    if (time < _delay && !finishing) {
        // Seeking back into the delay shows the start.
        if (silent && _begun) {
            _loop = 0;
            RenderLoop(0, 0.0, true);
        }
        return;
    }
    // Begin waits for the delay to pass, so the start is the value the target has at that moment.
    if (!_begun) {
        _begun = true;
        Begin();
        if (stopped()) return;
    }
    // Worked out after Begin, since a sequence's Begin may change _duration. Finishing inside the
    // delay would give a negative time, hence the lower bound of 0.
    const double played = std::max(0.0, time - _delay);
    bool done = false;
    std::int64_t loop = 0;
    double loopTime = _duration;
    const std::int64_t lastLoop = std::max(_loops, 1) - 1;
    if (finishing) {
        // The loop time stays at _duration, so finishing shows the end of the chosen loop.
        done = true;
        loop = _loops < 0 ? _loop : lastLoop;
    } else if (!(_duration > 0.0)) {
        done = true;
        loop = _loops < 0 ? 0 : lastLoop;
    } else if (played >= Span() - _delay) {
        done = true;
        loop = lastLoop;
    } else {
        // With a duration of 0.5, 0.75 played is loop 1 at 0.25. The cap keeps the conversion to
        // an integer within range, as a larger double would be undefined behaviour.
        const double loops = std::floor(played / _duration);
        loop = loops >= 1e15 ? static_cast<std::int64_t>(1e15) : static_cast<std::int64_t>(loops);
        // Loop 0 subtracts nothing: an infinite duration would otherwise give NaN.
        loopTime = loop == 0 ? played : played - static_cast<double>(loop) * _duration;
    }
    if (loop > _loop) {
        // The loop that was playing ends first, so a sequence's children finish and its callbacks run;
        // loops skipped whole in one step are not shown.
        RenderLoop(_loop, _duration, silent);
        if (stopped()) return;
        _loop = loop;
        OnLoopStart(loop, _loopType == LoopType::Yoyo && loop % 2 == 1);
        if (stopped()) return;
    } else if (loop < _loop) {
        // Time went back, as in a parent's return loop. Only the index changes, and the render
        // below places the value.
        _loop = loop;
    }
    RenderLoop(loop, loopTime, silent);
    if (stopped() || silent) return;
    // Runs on the last step too, before OnComplete. If it kills the tween, OnComplete is not
    // raised.
    Raise(_onUpdate, false);
    if (!done || stopped()) return;
    // Set before the callback, so a Kill from inside OnComplete finds the tween already ended and
    // does nothing.
    _state = State::Complete;
    Raise(_onComplete, false);
}

}  // namespace Engine
