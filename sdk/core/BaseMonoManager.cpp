/*
 * Relays the engine's update, pause, focus and quit callbacks from one component to four static
 * listener lists. An add call first makes sure the hub exists, then appends to its list; the
 * callbacks later run that list through SafeInvoke. The lists belong to the class and not to the
 * component, so they outlive a destroyed hub and are served again by the next one. Pause takes a
 * longer way: the derived placeholder receives it, may drop it, and passes the rest on through
 * RaisePause.
 */
#include "sdk/core/BaseMonoManager.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/MonoManagerPlaceholder.h"
#include "sdk/core/ReflectionHelper.h"

namespace Zorv::Ostrel::Core {

using Tools::Internal::ListenerControlExtensions;

RT_DEFINE_TYPE(BaseMonoManager, "Zorv.Ostrel.Core.BaseMonoManager", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
}

RT_DEFINE_TYPE(MonoManagerPlaceholder, "Zorv.Ostrel.Core.MonoManagerPlaceholder", "Ostrel.Core") {
    type.Base<BaseMonoManager>();
    RT_FIELD(_firstPauseCompleted).Private();
}

void BaseMonoManager::CreateInstance() {
    // The reference tests false once its object has been destroyed, so a lost hub is replaced here
    // and not only a hub that was never made.
    if (_Instance) return;
    Engine::Ref<Engine::GameObject> hub = Engine::GameObject::Create("Zorv.Ostrel.Core.BaseMonoManager");
    // The editor branch picks the placeholder for the SDK's own product; this build never runs in one.
    const System::TypeInfo& type =
        Engine::Application::IsEditor() && Engine::Application::ProductName() == "Ostrel"
            ? System::TypeOf<MonoManagerPlaceholder>()
            : Internal::ReflectionHelper::GetServiceType(System::TypeOf<BaseMonoManager>());
    _Instance = Engine::RefCast<BaseMonoManager>(hub->AddComponent(type));
    Engine::Object::KeepAcrossSceneLoads(hub);
}

void BaseMonoManager::AddUpdateListener(const System::Action<>& listener) {
    CreateInstance();
    _UpdateListeners.Add(listener);
}
void BaseMonoManager::RemoveUpdateListener(const System::Action<>& listener) {
    _UpdateListeners.Remove(listener);
}

void BaseMonoManager::AddPauseListener(const System::Action<bool>& listener) {
    CreateInstance();
    _PauseListeners.Add(listener);
}
void BaseMonoManager::RemovePauseListener(const System::Action<bool>& listener) {
    _PauseListeners.Remove(listener);
}

void BaseMonoManager::AddFocusListener(const System::Action<bool>& listener) {
    CreateInstance();
    _FocusListeners.Add(listener);
}
void BaseMonoManager::RemoveFocusListener(const System::Action<bool>& listener) {
    _FocusListeners.Remove(listener);
}

void BaseMonoManager::AddQuitListener(const System::Action<>& listener) {
    CreateInstance();
    _QuitListeners.Add(listener);
}
void BaseMonoManager::RemoveQuitListener(const System::Action<>& listener) {
    _QuitListeners.Remove(listener);
}

void BaseMonoManager::Update() { RaiseUpdate(); }

void BaseMonoManager::RaiseUpdate() {
    // This runs every frame, so an empty list is skipped before the relay is entered.
    if (!_UpdateListeners.IsEmpty()) ListenerControlExtensions::SafeInvoke(_UpdateListeners);
}

void BaseMonoManager::OnApplicationFocus(bool focused) {
    ListenerControlExtensions::SafeInvoke(_FocusListeners, focused);
}

void BaseMonoManager::OnApplicationQuit() { ListenerControlExtensions::SafeInvoke(_QuitListeners); }

void BaseMonoManager::RaisePause(bool paused) {
    ListenerControlExtensions::SafeInvoke(_PauseListeners, paused);
}

void BaseMonoManager::ResetForTests() {
    _UpdateListeners = {};
    _PauseListeners = {};
    _FocusListeners = {};
    _QuitListeners = {};
    // Clearing the lists does not remove the hub, and destroying the hub does not clear the lists,
    // so a full reset needs both.
    if (_Instance) Engine::Object::DestroyImmediate(&_Instance->GetGameObject());
    _Instance = {};
}

void MonoManagerPlaceholder::OnApplicationPause(bool paused) {
    // The gate opens at the first pause and stays open for the life of this component. Notices
    // false, true, false reach listeners as true, false: the leading resume has no pause before it
    // and is dropped.
    if (!_firstPauseCompleted) {
        if (!paused) return;
        _firstPauseCompleted = true;
    }
    RaisePause(paused);
}

}  // namespace Zorv::Ostrel::Core
