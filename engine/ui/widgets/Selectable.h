// The base of every interactive widget: tracks pointer-inside, pointer-down and selection, decides the
// widget's state from them and its interactable test, and shows the state on a target graphic.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/events/EventHandlers.h"
#include "engine/ui/events/Navigation.h"
#include "engine/ui/tween/AnimationBlock.h"
#include "engine/ui/widgets/ColorBlock.h"
#include "engine/ui/widgets/ISelectableTarget.h"
#include "engine/ui/widgets/SpriteState.h"

namespace Engine {

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

// SpriteSwap sets the target image's override sprite and never its own sprite; Animation plays the
// AnimationBlock's colour and scale.
enum class Transition { None, ColorTint, SpriteSwap, Animation };

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler,
                   public ISelectableTarget {
public:
    RT_CLASS(Selectable);
    Selectable() = default;

    // The widget's own flag. Writing a new value re-evaluates the state at once (clearing the selection
    // first when it turns false on the selected object); writing the same value does nothing.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);

    Engine::Transition Transition() const { return _transition; }
    void SetTransition(Engine::Transition transition) { _transition = transition; }
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& colors) { _colors = colors; }
    const Engine::SpriteState& SpriteState() const { return _spriteState; }
    void SetSpriteState(const Engine::SpriteState& state) { _spriteState = state; }
    const AnimationBlock& Animation() const { return _animation; }
    void SetAnimation(const AnimationBlock& animation) { _animation = animation; }
    const Engine::Navigation& Navigation() const { return _navigation; }
    void SetNavigation(const Engine::Navigation& navigation) { _navigation = navigation; }
    // The graphic the transitions act on (null: none is shown).
    Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }

    // The state the flags and the interactable test call for, in this order: Disabled when the test
    // fails, else Pressed, Selected, Highlighted, Normal.
    SelectionState CurrentSelectionState() const;
    bool IsPointerInside() const { return _isPointerInside; }
    bool IsPointerDown() const { return _isPointerDown; }
    bool HasSelection() const { return _hasSelection; }

    // Whether a press on this widget should make it the selected object: interactable with navigation on.
    bool SelectsOnPress() const override;

    // The nearest interactable selectable in a direction (screen space, y up) by the navigation mode,
    // or null.
    Selectable* FindSelectable(Vector3 direction) const;
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;

    // Every enabled selectable on an active object, in the order they were enabled (with the last moved
    // into a removed one's place).
    static const std::vector<Selectable*>& AllSelectables() { return _all; }

    // Copies the widget settings (interactable flag, transition, colours, sprites, animation, navigation
    // mode) but no state, references or listeners, as a copied row must not fire its source's handlers.
    void CopySettingsFrom(const Selectable& source);

    // Handler slots, in this order after Start; a derived widget calls the base first.
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    // The flag and the canvas groups up to one that ignores its parents.
    virtual bool IsInteractable() const;

    // Moves the selection to the neighbour in the move's direction.
    void OnMove(AxisEventData& eventData) override;

    // Selects this object in the current event system.
    virtual void Select();

protected:
    void Start() override {}
    // Shows `state` on the target; `instant` skips the fade. Derived widgets call the base first.
    virtual void DoStateTransition(SelectionState state, bool instant);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnCanvasGroupChanged() override;

    // Re-evaluates the state and shows it, only while active and interactable.
    void EvaluateAndTransitionToSelectionState();
    // Clears the flags and the visual at once, without the hook.
    void InstantClearState();

private:
    void StartColorTween(Color target, bool instant);
    void DoSpriteSwap(const std::shared_ptr<Sprite>& sprite);
    void StartAnimation(SelectionState state, bool instant);
    void SetTargetScale(float scale);
    float TargetScale() const;
    void ClearSelectionIfSelected();

    bool _interactable = true;
    Engine::Transition _transition = Engine::Transition::ColorTint;
    ColorBlock _colors;
    Engine::SpriteState _spriteState;
    AnimationBlock _animation;
    Engine::Navigation _navigation;
    Ref<Graphic> _targetGraphic;

    bool _isPointerInside = false;
    bool _isPointerDown = false;
    bool _hasSelection = false;
    // What the canvas groups said when last asked, so a group change that does not change it is silent.
    bool _groupsAllowInteraction = true;

    struct ScaleFade {
        float from = 1.0f;
        float to = 1.0f;
        float duration = 0.0f;
        float elapsed = 0.0f;
        bool running = false;
    };
    ScaleFade _scaleFade;

    std::size_t _index = static_cast<std::size_t>(-1);
    static inline std::vector<Selectable*> _all;
};

}  // namespace Engine
