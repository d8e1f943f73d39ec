// A scroll view: the content rect moves inside the viewport when dragged or scrolled with the wheel, with
// elastic or clamped ends, and keeps gliding after a flick (inertia). Motion runs in LateUpdate on
// unscaled time, so a paused game still scrolls. Positions are the content's anchored position.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/events/EventHandlers.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace Engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    RT_CLASS(ScrollRect);
    ScrollRect() = default;

    // Unrestricted: the content may leave the view; Elastic: it may be pulled past an end and springs
    // back; Clamped: it never leaves.
    enum class MovementType { Unrestricted, Elastic, Clamped };

    // Without content the scroll rect does nothing.
    Ref<RectTransform> Content() const { return _content; }
    void SetContent(const Ref<RectTransform>& content) { _content = content; }
    // The visible area; null uses this object's own rect.
    Ref<RectTransform> Viewport() const { return _viewport; }
    void SetViewport(const Ref<RectTransform>& viewport) { _viewport = viewport; }
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool horizontal) { _horizontal = horizontal; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool vertical) { _vertical = vertical; }
    MovementType GetMovementType() const { return _movementType; }
    void SetMovementType(MovementType type) { _movementType = type; }

    // Every number setter: ArgumentException for a value out of its range; nothing changes then.
    // Seconds the elastic return takes, about; at least 0.
    float Elasticity() const { return _elasticity; }
    void SetElasticity(float seconds);
    bool Inertia() const { return _inertia; }
    void SetInertia(bool inertia) { _inertia = inertia; }
    // The share of velocity left after one second of gliding, 0 to 1.
    float DecelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float rate);
    // Content units moved per unit of wheel motion; finite.
    float ScrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float sensitivity);

    // Content units per second.
    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = Vector2{}; }

    // 0 shows the content's left (bottom) end, 1 its right (top) end; content no larger than the view
    // reads 0 or 1 by which side sticks out. Setting brings the layout up to date first and stops the
    // motion on that axis. ArgumentException for a value that is not finite.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float position);
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);

    // Raised in LateUpdate when the content moved or the content or view changed size, with the
    // normalized position. Each listener is called on its own: one that throws is logged and the rest run.
    System::Chain<System::Action<Vector2>>& OnValueChanged() { return _onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min;
        Vector2 max;
        Vector2 Size() const { return max - min; }
    };
    // The content's and the view's extents in the view's local space, content at least as large as the
    // view (grown around its pivot), and how many content-parent units one view unit is.
    struct Frame {
        Bounds view;
        Bounds content;
        Vector2 viewToContent{1.0f, 1.0f};
    };

    RectTransform* ViewRect() const;
    bool IsScrollable() const;
    Frame Measure() const;
    // How far the content must move so that, shifted by `delta`, it no longer leaves the view.
    Vector2 CalculateOffset(const Frame& frame, Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    bool ScreenToView(Vector2 screenPoint, Vector2& local) const;
    float NormalizedOnAxis(const Frame& frame, int axis) const;
    void SetNormalizedOnAxis(float value, int axis);
    void EnsureLayoutHasRebuilt();
    void RaiseValueChanged(Vector2 position);

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movementType = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    float _scrollSensitivity = 1.0f;
    System::Chain<System::Action<Vector2>> _onValueChanged;

    Vector2 _velocity;
    bool _dragging = false;
    bool _scrolling = false;
    bool _hasRebuiltLayout = false;
    Vector2 _pointerStartLocalCursor;
    Vector2 _contentStartPosition;
    Vector2 _prevPosition;
    Bounds _prevContentBounds;
    Bounds _prevViewBounds;
    bool _hasPrev = false;
};

}  // namespace Engine
