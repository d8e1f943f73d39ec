/*
 * Keeps three flags (pointer inside, left button down, selected) up to date from event handlers,
 * reduces them and the interactable test to one state, and shows that state on a target graphic as
 * a tint, an override sprite, or a tint with scale. A handler writes its flag first and then asks
 * for a transition, so the flags stay right even while nothing may be shown. Enabled widgets also
 * stand in a shared static list, which directional navigation searches for the next widget to
 * select. Enabling joins the list and shows the state without a fade; disabling leaves it and
 * resets flags and visual.
 */
#include "engine/ui/widgets/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Selectable, "Engine.Selectable", "Engine") { type.Base<Behaviour>(); }

// The multiplier scales alpha as well as the colour channels: a highlighted colour of (0.5, 0.5,
// 0.5, 2/3) with a multiplier of 1.5 gives (0.75, 0.75, 0.75, 1). A value outside the enum keeps
// the normal colour.
Color ColorBlock::TintOf(SelectionState state) const {
    Color color = normalColor;
    switch (state) {
        case SelectionState::Normal:
            color = normalColor;
            break;
        case SelectionState::Highlighted:
            color = highlightedColor;
            break;
        case SelectionState::Pressed:
            color = pressedColor;
            break;
        case SelectionState::Selected:
            color = selectedColor;
            break;
        case SelectionState::Disabled:
            color = disabledColor;
            break;
    }
    return color * colorMultiplier;
}

// Returns a reference into this block, so it must not outlive the block. Normal and values outside
// the enum both reach the final return.
const StateLook& AnimationBlock::LookOf(SelectionState state) const {
    switch (state) {
        case SelectionState::Highlighted:
            return highlighted;
        case SelectionState::Pressed:
            return pressed;
        case SelectionState::Selected:
            return selected;
        case SelectionState::Disabled:
            return disabled;
        case SelectionState::Normal:
            break;
    }
    return normal;
}

// The flag is written before the selection is cleared, so a deselect notification arriving
// meanwhile already finds the widget non-interactable and stays silent. The call at the end is
// then the one that shows Disabled.
void Selectable::SetInteractable(bool interactable) {
    if (interactable == _interactable) return;
    _interactable = interactable;
    if (!interactable) ClearSelectionIfSelected();
    DoStateTransition(CurrentSelectionState(), false);
}

