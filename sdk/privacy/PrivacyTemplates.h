// The privacy popups' templates and placement: the default GDPR popup ("OstrelPrivacyPanel") and privacy
// notice ("OstrelPrivacyPopup") drawn from the Theme on the SDK canvas, and the one function that places
// either popup's template for GdprManager and PrivacyNoticeManager.
#pragma once

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/TemplateRef.h"

namespace Engine {
class RectTransform;
}

namespace Zorv::Ostrel::Privacy::Internal {

class PrivacyTemplates {
public:
    static constexpr std::string_view GDPR_POPUP_TEMPLATE = "OstrelPrivacyPanel";
    static constexpr std::string_view PRIVACY_POPUP_TEMPLATE = "OstrelPrivacyPopup";

    PrivacyTemplates() = delete;

    // Registers both default templates (the SDK's template registration calls it, after its own).
    static void RegisterDefaults();

    // Instantiates the developer's template when one is set, else the resource's, as a top-level object,
    // and moves it under UIElements::CanvasTransform() in the same call unless its root has a Canvas of
    // its own. A template that is unset, names nothing or is empty, or whose instantiation throws, is
    // logged as an error under PRIVACY and gives an empty reference.
    static Engine::Ref<Engine::GameObject> Place(
        const Engine::TemplateRef<Engine::GameObject>& developerTemplate, std::string_view developerField,
        const Engine::TemplateRef<Engine::GameObject>& resourceTemplate, std::string_view resourceField);

    // Scales a default popup's content (laid out on a 375x667 screen) to the width of its root, or down
    // to the root's height where the screen is wider than that (tablets, landscape), so the cards stay
    // whole on any screen.
    static void FitContent(const Engine::RectTransform& root, Engine::RectTransform& content);

    // Destroys the popup on a later frame (a 0 s real-time wait), so the click that closed it finishes on
    // a live object.
    static void DestroyLater(const Engine::Ref<Engine::GameObject>& popup);
};

}  // namespace Zorv::Ostrel::Privacy::Internal
