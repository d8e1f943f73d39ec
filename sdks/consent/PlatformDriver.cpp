#include "sdks/consent/PlatformDriver.h"

#include <exception>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "runtime/TypeBuilder.h"
#include "sdks/consent/PlatformCore.h"

namespace Sdks::Consent::Internal {

RT_DEFINE_TYPE(PlatformDriver, "Sdks.Consent.Internal.PlatformDriver", "Sdks.Consent") {
    type.Base<Engine::Behaviour>();
}

namespace {

Engine::Ref<PlatformDriver>& Instance() {
    static Engine::Ref<PlatformDriver> instance;
    return instance;
}

}  // namespace

void PlatformDriver::Ensure() {
    if (Instance()) return;
    Engine::Ref<Engine::GameObject> host = Engine::GameObject::Create("ConsentPlatformDriver");
    Instance() = host->AddComponent<PlatformDriver>();
    Engine::Object::KeepAcrossSceneLoads(host);
}

void PlatformDriver::Reset() {
    if (Instance()) Engine::Object::DestroyImmediate(&Instance()->GetGameObject());
    Instance() = {};
}

void PlatformDriver::Update() {
    try {
        PlatformCore::Shared().Advance();
    } catch (...) {
        Engine::Console::Exception(std::current_exception());
    }
    // The events stay on the platform's thread, but the frame does not run ahead of them: however slowly
    // that thread is scheduled, what was raised up to now has reached the listeners when this returns.
    PlatformCore::Shared().Events().WaitForEvents();
}

}  // namespace Sdks::Consent::Internal
