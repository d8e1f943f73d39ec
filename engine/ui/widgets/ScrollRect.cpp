/*
 * Moves a content rect inside a view by drag, wheel, inertia and an elastic return. Measure
 * expresses both in the view's local units, with a factor to the units of the content's anchored
 * position, and CalculateOffset tells how far the content must move to cover the view again. The
 * pointer handlers move the content at once. LateUpdate then pulls it back or lets it coast,
 * learns the speed of a running drag, and raises the change event by comparing with the values it
 * stored last time.
 */
#include "engine/ui/widgets/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(ScrollRect, "Engine.ScrollRect", "Engine") { type.Base<Behaviour>(); }

namespace {

// Axis 0 is x and 1 is y, so one loop body serves both directions.
float& Along(Vector2& vector, int axis) { return axis == 0 ? vector.x : vector.y; }
float Along(const Vector2& vector, int axis) { return axis == 0 ? vector.x : vector.y; }

// How far a drag past an end shows: the further it is pulled, the less the content follows.
float RubberDelta(float overStretching, float viewSize) {
    // Written as a negated test so that a NaN size also ends here, as a zero size does, before the
    // division.
    if (!(viewSize > 0.0f)) return 0.0f;
    // The result grows ever more slowly and tends towards the view's size: in a view of 100, a
    // pull of 100 gives (1 - 1 / 1.55) * 100, about 35.
    const float magnitude = (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretching < 0.0f ? -magnitude : magnitude;
}

// A critically damped spring towards `target`, stable for any step: the elastic return.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // An elasticity of 0 is allowed, and the lower bound keeps it from dividing by zero below.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

bool Finite(Vector2 value) { return std::isfinite(value.x) && std::isfinite(value.y); }

}  // namespace

void ScrollRect::SetElasticity(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f)
        throw System::ArgumentOutOfRangeException("elasticity",
                                                  "The elasticity must be finite and not negative.");
    _elasticity = seconds;
}

void ScrollRect::SetDecelerationRate(float rate) {
    // The negated range test also rejects NaN, which fails both comparisons.
    if (!(rate >= 0.0f && rate <= 1.0f))
        throw System::ArgumentOutOfRangeException("decelerationRate",
                                                  "The deceleration rate must lie in [0, 1].");
    _decelerationRate = rate;
}

void ScrollRect::SetScrollSensitivity(float sensitivity) {
    // Negative values pass and turn the wheel's direction round.
    if (!std::isfinite(sensitivity))
        throw System::ArgumentOutOfRangeException("scrollSensitivity",
                                                  "The scroll sensitivity must be finite.");
    _scrollSensitivity = sensitivity;
}

RectTransform* ScrollRect::ViewRect() const {
    // Without a viewport the object's own rect is the view. The result is null when its transform
    // is no RectTransform, so callers check it.
    if (RectTransform* viewport = _viewport.Get()) return viewport;
    return dynamic_cast<RectTransform*>(&GetTransform());
}

bool ScrollRect::IsScrollable() const { return IsActiveAndEnabled() && _content && ViewRect() != nullptr; }

ScrollRect::Frame ScrollRect::Measure() const {
    Frame frame;
    const RectTransform* view = ViewRect();
    if (view == nullptr) return frame;
    const Rect viewRect = view->Rect();
    frame.view = {{viewRect.XMin(), viewRect.YMin()}, {viewRect.XMax(), viewRect.YMax()}};
    const RectTransform* content = _content.Get();
    if (content == nullptr) {
        // Without content the view stands in for it, so nothing counts as hidden or out of place.
        frame.content = frame.view;
        return frame;
    }
    // Content corners from screen pixels into the view's local space (around its pivot).
    const Vector3 viewPivot = view->Position();
    const Vector3 viewScale = view->LossyScale();
    const auto toView = [&](const Vector3& world) {
        const float x = viewScale.x != 0.0f ? (world.x - viewPivot.x) / viewScale.x : 0.0f;
        const float y = viewScale.y != 0.0f ? (world.y - viewPivot.y) / viewScale.y : 0.0f;
        return Vector2{x, y};
    };
    const auto corners = content->GetWorldCorners();
    // Corners 0 and 2 lie diagonally opposite. Sorting them by min and max below keeps the bounds
    // in order under a negative scale too.
    const Vector2 a = toView(corners[0]);
    const Vector2 b = toView(corners[2]);
    Bounds bounds{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    // Content smaller than the view counts as view-sized, grown around its pivot, so it rests where its
    // pivot says (a short list hangs from the top when pivoted there).
    const Vector2 viewSize = frame.view.Size();
    const Vector2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // With a view from 0 to 100 and content from 60 to 100 pivoted at 1, the excess is 60 and
        // all of it goes below: the bounds become 0 to 100 and no correction is due.
        const float excess = Along(viewSize, axis) - Along(bounds.Size(), axis);
        if (excess > 0.0f) {
            const float pivotAt = Along(pivot, axis);
            Along(bounds.min, axis) -= excess * pivotAt;
            Along(bounds.max, axis) += excess * (1.0f - pivotAt);
        }
    }
    frame.content = bounds;
    // Units of the content's parent per view unit (1 when the content sits directly in the view).
    const Vector3 contentScale = content->LossyScale();
    const Vector3 contentLocal = content->LocalScale();
    const auto ratio = [](float viewAxis, float contentAxis, float localAxis) {
        // Dividing the content's total scale by its own leaves its parent's scale. With a view
        // scale of 2 and a parent scale of 1, one view unit is 2 parent units. A zero scale falls
        // back to a ratio of 1.
        const float parentAxis = localAxis != 0.0f ? contentAxis / localAxis : 0.0f;
        const float value = parentAxis != 0.0f ? viewAxis / parentAxis : 1.0f;
        return std::isfinite(value) ? value : 1.0f;
    };
    frame.viewToContent = {ratio(viewScale.x, contentScale.x, contentLocal.x),
                           ratio(viewScale.y, contentScale.y, contentLocal.y)};
    return frame;
}

