// An on/off switch: a click or submit flips isOn and raises onValueChanged with the new value; its
// graphic (the check mark) shows while on.
#pragma once

#include "engine/ui/events/UiEvent.h"
#include "engine/ui/widgets/Selectable.h"

namespace Engine {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    RT_CLASS(Toggle);
    Toggle() = default;

    // Fade fades the graphic in and out on real time; None shows or hides it at once.
    enum class ToggleTransition { None, Fade };

    bool IsOn() const { return _isOn; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool isOn) { Set(isOn, true); }
    // Changes the value and its look without raising anything (a screen showing a stored setting).
    void SetIsOnWithoutNotify(bool isOn) { Set(isOn, false); }

    Graphic* GetGraphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* graphic);
    ToggleTransition GetToggleTransition() const { return _toggleTransition; }
    void SetToggleTransition(ToggleTransition transition) { _toggleTransition = transition; }

    UiEvent<bool>& OnValueChanged() { return _onValueChanged; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    // Copies the value and the transition too; listeners stay behind.
    void CopySettingsFrom(const Toggle& source);

protected:
    void OnEnable() override;

private:
    void Set(bool isOn, bool notify);
    void InternalToggle();
    void PlayEffect(bool instant);

    bool _isOn = false;
    Ref<Graphic> _graphic;
    ToggleTransition _toggleTransition = ToggleTransition::Fade;
    UiEvent<bool> _onValueChanged;
};

}  // namespace Engine
