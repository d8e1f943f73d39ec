#include "sdk/ads/BottomArea.h"

#include "engine/Console.h"
#include "engine/SceneManager.h"
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Monetization {

using Tools::Internal::ListenerControlExtensions;

float BottomArea::RelativeSafeHeight() { return _HasArea ? _safeRelativeHeight : 0.0f; }

float BottomArea::RelativeBannerHeight() { return _HasArea ? _bannerRelativeHeight : 0.0f; }

void BottomArea::AddListener(const Listener& listener) {
    // Hooked with the first scene-scoped listener and whole again after a host reset, never twice.
    Engine::SceneManager::SceneUnloaded.Remove(UnloadAction());
    Engine::SceneManager::SceneUnloaded.Add(UnloadAction());
    _OnVisibilityChanged.Add(listener);
}

void BottomArea::TriggerVisibilityChanged() {
    Engine::Console::Info("TriggerVisibilityChanged");
    ListenerControlExtensions::SafeInvoke(_OnVisibilityChanged, 0.0f, 0.0f);
}

void BottomArea::SimulateActivationForTests(float relativeSafeHeight, float relativeBannerHeight) {
    if (_IsActive) return;
    _IsActive = true;
    _HasArea = true;
    _safeRelativeHeight = relativeSafeHeight;
    _bannerRelativeHeight = relativeBannerHeight;
    Raise(_safeRelativeHeight, _bannerRelativeHeight);
}

void BottomArea::SimulateDeactivationForTests() {
    if (!_IsActive) return;
    _IsActive = false;
    _safeRelativeHeight = 0.0f;
    Raise(0.0f, 0.0f);
}

void BottomArea::ResetForTests() {
    Engine::SceneManager::SceneUnloaded.Remove(UnloadAction());
    _OnVisibilityChanged = {};
    _OnVisibilityChangedPersistent = {};
    _IsActive = false;
    _HasArea = false;
    _safeRelativeHeight = 0.0f;
    _bannerRelativeHeight = 0.0f;
}

void BottomArea::Raise(float relativeSafeHeight, float relativeBannerHeight) {
    ListenerControlExtensions::SafeInvoke(_OnVisibilityChanged, relativeSafeHeight, relativeBannerHeight);
    ListenerControlExtensions::SafeInvoke(_OnVisibilityChangedPersistent, relativeSafeHeight,
                                          relativeBannerHeight);
}

void BottomArea::OnSceneUnloaded(Engine::Scene) { _OnVisibilityChanged = {}; }

System::Action<Engine::Scene> BottomArea::UnloadAction() { return RT_STATIC(BottomArea, OnSceneUnloaded); }

}  // namespace Zorv::Ostrel::Monetization
