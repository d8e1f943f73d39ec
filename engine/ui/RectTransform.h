// A transform for UI: placed in its parent's rect by anchors (fractions of the parent's size), a pivot,
// an anchored position and a size delta. A size change reaches the object's behaviours in the layout
// phase (Behaviour::OnRectSizeChanged).
#pragma once

#include "engine/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace Engine {

class RectTransform : public Transform {
public:
    RT_CLASS(RectTransform);
    RectTransform();

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 value) { _anchorMin = value; }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 value) { _anchorMax = value; }
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 value) { _pivot = value; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 value) { _anchoredPosition = value; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 value) { _sizeDelta = value; }

    // In local space around the pivot: the size is the parent's size between the anchors plus the size
    // delta; a root canvas's rect is the screen. Under a parent without a rect, the size delta alone.
    Engine::Rect Rect() const;

private:
    friend class World;
    void OnAttached() override;
    // True once per change of the rect's size since the last call.
    bool TakeSizeChange();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.0f, 100.0f};
    Vector2 _lastSize{-1.0f, -1.0f};
    bool _registered = false;
};

}  // namespace Engine
