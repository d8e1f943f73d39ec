/*
 * Runs a graphic's tint fade and supplies the default drawing and hit test. CrossFadeColor stores
 * the start and target, Update moves the tint along, and SetTintColor ends a running fade. Draw
 * and HitTest use the rect and colour handed to them, not the members.
 */
#include "engine/ui/canvas/Graphic.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/canvas/RectTransform.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Graphic, "Engine.Graphic", "Engine") { type.Base<Behaviour>(); }

void Graphic::SetTintColor(Engine::Color tint) {
    _tint = tint;
    _fade.running = false;
}

void Graphic::CrossFadeColor(Engine::Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha) target.a = _tint.a;
    // Negated so that a NaN duration also lands here; Update can then divide by a positive
    // duration.
    if (!(duration > 0.0f) || !IsActiveAndEnabled()) {
        SetTintColor(target);
        return;
    }
    _fade = Fade{_tint, target, duration, 0.0f, ignoreTimeScale, true};
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Engine::Color target = _tint;
    target.a = alpha;
    CrossFadeColor(target, duration, ignoreTimeScale, true);
}

void Graphic::Update() {
    if (!_fade.running) return;
    _fade.elapsed += _fade.unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // With duration 2 and 0.5 elapsed, t is 0.25. A long frame clamps to 1, so the tint never
    // overshoots.
    const float t = std::clamp(_fade.elapsed / _fade.duration, 0.0f, 1.0f);
    _tint = Engine::Color::Lerp(_fade.from, _fade.to, t);
    if (t >= 1.0f) _fade.running = false;
}

// A disabled graphic is not drawn; a fade it had is finished so it shows its target when enabled again.
void Graphic::OnDisable() {
    if (_fade.running) SetTintColor(_fade.to);
}

RectTransform* Graphic::GetRectTransform() const { return GetTransform().AsRectTransform(); }

void Graphic::Draw(DrawContext& context, const DrawState& state) const {
    if (state.color.a > 0.0f) context.FillRect(state.screenRect, state.color);
}

bool Graphic::HitTest(Vector2 screenPoint, const Engine::Rect& screenRect) const {
    return screenRect.Contains(screenPoint);
}

}  // namespace Engine
