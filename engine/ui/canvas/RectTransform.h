// A transform for UI: placed in its parent's rect by anchors (fractions of the parent's size), a pivot,
// an anchored position and a size delta. A size change reaches the object's behaviours in the layout
// phase (Behaviour::OnRectSizeChanged).
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "engine/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace Engine {

// Rects are never cached: every read walks the parent chain, so a size read right after changing an
// anchor, a parent or the screen is already current. World space is screen pixels, origin bottom-left,
// y up; a root canvas covers the screen and its units are `Canvas::ScaleFactor()` pixels wide.
// The plain transform's local position is not used by a rect: the anchored position places it.
class RectTransform : public Transform {
public:
    RT_CLASS(RectTransform);
    RectTransform();

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 value) { Assign(_anchorMin, value); }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 value) { Assign(_anchorMax, value); }
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 value) { Assign(_pivot, value); }
    // The pivot's offset from the point between the anchors that the pivot picks.
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 value) { Assign(_anchoredPosition, value); }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 value) { Assign(_sizeDelta, value); }

    // The lower-left and upper-right corners' offsets from their anchors. Setting one moves that corner
    // only: the size delta and anchored position change so that the other corner stays.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 value);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 value);

    // In local space around the pivot: the size is the parent's size between the anchors plus the size
    // delta; a root canvas's rect is the screen in canvas units. Under a parent without a rect, the size
    // delta alone.
    Engine::Rect Rect() const;

    // The pivot in screen pixels.
    Vector3 Position() const;
    // Moves the pivot to a point in screen pixels by changing the anchored position. A root canvas stays
    // where the screen puts it; an axis whose parent scale is zero or not finite is left as it was.
    void SetPosition(Vector3 position);
    // Screen pixels per local unit: the root canvas's scale factor times every local scale below it.
    // A root canvas's own local scale is not used (the canvas decides its scale).
    Vector3 LossyScale() const;
    // Corners of the rect in screen pixels: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetWorldCorners() const;

private:
    friend class World;
    // Every write of a placement field goes through here, so the layout phase learns of real changes.
    static void Assign(Vector2& field, Vector2 value) {
        if (std::bit_cast<std::uint64_t>(field) == std::bit_cast<std::uint64_t>(value)) return;
        field = value;
        LayoutRebuilder::NoteInputChange();
    }
    void OnAttached() override;
    // True once per change of the rect's size since the last call. Every rect of one sweep passes the
    // same new `sweep` number, so each parent's size is worked out once per sweep rather than once per
    // rect below it; nothing may move a rect between the calls of one sweep.
    bool TakeSizeChange(std::uint64_t sweep);
    static std::uint64_t NextSweep() { return ++_lastSweep; }
    // The size of Rect(); from the parent's size as given by `parentSize(parent)`.
    template <class ParentSize>
    Vector2 SizeWith(const ParentSize& parentSize) const;
    Vector2 CurrentSize() const;
    Vector2 SweepSize(std::uint64_t sweep) const;
    // The pivot's place in the parent's local space, and the parent's rect (zero size under a parent
    // without a rect).
    Vector2 LocalPivot(const Engine::Rect& parentRect) const;
    bool IsRootCanvas() const;

    // Where a transform's local origin lies on screen and how many pixels one of its local units covers.
    struct Placement {
        Vector2 origin;
        Vector3 scale{1.0f, 1.0f, 1.0f};
    };
    // One walk up the chain gives both, so deep trees stay linear.
    static Placement PlacementOf(const Transform* transform);
    Placement OwnPlacement() const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.0f, 100.0f};
    Vector2 _lastSize{-1.0f, -1.0f};
    bool _registered = false;
    mutable std::uint64_t _sweep = 0;
    mutable Vector2 _sweepSize;
    static inline std::uint64_t _lastSweep = 0;
};

}  // namespace Engine
