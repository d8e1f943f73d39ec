// The templates that ResourceData names for the SDK canvas and its overlays: the canvas is an overlay
// above the game's (sorting order 100) scaled from a 1080x1920 reference by width, with a raycaster; the
// overlays are full-stretch rect objects, the ones admin mode shows inactive, the admin panel active.
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "sdk/ads/BottomAreaTemplates.h"
#include "sdk/privacy/PrivacyTemplates.h"

namespace Zorv::Ostrel::Core::Internal {
namespace {

using Engine::GameObject;
using Engine::Ref;

void Stretch(GameObject& root) {
    Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
}

Engine::Template<GameObject> Overlay(const char* name, bool active) {
    return Engine::Template<GameObject>(name, [active](GameObject& root) {
        Stretch(root);
        root.SetActive(active);
        return Ref<GameObject>(&root);
    });
}

const bool registered = [] {
    Engine::Templates::Register(Engine::Template<GameObject>("OstrelCanvas", [](GameObject& root) {
        Stretch(root);
        Ref<Engine::Canvas> canvas = root.AddComponent<Engine::Canvas>();
        canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceOverlay);
        canvas->SetSortingOrder(100);
        Ref<Engine::CanvasScaler> scaler = root.AddComponent<Engine::CanvasScaler>();
        scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1080.0f, 1920.0f});
        scaler->SetScreenMatch(Engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
        scaler->SetMatchWidthOrHeight(0.0f);
        root.AddComponent<Engine::GraphicRaycaster>();
        return Ref<GameObject>(&root);
    }));
    Engine::Templates::Register(Overlay("OstrelLoadingBlocker", false));
    Engine::Templates::Register(Overlay("OstrelAdminPanelButton", false));
    Engine::Templates::Register(Overlay("OstrelAdminPanel", true));
    Engine::Templates::Register(Overlay("OstrelScreenShotButton", false));
    Engine::Templates::Register(Overlay("OstrelHeaderArea", false));
    Privacy::Internal::PrivacyTemplates::RegisterDefaults();
    Monetization::Internal::BottomAreaTemplates::RegisterDefaults();
    return true;
}();

}  // namespace
}  // namespace Zorv::Ostrel::Core::Internal
