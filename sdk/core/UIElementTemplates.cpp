// The bare templates that ResourceData names for the SDK canvas and its overlays: full-stretch rect
// objects; the overlays that admin mode shows start inactive, the admin panel active.
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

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
        root.AddComponent<Engine::Canvas>();
        return Ref<GameObject>(&root);
    }));
    Engine::Templates::Register(Overlay("OstrelLoadingBlocker", false));
    Engine::Templates::Register(Overlay("OstrelAdminPanelButton", false));
    Engine::Templates::Register(Overlay("OstrelAdminPanel", true));
    Engine::Templates::Register(Overlay("OstrelScreenShotButton", false));
    Engine::Templates::Register(Overlay("OstrelHeaderArea", false));
    return true;
}();

}  // namespace
}  // namespace Zorv::Ostrel::Core::Internal