// The order of the tests is the priority: a selected widget under the pointer reports Selected,
// and a held left button hides both until it is released.
SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_isPointerDown) return SelectionState::Pressed;
    if (_hasSelection) return SelectionState::Selected;
    if (_isPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::IsInteractable() const {
    if (!_interactable) return false;
    // The game object is needed to look up the groups, so a component that is not alive answers
    // from its own flag alone.
    return !IsAlive() || CanvasGroup::Of(GetGameObject()).interactable;
}

bool Selectable::SelectsOnPress() const {
    return IsActiveAndEnabled() && IsInteractable() && _navigation.mode != Engine::Navigation::Mode::None;
}

// Leaves the selection alone when another object holds it, so turning off an unselected widget
// does not take the selection from the current one.
void Selectable::ClearSelectionIfSelected() {
    EventSystem* system = EventSystem::Current();
    if (system != nullptr && IsAlive() && system->CurrentSelectedGameObject() == &GetGameObject()) {
        system->SetSelectedGameObject(nullptr);
    }
}

void Selectable::Select() {
    EventSystem* system = EventSystem::Current();
    // Only the active and enabled state is tested here, not interactability or navigation mode.
    if (system == nullptr || !IsActiveAndEnabled()) return;
    system->SetSelectedGameObject(&GetGameObject());
}

// --- handler slots ---

void Selectable::OnPointerDown(PointerEventData& eventData) {
    // Other buttons leave the flag alone on press and on release, so letting go of the right
    // button cannot end a left press.
    if (eventData.button != PointerButton::Left) return;
    _isPointerDown = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    _isPointerDown = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _isPointerInside = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _isPointerInside = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    _hasSelection = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    _hasSelection = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::EvaluateAndTransitionToSelectionState() {
    // Disabled is never shown from here: SetInteractable, OnCanvasGroupChanged, OnEnable and
    // CopySettingsFrom request it themselves. The caller's flag change stands even when this
    // returns early.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    DoStateTransition(CurrentSelectionState(), false);
}

// --- lifecycle ---

void Selectable::OnEnable() {
    // The index is taken before the push, so it is the slot this widget is about to fill;
    // OnDisable uses it to remove the widget without searching.
    _index = _all.size();
    _all.push_back(this);
    // The pointer-inside flag is deliberately not reset with this one: a pointer that entered
    // while the component was disabled makes it come up Highlighted.
    _isPointerDown = false;
    EventSystem* system = EventSystem::Current();
    // OnDisable dropped the flag without telling the event system, which may still hold this
    // object as selected, so the flag is read back from there.
    _hasSelection = system != nullptr && system->CurrentSelectedGameObject() == &GetGameObject();
    // Stores the current group answer so that the next group change is compared with what is shown
    // now.
    _groupsAllowInteraction = CanvasGroup::Of(GetGameObject()).interactable;
    DoStateTransition(CurrentSelectionState(), true);
}

void Selectable::OnDisable() {
    // Removes by moving the last entry into the freed slot: taking a from {a, b, c} leaves {c, b},
    // and c's index becomes 0. If this widget is last, it is written onto itself and popped. The
    // order of the list therefore changes, and each index must keep matching its slot.
    if (_index < _all.size() && _all[_index] == this) {
        Selectable* last = _all.back();
        _all[_index] = last;
        last->_index = _index;
        _all.pop_back();
    }
    // The largest size_t value fails the bounds test above, so a repeated removal does nothing.
    _index = static_cast<std::size_t>(-1);
    InstantClearState();
}

void Selectable::OnCanvasGroupChanged() {
    if (!IsAlive()) return;
    const bool allowed = CanvasGroup::Of(GetGameObject()).interactable;
    if (allowed == _groupsAllowInteraction) return;
    // Recorded before the enabled test, so the stored answer stays current for a disabled
    // component too.
    _groupsAllowInteraction = allowed;
    if (!IsActiveAndEnabled()) return;
    DoStateTransition(CurrentSelectionState(), false);
}

void Selectable::InstantClearState() {
    _isPointerInside = false;
    _isPointerDown = false;
    _hasSelection = false;
    // Works on the graphic directly instead of through DoStateTransition, which returns early on
    // an inactive object and would also run derived overrides. White is the neutral tint because
    // the tint multiplies the graphic's own colour.
    switch (_transition) {
        case Engine::Transition::ColorTint:
            StartColorTween(Color::White(), true);
            break;
        case Engine::Transition::SpriteSwap:
            DoSpriteSwap(nullptr);
            break;
        case Engine::Transition::Animation:
            StartColorTween(Color::White(), true);
            _scaleFade.running = false;
            // The scale returns to 1, not to whatever the target had before the first transition.
            SetTargetScale(1.0f);
            break;
        case Engine::Transition::None:
            break;
    }
}

void Selectable::Update() {
    if (!_scaleFade.running) return;
    _scaleFade.elapsed += Time::UnscaledDeltaTime();
    // StartAnimation starts a fade only with a duration above zero, so the division is sound. The
    // clamp stops a long frame from overshooting: going from 1 to 0.9 over 0.2 s, 0.1 s gives 0.95
    // and 0.25 s still gives 0.9.
    const float t = std::clamp(_scaleFade.elapsed / _scaleFade.duration, 0.0f, 1.0f);
    SetTargetScale(_scaleFade.from + (_scaleFade.to - _scaleFade.from) * t);
    if (t >= 1.0f) _scaleFade.running = false;
}

// --- transitions ---

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (!IsAlive() || !GetGameObject().IsActiveInHierarchy()) return;
    switch (_transition) {
        case Engine::Transition::ColorTint:
            StartColorTween(_colors.TintOf(state), instant);
            break;
        case Engine::Transition::SpriteSwap: {
            // Stays null for Normal and for a state with no sprite assigned; a null override lets
            // the image's own sprite show.
            std::shared_ptr<Sprite> sprite;
            switch (state) {
                case SelectionState::Highlighted:
                    sprite = _spriteState.highlightedSprite;
                    break;
                case SelectionState::Pressed:
                    sprite = _spriteState.pressedSprite;
                    break;
                case SelectionState::Selected:
                    sprite = _spriteState.selectedSprite;
                    break;
                case SelectionState::Disabled:
                    sprite = _spriteState.disabledSprite;
                    break;
                case SelectionState::Normal:
                    break;
            }
            DoSpriteSwap(sprite);
            break;
        }
        case Engine::Transition::Animation:
            StartAnimation(state, instant);
            break;
        case Engine::Transition::None:
            break;
    }
}

void Selectable::StartColorTween(Color target, bool instant) {
    Graphic* graphic = _targetGraphic.Get();
    if (graphic == nullptr) return;
    graphic->CrossFadeColor(target, instant ? 0.0f : _colors.fadeDuration, true, true);
}

void Selectable::DoSpriteSwap(const std::shared_ptr<Sprite>& sprite) {
    // The cast gives null for a missing target and for a graphic that is not an Image, and the
    // swap is then skipped.
    if (auto* image = dynamic_cast<Image*>(_targetGraphic.Get())) image->SetOverrideSprite(sprite);
}

void Selectable::StartAnimation(SelectionState state, bool instant) {
    Graphic* graphic = _targetGraphic.Get();
    if (graphic == nullptr) return;
    const StateLook& look = _animation.LookOf(state);
    const float duration = instant ? 0.0f : _animation.fadeDuration;
    graphic->CrossFadeColor(look.color, duration, true, true);
    // Update drives the scale fade and needs this component enabled, so without that, or without a
    // positive duration, the scale is set at once. The negated comparison also catches a NaN
    // duration.
    if (!(duration > 0.0f) || !graphic->IsActiveAndEnabled() || !IsActiveAndEnabled()) {
        _scaleFade.running = false;
        SetTargetScale(look.scale);
        return;
    }
    // Starts from the scale now on the target, so a fade interrupted at 0.95 carries on from there
    // without a jump.
    _scaleFade = ScaleFade{TargetScale(), look.scale, duration, 0.0f, true};
}

float Selectable::TargetScale() const {
    const Graphic* graphic = _targetGraphic.Get();
    return graphic == nullptr ? 1.0f : graphic->GetTransform().LocalScale().x;
}

void Selectable::SetTargetScale(float scale) {
    Graphic* graphic = _targetGraphic.Get();
    if (graphic == nullptr) return;
    Transform& transform = graphic->GetTransform();
    const Vector3 old = transform.LocalScale();
    // x and y get the same value, so a non-uniform scale on the target is not kept; z is
    // preserved.
    transform.SetLocalScale({scale, scale, old.z});
}

// --- navigation ---

namespace {

// Screen-space corners of a selectable's rect (its object's RectTransform; a point for a plain one).
bool ScreenRectOf(const Selectable& selectable, Vector2& min, Vector2& max) {
    const auto* rect = dynamic_cast<const RectTransform*>(&selectable.GetTransform());
    // Without a RectTransform the widget can neither start a directional search nor be found by
    // one.
    if (rect == nullptr) return false;
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 are opposite each other, so they are enough to span the rect.
    min = {corners[0].x, corners[0].y};
    max = {corners[2].x, corners[2].y};
    return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) && std::isfinite(max.y);
}

}  // namespace

