/*
 * Works out a rect's size from its parents and tells when that size has changed; the Canvas
 * members that supply the screen size are here too. Rect keeps no cached result: each call climbs
 * the parents until it meets a root canvas or a parent without a rect.
 */
#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(RectTransform, "Engine.RectTransform", "Engine") { type.Base<Transform>(); }
RT_DEFINE_TYPE(Canvas, "Engine.Canvas", "Engine") { type.Base<Behaviour>(); }

RectTransform::RectTransform() = default;

void RectTransform::OnAttached() { World::RegisterRect(*this); }

Engine::Rect RectTransform::Rect() const {
    Vector2 size;
    const auto* parent = dynamic_cast<const RectTransform*>(Parent());
    Ref<Canvas> canvas = GetGameObject().GetComponent<Canvas>();
    // Tested before the parent, so a root canvas fills the screen whatever its own anchors and
    // size delta say.
    if (canvas && canvas->IsRootCanvas()) {
        size = Canvas::ScreenSize();
    } else if (parent != nullptr) {
        const Engine::Rect parentRect = parent->Rect();
        size.x = parentRect.width * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x;
        size.y = parentRect.height * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y;
    } else {
        size = _sizeDelta;
    }
    return Engine::Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

bool RectTransform::TakeSizeChange() {
    const Engine::Rect rect = Rect();
    const Vector2 size{rect.width, rect.height};
    if (!_registered) {
        // The first layout after creation only records the size.
        _registered = true;
        _lastSize = size;
        return false;
    }
    // Compares with the size at the previous call, so a change undone between two calls goes
    // unreported.
    if (size == _lastSize) return false;
    _lastSize = size;
    return true;
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, since the canvas's own object would always match.
    for (const Transform* at = GetTransform().Parent(); at != nullptr; at = at->Parent()) {
        if (at->GetGameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

Vector2 Canvas::ScreenSize() {
    return Vector2{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void Canvas::SetScreenSize(Vector2 size) {
    Screen::SetResolution(static_cast<int>(size.x), static_cast<int>(size.y));
}

}  // namespace Engine