// The delta is a move not yet applied, in view units; the result is the further move that brings
// the content back to the edge. With a view of 0 to 100, content of 0 to 300 and a delta of 20,
// the left edge would stand at 20 and the offset is -20. An axis that does not scroll yields 0,
// and differences up to 0.001 are ignored as rounding.
Vector2 ScrollRect::CalculateOffset(const Frame& frame, Vector2 delta) const {
    Vector2 offset;
    if (_movementType == MovementType::Unrestricted) return offset;
    Vector2 min = frame.content.min;
    Vector2 max = frame.content.max;
    if (_horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float maxOffset = frame.view.max.x - max.x;
        const float minOffset = frame.view.min.x - min.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (_vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float maxOffset = frame.view.max.y - max.y;
        const float minOffset = frame.view.min.y - min.y;
        // The top end wins: content that must move both ways shows its top.
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = _content.Get();
    if (content == nullptr) return;
    const Vector2 current = content->AnchoredPosition();
    // A locked axis keeps its present value, so callers may compute both axes without checking.
    if (!_horizontal) position.x = current.x;
    if (!_vertical) position.y = current.y;
    // A NaN from a degenerate rect must never reach the content.
    if (!Finite(position)) return;
    if (position != current) content->SetAnchoredPosition(position);
}

bool ScrollRect::ScreenToView(Vector2 screenPoint, Vector2& local) const {
    const RectTransform* view = ViewRect();
    if (view == nullptr) return false;
    const Vector3 pivot = view->Position();
    const Vector3 scale = view->LossyScale();
    // A zero scale cannot be undone, so there is no local point to give.
    if (scale.x == 0.0f || scale.y == 0.0f || !std::isfinite(scale.x) || !std::isfinite(scale.y))
        return false;
    local = {(screenPoint.x - pivot.x) / scale.x, (screenPoint.y - pivot.y) / scale.y};
    return Finite(local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // A press stops the coasting content at once, before it is known whether a drag follows.
    _velocity = Vector2{};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsScrollable()) return;
    _pointerStartLocalCursor = Vector2{};
    ScreenToView(eventData.position, _pointerStartLocalCursor);
    // OnDrag works from this start and the pointer's start, not from the last event, so errors do
    // not add up over a long drag.
    _contentStartPosition = _content->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // The velocity is kept: with the drag over, LateUpdate uses it to let the content coast.
    _dragging = false;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.button != PointerButton::Left || !IsScrollable()) return;
    Vector2 localCursor;
    if (!ScreenToView(eventData.position, localCursor)) return;
    const Frame frame = Measure();
    const Vector2 pointerDelta = Vector2::Scale(localCursor - _pointerStartLocalCursor, frame.viewToContent);
    Vector2 position = _contentStartPosition + pointerDelta;
    // The offset is in view units; so is the rubber band, measured against the view's size.
    const Vector2 moved = position - _content->AnchoredPosition();
    const Vector2 movedInView{moved.x / frame.viewToContent.x, moved.y / frame.viewToContent.y};
    const Vector2 offset = CalculateOffset(frame, movedInView);
    // This puts the content exactly at the edge, which is the end of it for clamped movement.
    // Elastic movement gives part of the pull back below: 100 past the edge of a 100 unit view has
    // an offset of -100, and about 35 units of overhang remain.
    position += Vector2::Scale(offset, frame.viewToContent);
    if (_movementType == MovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis) {
            const float over = Along(offset, axis);
            if (over == 0.0f) continue;
            Along(position, axis) -=
                RubberDelta(over, Along(frame.view.Size(), axis)) * Along(frame.viewToContent, axis);
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsScrollable()) return;
    // The first wheel event may come before any LateUpdate, so the layout is brought up to date
    // before measuring.
    EnsureLayoutHasRebuilt();
    Vector2 delta = eventData.scrollDelta;
    // The wheel's up shows what lies above: the content moves down.
    delta.y *= -1.0f;
    // With one scrolling axis, the stronger of the two wheel directions drives it, so a sideways
    // wheel also scrolls a vertical list.
    if (_vertical && !_horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (_horizontal && !_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    // Remembered until the end of the next LateUpdate, where it makes the elastic return slower.
    if (delta.x != 0.0f || delta.y != 0.0f) _scrolling = true;
    const Frame frame = Measure();
    Vector2 position = _content->AnchoredPosition();
    const Vector2 step = delta * _scrollSensitivity;
    position += Vector2::Scale(step, frame.viewToContent);
    // Only clamped movement is corrected here. Elastic content may pass the edge and is brought
    // back by LateUpdate.
    if (_movementType == MovementType::Clamped) {
        position += Vector2::Scale(CalculateOffset(frame, step), frame.viewToContent);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEnable() {
    _hasRebuiltLayout = false;
    // Forgetting the stored values makes the next LateUpdate record afresh without raising an
    // event.
    _hasPrev = false;
}

void ScrollRect::OnDisable() {
    // Were the flag kept, a drag cut short by disabling would still hold back inertia and the
    // elastic return after enabling.
    _dragging = false;
    _scrolling = false;
    _velocity = Vector2{};
}

void ScrollRect::EnsureLayoutHasRebuilt() {
    // Forces one update per enabling. While a layout run is under way it does nothing and leaves
    // the flag unset, so a later call catches up.
    if (_hasRebuiltLayout || LayoutRebuilder::IsRunning()) return;
    // Set before the update, so a call that comes back here during it returns at once.
    _hasRebuiltLayout = true;
    Canvas::ForceUpdateCanvases();
}

void ScrollRect::LateUpdate() {
    RectTransform* content = _content.Get();
    if (content == nullptr || ViewRect() == nullptr) return;
    EnsureLayoutHasRebuilt();
    Frame frame = Measure();
    // Unscaled time keeps the content moving while game time is slowed or paused.
    const float deltaTime = Time::UnscaledDeltaTime();
    Vector2 offset = CalculateOffset(frame, Vector2{});
    // A step of zero skips the movement, which divides by it, but the comparison further down
    // still runs.
    if (deltaTime > 0.0f) {
        const bool moving =
            offset.x != 0.0f || offset.y != 0.0f || _velocity.x != 0.0f || _velocity.y != 0.0f;
        if (!_dragging && moving) {
            Vector2 position = content->AnchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                float& speed = Along(_velocity, axis);
                // The spring acts only on an axis that is out of bounds; the other may go on
                // coasting in the same frame.
                if (_movementType == MovementType::Elastic && Along(offset, axis) != 0.0f) {
                    const float smoothTime = _scrolling ? _elasticity * 3.0f : _elasticity;
                    const float current = Along(position, axis);
                    const float target = current + Along(offset, axis) * Along(frame.viewToContent, axis);
                    Along(position, axis) = SmoothDamp(current, target, speed, smoothTime, deltaTime);
                    // Speeds below one unit per second are cut to zero, or the slow tail would
                    // keep the content moving for long.
                    if (std::fabs(speed) < 1.0f) speed = 0.0f;
                } else if (_inertia) {
                    // The rate is the share of speed left after one second, whatever the frame
                    // rate: at 0.25, half a second turns 1000 into 500.
                    speed *= std::pow(_decelerationRate, deltaTime);
                    if (std::fabs(speed) < 1.0f) speed = 0.0f;
                    Along(position, axis) += speed * deltaTime;
                } else {
                    speed = 0.0f;
                }
            }
            if (_movementType == MovementType::Clamped) {
                // Coasting may have carried the content past an edge, so the new position is
                // corrected before it is applied.
                const Vector2 moved = position - content->AnchoredPosition();
                const Vector2 movedInView{moved.x / frame.viewToContent.x, moved.y / frame.viewToContent.y};
                position += Vector2::Scale(CalculateOffset(frame, movedInView), frame.viewToContent);
            }
            SetContentAnchoredPosition(position);
        }
        if (_dragging && _inertia) {
            // The flick's speed: the drag's recent motion, smoothed over about a tenth of a second.
            const Vector2 newVelocity = (content->AnchoredPosition() - _prevPosition) / deltaTime;
            // A step of 0.02 s takes over a fifth of the new speed; the cap at 1 keeps long frames
            // from shooting past it.
            _velocity = Vector2::Lerp(_velocity, newVelocity, std::min(1.0f, deltaTime * 10.0f));
        }
        // A speed that is not finite would feed into each later blend and never recover, so it is
        // dropped.
        if (!Finite(_velocity)) _velocity = Vector2{};
    }
    // Measured again because the content may have moved above. A changed size of content or view
    // raises the event too, even at the same position.
    frame = Measure();
    const Vector2 position = content->AnchoredPosition();
    const bool changed = !_hasPrev || position != _prevPosition ||
                         frame.content.min != _prevContentBounds.min ||
                         frame.content.max != _prevContentBounds.max ||
                         frame.view.min != _prevViewBounds.min || frame.view.max != _prevViewBounds.max;
    if (changed) {
        const bool first = !_hasPrev;
        _prevPosition = position;
        _prevContentBounds = frame.content;
        _prevViewBounds = frame.view;
        _hasPrev = true;
        // The first frame only records where things are.
        if (!first) RaiseValueChanged(NormalizedPosition());
    }
    _scrolling = false;
}

void ScrollRect::RaiseValueChanged(Vector2 position) {
    // The loop runs over a snapshot, so a listener may add or remove listeners without disturbing
    // it.
    for (const auto& listener : _onValueChanged.GetSnapshot()) {
        World::SafeCall([&listener, position] { listener(position); });
    }
}

float ScrollRect::NormalizedOnAxis(const Frame& frame, int axis) const {
    const float contentSize = Along(frame.content.Size(), axis);
    const float viewSize = Along(frame.view.Size(), axis);
    const float contentMin = Along(frame.content.min, axis);
    const float viewMin = Along(frame.view.min, axis);
    // With nothing to hide, the division below would be by about zero, so the answer is one of the
    // two ends.
    if (contentSize - viewSize <= 0.001f) return viewMin > contentMin ? 1.0f : 0.0f;
    // 0 is the left or bottom end and 1 the right or top: content of 300 starting at -50 in a view
    // of 0 to 100 gives 50 / 200 = 0.25. Content pulled past an end gives values outside that
    // range.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

Vector2 ScrollRect::NormalizedPosition() const {
    const Frame frame = Measure();
    return {NormalizedOnAxis(frame, 0), NormalizedOnAxis(frame, 1)};
}

float ScrollRect::HorizontalNormalizedPosition() const { return NormalizedOnAxis(Measure(), 0); }

float ScrollRect::VerticalNormalizedPosition() const { return NormalizedOnAxis(Measure(), 1); }

void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
    if (!std::isfinite(value)) {
        throw System::ArgumentException("The normalized position must be finite.", "value");
    }
    RectTransform* content = _content.Get();
    if (content == nullptr || ViewRect() == nullptr) return;
    // The content's size may come from this frame's layout (rows just added), so bring it up to date.
    if (!LayoutRebuilder::IsRunning()) Canvas::ForceUpdateCanvases();
    const Frame frame = Measure();
    const float hidden = Along(frame.content.Size(), axis) - Along(frame.view.Size(), axis);
    // The inverse of NormalizedOnAxis: 0.25 with 200 units hidden puts the content's lower edge 50
    // below the view's, and the distance to there is added to the anchored position.
    const float targetMin = Along(frame.view.min, axis) - value * hidden;
    Vector2 position = content->AnchoredPosition();
    const float target = Along(position, axis) +
                         (targetMin - Along(frame.content.min, axis)) * Along(frame.viewToContent, axis);
    if (std::fabs(Along(position, axis) - target) > 0.01f && std::isfinite(target)) {
        Along(position, axis) = target;
        // Set directly and not through SetContentAnchoredPosition, so code can also place the
        // content on an axis that users cannot scroll. The event follows from the next LateUpdate.
        content->SetAnchoredPosition(position);
    }
    // Leftover speed would carry the content away from the position just asked for.
    Along(_velocity, axis) = 0.0f;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    // The axes are set one after the other, each with its own measurement, so a y that is not
    // finite throws after x has been applied.
    SetNormalizedOnAxis(position.x, 0);
    SetNormalizedOnAxis(position.y, 1);
}

void ScrollRect::SetHorizontalNormalizedPosition(float position) { SetNormalizedOnAxis(position, 0); }

void ScrollRect::SetVerticalNormalizedPosition(float position) { SetNormalizedOnAxis(position, 1); }

}  // namespace Engine
