// Portrait or landscape, from the size of the SDK's canvas: tells listeners when the shape changes, and
// keeps the screen's auto-rotation in line with the device's own rotation lock. One component on the
// kept SDK canvas; the rest is static for the run.
#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/ScreenOrientation.h"
#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "engine/ui/canvas/RectTransform.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "sdk/core/BaseAutoRotationDetector.h"

namespace Zorv::Ostrel::Core {

class OrientationManager : public Engine::Behaviour {
public:
    RT_CLASS(OrientationManager);

    using Listener = System::Action<Engine::ScreenOrientation, Engine::Vector2>;

    OrientationManager() = default;

    // Start-up step: the component on the SDK canvas, the current shape, the scene events hooked.
    static void Init();

    static Engine::ScreenOrientation CurrentOrientation() { return _CurrentOrientation; }
    // The platform's probe, located on first use and kept.
    static Internal::BaseAutoRotationDetector& AutoRotationDetector();

    // Listeners get the new orientation and the screen's size in pixels. The scene-scoped list is
    // emptied on every scene unload.
    static void AddListener(const Listener& listener);
    static void RemoveListener(const Listener& listener);
    static void AddPersistentListener(const Listener& listener);
    static void RemovePersistentListener(const Listener& listener);

    // false locks the current shape whatever the device says; true lets the device decide again.
    static void SetAutoRotation(bool active);
    // Replaces the rotation configuration, kept over the next scene loads.
    static void SetAutoRotation(bool portrait, bool portraitUpsideDown, bool landscapeLeft,
                                bool landscapeRight);

    // The lock checker of the loaded scene; done when none runs.
    static Engine::RoutineHandle LockCheckerRoutine() { return _LockCheckerRoutine; }

    // For tests: the probe to use instead of the platform's.
    static void SetAutoRotationDetectorForTests(std::unique_ptr<Internal::BaseAutoRotationDetector> detector);
    // For tests: back to the state before Init, hooks and listeners gone.
    static void ResetForTests();

protected:
    void OnRectSizeChanged() override;

private:
    static bool IsNarrow();
    static Engine::ScreenOrientation OrientationOfCanvas();
    static bool RotationAllowed();
    static void ApplyRotation(bool allowed);
    static void WriteConfigurationToScreen();
    static Engine::Routine LockChecker();
    static void StopLockChecker();
    static void OnSceneLoaded(Engine::Scene scene, Engine::LoadSceneMode mode);
    static void OnSceneUnloaded(Engine::Scene scene);

    static inline Engine::Ref<Engine::RectTransform> _RectTransform;
    static inline bool _AutorotateToPortrait = true;
    static inline bool _AutorotateToPortraitUpsideDown = true;
    static inline bool _AutorotateToLandscapeLeft = true;
    static inline bool _AutorotateToLandscapeRight = true;
    static inline bool _AutoRotationNeeded = false;
    static inline bool _LatestLockState = false;
    static inline bool _ForceLock = false;
    static inline bool _RefreshConfigNeeded = true;
    static inline Engine::ScreenOrientation _CurrentOrientation = Engine::ScreenOrientation::Portrait;
    static inline Engine::RoutineHandle _LockCheckerRoutine;
    static inline System::Chain<Listener> _OnOrientationChanged;
    static inline System::Chain<Listener> _OnOrientationChangedPersistent;
    static inline std::unique_ptr<Internal::BaseAutoRotationDetector> _AutoRotationDetector;
};

}  // namespace Zorv::Ostrel::Core
