/*
 * Keeps a single controller alive across scene loads through a static reference that Awake claims
 * and OnDestroy gives up.
 */
#include "game/screen/FontController.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(FontController, "FontController", "Game") { type.Base<Engine::Behaviour>(); }

void FontController::Awake() {
    if (instance && instance.Get() != this) {
        Engine::Object::Destroy(&GetGameObject());
        return;
    }
    instance = Engine::Ref<FontController>(this);
    Engine::Object::KeepAcrossSceneLoads(&GetGameObject());
}

void FontController::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the survivor's reference.
    if (instance.Get() == this) instance = nullptr;
}
