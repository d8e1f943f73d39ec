// Something a canvas draws and the pointer can hit: a colour, a raycast flag, and a tint that cross-fades
// (the selectables' colour states) multiplied with the colour, so game code may set colours freely.
#pragma once

#include "engine/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace Engine {

class DrawContext;
class RectTransform;
struct DrawState;

class Graphic : public Behaviour {
public:
    RT_CLASS(Graphic);

    Engine::Color Color() const { return _color; }
    void SetColor(Engine::Color color) { _color = color; }
    // False lets the pointer through to what lies below.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // The cross-fade factor, white unless a fade changed it; drawn colour = Color() x TintColor().
    Engine::Color TintColor() const { return _tint; }
    // Sets the factor at once and ends a running fade.
    void SetTintColor(Engine::Color tint);
    // Fades the factor to `target` over `duration` seconds (unscaled when asked); a zero duration, or a
    // fade of an inactive graphic, sets it at once. `useAlpha` false keeps the factor's alpha.
    void CrossFadeColor(Engine::Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    // Fades only the factor's alpha.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    RectTransform* GetRectTransform() const;

    // Draws the graphic into `context`, which clips to the masks above it. `state` holds its rect on
    // screen and its final colour. A graphic that draws nothing (a transparent blocker) may do nothing.
    virtual void Draw(DrawContext& context, const DrawState& state) const;
    // Whether a screen point (pixels, origin bottom-left) hits this graphic, given its rect on screen.
    // The whole rect by default.
    virtual bool HitTest(Vector2 screenPoint, const Engine::Rect& screenRect) const;

protected:
    Graphic() = default;
    void Update() override;
    void OnDisable() override;

private:
    struct Fade {
        Engine::Color from;
        Engine::Color to;
        float duration = 0.0f;
        float elapsed = 0.0f;
        bool unscaled = false;
        bool running = false;
    };

    Engine::Color _color = Engine::Color::White();
    Engine::Color _tint = Engine::Color::White();
    bool _raycastTarget = true;
    Fade _fade;
};

}  // namespace Engine
