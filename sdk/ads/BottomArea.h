// The strip the SDK keeps clear at the bottom of the screen for the banner, as shares of the screen height,
// and who hears when it comes and goes. Each banner controller makes one area (the strip, the banner's
// own area inside it, and the native blocked area under the banner) and activates it while a banner may
// show. UI fitters move the interface up by the strip's height: scene screens through the plain chain
// (emptied at every scene unload), objects kept across scenes through the persistent one. Tests without a
// controller drive the shares through the simulation below.
#pragma once

#include <memory>

#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/math/Vector2Int.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "sdk/ads/BlockedArea.h"
#include "sdk/ads/Penalty.h"

namespace Zorv::Ostrel::Monetization::Internal {
class SafeArea;
class BannerArea;
}  // namespace Zorv::Ostrel::Monetization::Internal

namespace Zorv::Ostrel::Monetization {

class BottomArea {
public:
    // A listener takes (relative safe height, relative banner height).
    using Listener = System::Action<float, float>;

    // Makes the strip and the banner area from ResourceData's templates under the SDK canvas (both
    // hidden), and the blocked area from the banner settings, and becomes Instance(). Each banner
    // controller makes one and holds it by std::shared_ptr. A template that cannot be made is logged
    // as an error under ADS; the area then works without that part.
    BottomArea();
    // Destroys the area's objects; Instance() is null again when this was it, and a strip this area
    // showed no longer counts as active.
    ~BottomArea();
    BottomArea(const BottomArea&) = delete;
    BottomArea& operator=(const BottomArea&) = delete;

    // The last area made; null when none was made or that one is gone.
    static BottomArea* Instance();

    // For a banner of this size in banner pixels (320x48 or 728x90): shows the banner area and the
    // strip, sizes the strip, applies the penalty skin of the current level and tells the listeners the
    // strip's share and the banner area's share as it was before this activation; from then on the skin
    // follows the level. Nothing while already active.
    void Activate(Engine::Vector2Int size);
    // Collapses and hides the strip and the banner area, tells the listeners (0, 0) and stops following
    // the penalty level. Nothing while inactive.
    void Deactivate();
    // Sizes the banner area inside the strip and puts the blocked area's view up (isActive) or takes it
    // down, at every call.
    void SetBannerArea(bool isActive, float width, float height);

    // Forwarded to Instance()'s banner area; nothing while no area exists.
    static void AddCloseButtonListener(const System::Action<>& listener);
    static void RemoveCloseButtonListener(const System::Action<>& listener);

    // Instance()'s whole strip (banner plus the device's bottom inset, the inset left out of the share),
    // as last sized at an activation or deactivation; without an instance the simulated share; 0 while
    // neither exists.
    static float RelativeSafeHeight();
    // Instance()'s banner area inside the strip, likewise. A deactivation collapses only the strip, so
    // this keeps the last banner's share.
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
    // For tests: no area (an existing one is no longer Instance()), inactive, both chains empty.
    static void ResetForTests();

private:
    static void OnSceneUnloaded(Engine::Scene scene);
    static System::Action<Engine::Scene> UnloadAction();
    static void Raise(float relativeSafeHeight, float relativeBannerHeight);
    void ShowParts(bool shown);

    Engine::Ref<Internal::SafeArea> _safeArea;
    Engine::Ref<Internal::BannerArea> _bannerArea;
    BlockedArea _blockedArea;
    // The strip's skin change, held weakly through the strip; kept so that the very same delegate is
    // taken out of the penalty's list again.
    System::Action<Tools::Penalty> _skinChange;

    // The area whose strip is shown now; null while inactive or when a simulation activated.
    static inline BottomArea* _activeArea = nullptr;

    static inline BottomArea* _instance = nullptr;
    static inline System::Chain<Listener> _OnVisibilityChanged;
    static inline System::Chain<Listener> _OnVisibilityChangedPersistent;
    static inline bool _IsActive = false;
    static inline bool _HasArea = false;
    static inline float _safeRelativeHeight = 0.0f;
    static inline float _bannerRelativeHeight = 0.0f;
};

}  // namespace Zorv::Ostrel::Monetization
