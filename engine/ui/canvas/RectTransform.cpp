/*
 * Works out where UI rects lie on screen, and how canvases set the scale. Sizes and placements
 * both come from recursion up the parent chain, which ends at the root canvas, whose size is the
 * screen divided by its scale factor, or at a parent without a rect. A size depends on anchors and
 * size deltas alone, while a placement also needs pivots, anchored positions and local scales.
 * Writes that change a stored field notify the layout rebuilder, whose sweeps then use a per-sweep
 * copy of each size instead of repeating the walk.
 */
#include "engine/ui/canvas/RectTransform.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/layout/LayoutComponentInfo.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(RectTransform, "Engine.RectTransform", "Engine") { type.Base<Transform>(); }
RT_DEFINE_TYPE(Canvas, "Engine.Canvas", "Engine") { type.Base<Behaviour>(); }

namespace {

Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

}  // namespace

RectTransform::RectTransform() { _rect = this; }

void RectTransform::OnAttached() {
    World::RegisterRect(*this);
    LayoutRebuilder::NoteInputChange();
}

bool RectTransform::IsRootCanvas() const {
    const Canvas* canvas = GetGameObject().CanvasComponent();
    return canvas != nullptr && canvas->IsRootCanvas();
}

// The caller chooses how the parent is measured, so the fresh and the per-sweep size share one
// formula. For a parent 200 wide, anchors at 0 and 1 and a size delta of -20 give 200 * 1 - 20 =
// 180.
template <class ParentSize>
Vector2 RectTransform::SizeWith(const ParentSize& parentSize) const {
    const Transform* parentTransform = Parent();
    const RectTransform* parent = parentTransform != nullptr ? parentTransform->AsRectTransform() : nullptr;
    const Canvas* canvas = GetGameObject().CanvasComponent();
    // The root canvas is tested before the parent, so its size comes from the screen even when it
    // sits under another rect.
    if (canvas != nullptr && canvas->IsRootCanvas()) return Canvas::ScreenSize() / canvas->ScaleFactor();
    if (parent == nullptr) return _sizeDelta;
    const Vector2 parentExtent = parentSize(*parent);
    return Vector2{parentExtent.x * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x,
                   parentExtent.y * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y};
}

Vector2 RectTransform::CurrentSize() const {
    return SizeWith([](const RectTransform& parent) { return parent.CurrentSize(); });
}

Vector2 RectTransform::SweepSize(std::uint64_t sweep) const {
    // Sweep numbers start at 1 and the stored one at 0, so a rect that was never measured cannot
    // match.
    if (_sweep != sweep) {
        _sweepSize = SizeWith([sweep](const RectTransform& parent) { return parent.SweepSize(sweep); });
        _sweep = sweep;
    }
    return _sweepSize;
}

Engine::Rect RectTransform::Rect() const {
    const Vector2 size = CurrentSize();
    // The pivot is the local origin: a width of 100 with a pivot of 0.5 spans -50 to 50.
    return Engine::Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::OffsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }

Vector2 RectTransform::OffsetMax() const {
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}

// With size 100, pivot 0.5 and position 0 the corners are at -50 and 50. Setting the lower one to
// -30 gives a shift of 20, size 80 and position 10, and the upper one stays at 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 shift = value - OffsetMin();
    Assign(_sizeDelta, _sizeDelta - shift);
    Assign(_anchoredPosition, _anchoredPosition + Vector2::Scale(shift, Vector2::One() - _pivot));
}

void RectTransform::SetOffsetMax(Vector2 value) {
    // The shift must be taken before either field is written, because OffsetMax reads both.
    const Vector2 shift = value - OffsetMax();
    Assign(_sizeDelta, _sizeDelta + shift);
    Assign(_anchoredPosition, _anchoredPosition + Vector2::Scale(shift, _pivot));
}

Vector2 RectTransform::LocalPivot(const Engine::Rect& parentRect) const {
    const Vector2 parentMin{parentRect.x, parentRect.y};
    const Vector2 anchorMin = parentMin + Vector2::Scale(_anchorMin, parentRect.Size());
    const Vector2 anchorMax = parentMin + Vector2::Scale(_anchorMax, parentRect.Size());
    return Lerp(anchorMin, anchorMax, _pivot) + _anchoredPosition;
}

RectTransform::Placement RectTransform::PlacementOf(const Transform* transform) {
    // Past the top of the tree the frame is the screen itself: origin zero, one pixel per unit.
    if (transform == nullptr) return Placement{};
    if (const RectTransform* rect = transform->AsRectTransform()) return rect->OwnPlacement();
    // A plain transform: its local position is in its parent's units.
    const Placement parent = PlacementOf(transform->Parent());
    const Vector3 local = transform->LocalPosition();
    return Placement{
        Vector2{parent.origin.x + parent.scale.x * local.x, parent.origin.y + parent.scale.y * local.y},
        Vector3::Scale(parent.scale, transform->LocalScale())};
}