Selectable* Selectable::FindSelectable(Vector3 direction) const {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Rejects a zero, NaN or infinite direction before it is used as a divisor; z plays no part.
    if (!(length > 0.0f) || !std::isfinite(length)) return nullptr;
    const Vector2 dir{direction.x / length, direction.y / length};
    Vector2 min, max;
    if (!ScreenRectOf(*this, min, max)) return nullptr;
    // Start from the point where the direction leaves this rect, so neighbours overlapping the centre
    // line still count as ahead.
    const float reach = std::max(std::abs(dir.x), std::abs(dir.y));
    const Vector2 center{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    // Dividing by the larger component pushes the point out to the border: a rect 100 wide centred
    // on (500, 500) starts a search to the right at (550, 500), and a 45 degree direction starts
    // at the corner.
    const Vector2 edge{center.x + dir.x / reach * (max.x - min.x) * 0.5f,
                       center.y + dir.y / reach * (max.y - min.y) * 0.5f};
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    // The list holds only enabled widgets on active objects, so neither is tested here.
    for (Selectable* candidate : _all) {
        if (candidate == this || !candidate->IsInteractable() ||
            candidate->_navigation.mode == Engine::Navigation::Mode::None) {
            continue;
        }
        Vector2 otherMin, otherMax;
        if (!ScreenRectOf(*candidate, otherMin, otherMax)) continue;
        const Vector2 toCandidate{(otherMin.x + otherMax.x) * 0.5f - edge.x,
                                  (otherMin.y + otherMax.y) * 0.5f - edge.y};
        const float ahead = dir.x * toCandidate.x + dir.y * toCandidate.y;
        // Drops candidates beside or behind the starting point, and one whose centre lies exactly
        // on it, which would make the score divide by zero.
        if (!(ahead > 0.0f)) continue;
        // Nearer and straighter ahead scores higher.
        const float score = ahead / (toCandidate.x * toCandidate.x + toCandidate.y * toCandidate.y);
        // A strict comparison keeps the earlier list entry on a tie.
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

namespace {
using Mode = Navigation::Mode;
// Automatic counts for both axes; None and Explicit count for neither, so they never reach the
// geometric search through the four direction methods.
bool Horizontal(Mode mode) { return mode == Mode::Horizontal || mode == Mode::Automatic; }
bool Vertical(Mode mode) { return mode == Mode::Vertical || mode == Mode::Automatic; }
}  // namespace

Selectable* Selectable::FindSelectableOnLeft() const {
    // An explicit link is returned as it is, even when null, with no fallback to the search and no
    // check that the neighbour is interactable.
    if (_navigation.mode == Mode::Explicit) return _navigation.selectOnLeft.Get();
    return Horizontal(_navigation.mode) ? FindSelectable({-1.0f, 0.0f, 0.0f}) : nullptr;
}

Selectable* Selectable::FindSelectableOnRight() const {
    if (_navigation.mode == Mode::Explicit) return _navigation.selectOnRight.Get();
    return Horizontal(_navigation.mode) ? FindSelectable({1.0f, 0.0f, 0.0f}) : nullptr;
}

Selectable* Selectable::FindSelectableOnUp() const {
    if (_navigation.mode == Mode::Explicit) return _navigation.selectOnUp.Get();
    return Vertical(_navigation.mode) ? FindSelectable({0.0f, 1.0f, 0.0f}) : nullptr;
}

Selectable* Selectable::FindSelectableOnDown() const {
    if (_navigation.mode == Mode::Explicit) return _navigation.selectOnDown.Get();
    return Vertical(_navigation.mode) ? FindSelectable({0.0f, -1.0f, 0.0f}) : nullptr;
}

void Selectable::OnMove(AxisEventData& eventData) {
    Selectable* next = nullptr;
    switch (eventData.moveDir) {
        case MoveDirection::Left:
            next = FindSelectableOnLeft();
            break;
        case MoveDirection::Right:
            next = FindSelectableOnRight();
            break;
        case MoveDirection::Up:
            next = FindSelectableOnUp();
            break;
        case MoveDirection::Down:
            next = FindSelectableOnDown();
            break;
        case MoveDirection::None:
            break;
    }
    // An explicit link can point to a disabled widget, so the neighbour is tested here. The event
    // is marked used only when there is a neighbour to go to.
    if (next == nullptr || !next->IsActiveAndEnabled()) return;
    eventData.Use();
    next->Select();
}

void Selectable::CopySettingsFrom(const Selectable& source) {
    _interactable = source._interactable;
    _transition = source._transition;
    _colors = source._colors;
    _spriteState = source._spriteState;
    _animation = source._animation;
    // Only the mode is taken, so explicit links of the source do not carry over and this widget
    // keeps its own.
    _navigation.mode = source._navigation.mode;
    // The fields were written directly, bypassing SetInteractable, so this single instant
    // transition shows all the new settings together.
    if (IsActiveAndEnabled()) DoStateTransition(CurrentSelectionState(), true);
}

}  // namespace Engine
