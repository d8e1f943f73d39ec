// The banner's own area inside the bottom strip: the banner's height stretched to the screen's width.
#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BannerArea : public Engine::Behaviour {
    RT_CLASS(BannerArea);

public:
    BannerArea() = default;

    // Takes the rectangle of this component's object, colours the background from the banner settings'
    // background "color" and hooks the close button's click; the button shows when listeners are
    // already there.
    void Init();
    // Sizes the area for a banner of `size` banner pixels. A height of (about) 0 collapses the area and
    // keeps the last relative height, so a hidden banner still reports the share it had.
    void SetSize(Engine::Vector2 size);
    float RelativeHeight() const { return relativeHeight; }

    // The background colour of an HTML colour text ("#RRGGBBAA" and the engine's other forms);
    // transparent black when the text is no colour.
    static Engine::Color BackgroundColor(std::string_view html);

    // Shows the close button and appends the listener.
    void AddCloseButtonListener(const System::Action<>& listener);
    // Takes out the most recent equal listener; the button hides when none is left.
    void RemoveCloseButtonListener(const System::Action<>& listener);
    // Each listener of the moment is called under the SDK's guard: one that throws is logged and the
    // others still run.
    void OnCloseButtonClicked();

    Engine::Ref<Engine::RectTransform> _rectTransform;
    // Set by the template; either may be missing.
    Engine::Ref<Engine::UiButton> _closeButton;
    Engine::Ref<Engine::Image> _bg;
    float relativeHeight = 0.0f;

private:
    void ShowCloseButton(bool shown);

    System::Chain<System::Action<>> _closeButtonListeners;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
