// The strip the SDK keeps clear at the bottom of the screen for the banner, as shares of the screen height,
// and who hears when it comes and goes. UI fitters move the interface up by the strip's height: scene
// screens through the plain chain (emptied at every scene unload), objects kept across scenes through the
// persistent one. No banner controller makes an area yet; tests drive it through the simulation below.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/math/Vector2Int.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace Zorv::Ostrel::Monetization {

class BottomArea {
public:
    // A listener takes (relative safe height, relative banner height).
    using Listener = System::Action<float, float>;

    // Makes the strip, the banner area and the blocked area under the SDK canvas and becomes Instance().
    // Each banner controller makes one and holds it by std::shared_ptr.
    BottomArea();
    ~BottomArea();
    BottomArea(const BottomArea&) = delete;
    BottomArea& operator=(const BottomArea&) = delete;

    // The last area made that still exists; null when none.
    static BottomArea* Instance();

    // For a banner of this size in banner pixels (320x48 or 728x90): shows and sizes the strip, applies
    // the penalty skin and tells the listeners. Nothing while already active.
    void Activate(Engine::Vector2Int size);
    // Collapses and hides the strip and tells the listeners (0, 0). Nothing while inactive.
    void Deactivate();
    // Sizes the banner area inside the strip and switches the blocked area on or off.
    void SetBannerArea(bool isActive, float width, float height);

    // Forwarded to Instance()'s banner area; nothing while no area exists.
    static void AddCloseButtonListener(const System::Action<>& listener);
    static void RemoveCloseButtonListener(const System::Action<>& listener);

    // The whole strip (banner plus the device's bottom inset, the inset left out of the share), as last
    // sized at an activation or deactivation; 0 while no area exists.
    static float RelativeSafeHeight();
    // The banner's own area inside the strip; 0 while no area exists. A deactivation collapses only the
    // strip, so this keeps the last banner's share.
    static float RelativeBannerHeight();
    static bool IsActive() { return _IsActive; }

    static void AddListener(const Listener& listener);
    // The most recent equal registration goes; an absent one is ignored.
    static void RemoveListener(const Listener& listener) { _OnVisibilityChanged.Remove(listener); }
    static void AddPersistentListener(const Listener& listener) {
        _OnVisibilityChangedPersistent.Add(listener);
    }
    static void RemovePersistentListener(const Listener& listener) {
        _OnVisibilityChangedPersistent.Remove(listener);
    }

    // Writes "TriggerVisibilityChanged" to the console and has the plain chain (only) hear (0, 0), so
    // scene screens lay themselves out again without the strip.
    static void TriggerVisibilityChanged();

    // For tests: an area comes into being and turns active with these shares, and both chains hear them
    // (plain first); nothing while already active.
    static void SimulateActivationForTests(float relativeSafeHeight, float relativeBannerHeight);
    // For tests: the strip collapses and both chains hear (0, 0); nothing while inactive.
    static void SimulateDeactivationForTests();
    // For tests: no area, inactive, both chains empty.
    static void ResetForTests();

private:
    static void OnSceneUnloaded(Engine::Scene scene);
    static System::Action<Engine::Scene> UnloadAction();
    static void Raise(float relativeSafeHeight, float relativeBannerHeight);

    static inline System::Chain<Listener> _OnVisibilityChanged;
    static inline System::Chain<Listener> _OnVisibilityChangedPersistent;
    static inline bool _IsActive = false;
    static inline bool _HasArea = false;
    static inline float _safeRelativeHeight = 0.0f;
    static inline float _bannerRelativeHeight = 0.0f;
};

}  // namespace Zorv::Ostrel::Monetization