RectTransform::Placement RectTransform::OwnPlacement() const {
    if (const Canvas* canvas = GetGameObject().CanvasComponent();
        canvas != nullptr && canvas->IsRootCanvas()) {
        const Vector2 screen = Canvas::ScreenSize();
        const float factor = canvas->ScaleFactor();
        // The canvas covers the screen from its lower-left corner, so its pivot lies at that
        // fraction of the screen.
        return Placement{Vector2::Scale(_pivot, screen), Vector3{factor, factor, 1.0f}};
    }
    const RectTransform* parent = Parent() != nullptr ? Parent()->AsRectTransform() : nullptr;
    const Placement frame = PlacementOf(Parent());
    // The parent's rect is measured around its pivot, which is also the frame's origin, so the two
    // can be added. Under a parent without a rect the zero rect cancels the anchors and leaves the
    // anchored position.
    const Vector2 local = LocalPivot(parent != nullptr ? parent->Rect() : Engine::Rect{});
    return Placement{
        Vector2{frame.origin.x + frame.scale.x * local.x, frame.origin.y + frame.scale.y * local.y},
        Vector3::Scale(frame.scale, LocalScale())};
}

Vector3 RectTransform::Position() const {
    const Vector2 origin = OwnPlacement().origin;
    return Vector3{origin.x, origin.y, 0.0f};
}

// Solves OwnPlacement backwards for the anchored position. With the frame's origin at 100, a scale
// of 2 and an anchor point at 20, a target of 300 gives (300 - 100) / 2 - 20 = 80.
void RectTransform::SetPosition(Vector3 position) {
    if (IsRootCanvas()) return;
    const RectTransform* parent = Parent() != nullptr ? Parent()->AsRectTransform() : nullptr;
    const Placement frame = PlacementOf(Parent());
    // Taking the anchored position off again leaves the anchor point that it is measured from.
    const Vector2 reference =
        LocalPivot(parent != nullptr ? parent->Rect() : Engine::Rect{}) - _anchoredPosition;
    const auto solve = [](float target, float origin, float scale, float anchor, float& out) {
        if (scale == 0.0f || !std::isfinite(scale)) return;
        out = (target - origin) / scale - anchor;
    };
    // Starting from the current value means that an axis the solver skips is written back
    // unchanged.
    Vector2 anchored = _anchoredPosition;
    solve(position.x, frame.origin.x, frame.scale.x, reference.x, anchored.x);
    solve(position.y, frame.origin.y, frame.scale.y, reference.y, anchored.y);
    Assign(_anchoredPosition, anchored);
}

Vector3 RectTransform::LossyScale() const { return OwnPlacement().scale; }

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Engine::Rect rect = Rect();
    const Placement placement = OwnPlacement();
    const Vector2 pivot = placement.origin;
    const Vector3 scale = placement.scale;
    const auto at = [&](float x, float y) {
        return Vector3{pivot.x + scale.x * x, pivot.y + scale.y * y, 0.0f};
    };
    return {at(rect.XMin(), rect.YMin()), at(rect.XMin(), rect.YMax()), at(rect.XMax(), rect.YMax()),
            at(rect.XMax(), rect.YMin())};
}

// Compares with the size kept from the last call, so several changes between two calls are
// reported once, and a change that was undone in between is not reported.
bool RectTransform::TakeSizeChange(std::uint64_t sweep) {
    const Vector2 size = SweepSize(sweep);
    if (!_registered) {
        // The first layout after creation only records the size.
        _registered = true;
        _lastSize = size;
        return false;
    }
    if (size == _lastSize) return false;
    _lastSize = size;
    return true;
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* at = GetTransform().Parent(); at != nullptr; at = at->Parent()) {
        if (at->GetGameObject().CanvasComponent() != nullptr) return false;
    }
    return true;
}

const Canvas& Canvas::RootCanvas() const {
    // The walk does not stop at the first canvas found: each higher one replaces it, so the
    // topmost wins, or this one when there is none above.
    const Canvas* root = this;
    for (const Transform* at = GetTransform().Parent(); at != nullptr; at = at->Parent()) {
        if (const Canvas* canvas = at->GetGameObject().CanvasComponent()) root = canvas;
    }
    return *root;
}

float Canvas::ScaleFactor() const {
    const Canvas& root = RootCanvas();
    // Every rect read and text draw under the canvas comes here: the scaler is found by the remembered
    // component facts rather than a cast per component.
    for (const auto& component : root.GetGameObject().Components()) {
        if (!LayoutComponentInfo::Of(*component).canvasScaler) continue;
        const auto* scaler = static_cast<const CanvasScaler*>(component.get());
        // A scaler that is disabled or no longer alive ends the search, and the root's own stored
        // factor applies.
        if (!scaler->IsAlive() || !scaler->IsEnabled()) break;
        return scaler->ScaleFactorFor(ScreenSize());
    }
    return root._scaleFactor;
}

void Canvas::SetScaleFactor(float factor) {
    // SizeWith divides the screen size by this factor, so zero would make every rect under the
    // canvas infinite or NaN.
    if (!std::isfinite(factor) || factor <= 0.0f) {
        throw System::ArgumentException("The scale factor must be positive and finite.", "factor");
    }
    _scaleFactor = factor;
    LayoutRebuilder::NoteInputChange();
}

Vector2 Canvas::ScreenSize() {
    return Vector2{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void Canvas::SetScreenSize(Vector2 size) {
    // Converting a NaN or out-of-range float to int is undefined, so such sizes are refused first.
    const auto fits = [](float side) { return std::isfinite(side) && side >= 1.0f && side <= 1e8f; };
    if (!fits(size.x) || !fits(size.y)) {
        throw System::ArgumentException("The screen size must be finite and at least one pixel.", "size");
    }
    // The fraction is dropped: 800.9 becomes 800. The lower limit of one pixel keeps this from
    // producing zero.
    Screen::SetResolution(static_cast<int>(size.x), static_cast<int>(size.y));
}

}  // namespace Engine
