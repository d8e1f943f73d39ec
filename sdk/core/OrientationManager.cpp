/*
 * Turns the size of the SDK canvas into portrait or landscape and sets the screen's four
 * auto-rotation flags to suit. Init hooks the scene events; a scene load reads the flags as the
 * configuration when a refresh is due, applies them, and starts a once-a-second checker if both
 * shapes are allowed. The load, the checker and both SetAutoRotation calls go through
 * ApplyRotation, which records the decision the checker compares with. An unload restores the full
 * configuration before the next load reads it.
 */
#include "sdk/core/OrientationManager.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/routine/WaitRealSeconds.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/core/UIElements.h"

namespace Zorv::Ostrel::Core {

using Engine::Screen;
using Engine::ScreenOrientation;
using Tools::Internal::ListenerControlExtensions;

RT_DEFINE_TYPE(OrientationManager, "Zorv.Ostrel.Core.OrientationManager", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
}

// The canvas reference is stored before OrientationOfCanvas reads it. The component is needed
// because OnRectSizeChanged is an instance callback; the lookup keeps a repeated Init from adding
// a second one.
void OrientationManager::Init() {
    Engine::Ref<Engine::Transform> canvas = Internal::UIElements::CanvasTransform();
    _RectTransform = Engine::RefCast<Engine::RectTransform>(canvas);
    if (canvas && !canvas->GetGameObject().GetComponent<OrientationManager>()) {
        canvas->GetGameObject().AddComponent<OrientationManager>();
    }
    _CurrentOrientation = OrientationOfCanvas();
    const System::Action<Engine::Scene, Engine::LoadSceneMode> loaded =
        RT_STATIC(OrientationManager, OnSceneLoaded);
    const System::Action<Engine::Scene> unloaded = RT_STATIC(OrientationManager, OnSceneUnloaded);
    // Removing before adding leaves one subscription however often Init runs.
    Engine::SceneManager::SceneLoaded.Remove(loaded);
    Engine::SceneManager::SceneLoaded.Add(loaded);
    Engine::SceneManager::SceneUnloaded.Remove(unloaded);
    Engine::SceneManager::SceneUnloaded.Add(unloaded);
}

Internal::BaseAutoRotationDetector& OrientationManager::AutoRotationDetector() {
    // The lookup runs only while the pointer is null, so a detector set beforehand by a test is
    // used instead.
    if (_AutoRotationDetector == nullptr) {
        _AutoRotationDetector =
            Internal::ReflectionHelper::GetServiceInstance<Internal::BaseAutoRotationDetector>();
    }
    return *_AutoRotationDetector;
}

void OrientationManager::AddListener(const Listener& listener) { _OnOrientationChanged.Add(listener); }
void OrientationManager::RemoveListener(const Listener& listener) { _OnOrientationChanged.Remove(listener); }
void OrientationManager::AddPersistentListener(const Listener& listener) {
    _OnOrientationChangedPersistent.Add(listener);
}
void OrientationManager::RemovePersistentListener(const Listener& listener) {
    _OnOrientationChangedPersistent.Remove(listener);
}

// A destroyed canvas keeps the last known shape: the screen's, which the root canvas always matches.
bool OrientationManager::IsNarrow() {
    if (_RectTransform) {
        const Engine::Rect rect = _RectTransform->Rect();
        return rect.width < rect.height;
    }
    return Screen::Width() < Screen::Height();
}

// A square counts as landscape.
ScreenOrientation OrientationManager::OrientationOfCanvas() {
    // Only the proportions count: LandscapeLeft stands for either landscape direction and Portrait
    // also for upside down, so a half turn that keeps the size is no change.
    return IsNarrow() ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void OrientationManager::OnRectSizeChanged() {
    if (!_RectTransform) return;
    const ScreenOrientation orientation = OrientationOfCanvas();
    if (orientation == _CurrentOrientation) return;
    // Stored before the listeners run, so one that asks CurrentOrientation gets the new value. The
    // scene-scoped list is called before the persistent one.
    _CurrentOrientation = orientation;
    const Engine::Vector2 size{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    ListenerControlExtensions::SafeInvoke(_OnOrientationChanged, orientation, size);
    ListenerControlExtensions::SafeInvoke(_OnOrientationChangedPersistent, orientation, size);
}

bool OrientationManager::RotationAllowed() {
    // The app's own lock is tested first; while it is set the device is not asked.
    return !_ForceLock && AutoRotationDetector().AutoRotationEnabled();
}

// When rotation is not allowed, a flag stays on only if it is configured and fits the current
// shape. With all four configured on a 1080x1920 canvas, both portrait flags stay true and both
// landscape flags become false. The configuration fields are left alone, so a later unlock can
// write them back whole.
void OrientationManager::ApplyRotation(bool allowed) {
    _LatestLockState = allowed;
    if (allowed) {
        WriteConfigurationToScreen();
        return;
    }
    const bool narrow = IsNarrow();
    Screen::SetAutorotateToPortrait(narrow && _AutorotateToPortrait);
    Screen::SetAutorotateToPortraitUpsideDown(narrow && _AutorotateToPortraitUpsideDown);
    Screen::SetAutorotateToLandscapeLeft(!narrow && _AutorotateToLandscapeLeft);
    Screen::SetAutorotateToLandscapeRight(!narrow && _AutorotateToLandscapeRight);
}

void OrientationManager::WriteConfigurationToScreen() {
    Screen::SetAutorotateToPortrait(_AutorotateToPortrait);
    Screen::SetAutorotateToPortraitUpsideDown(_AutorotateToPortraitUpsideDown);
    Screen::SetAutorotateToLandscapeLeft(_AutorotateToLandscapeLeft);
    Screen::SetAutorotateToLandscapeRight(_AutorotateToLandscapeRight);
}

Engine::Routine OrientationManager::LockChecker() {
    while (true) {
        // Real seconds are waited, and the flags are rewritten only when the decision differs from
        // the last one applied, so an unchanged setting costs one comparison per round.
        co_await Engine::WaitRealSeconds(1.0);
        const bool allowed = RotationAllowed();
        if (allowed != _LatestLockState) ApplyRotation(allowed);
    }
}

void OrientationManager::StopLockChecker() {
    if (!_LockCheckerRoutine.IsDone()) Internal::CoroutineManager::Stop(_LockCheckerRoutine);
    // An empty handle counts as done, which makes a second stop harmless and lets
    // LockCheckerRoutine report that none runs.
    _LockCheckerRoutine = {};
}

void OrientationManager::OnSceneLoaded(Engine::Scene, Engine::LoadSceneMode) {
    if (_RefreshConfigNeeded) {
        // This must come before ApplyRotation below, which may narrow the very flags being read.
        _AutorotateToPortrait = Screen::AutorotateToPortrait();
        _AutorotateToPortraitUpsideDown = Screen::AutorotateToPortraitUpsideDown();
        _AutorotateToLandscapeLeft = Screen::AutorotateToLandscapeLeft();
        _AutorotateToLandscapeRight = Screen::AutorotateToLandscapeRight();
    }
    // Upside down does not count as portrait here: with portrait off there is nothing to switch
    // between, and no checker is started.
    _AutoRotationNeeded =
        _AutorotateToPortrait && (_AutorotateToLandscapeLeft || _AutorotateToLandscapeRight);
    // Applied before the checker starts, so its first comparison has this scene's decision to go
    // by.
    ApplyRotation(RotationAllowed());
    // A load without an unload before it (an additive load) must not leave a second checker running.
    StopLockChecker();
    if (_AutoRotationNeeded) _LockCheckerRoutine = Internal::CoroutineManager::Invoke(LockChecker());
    _RefreshConfigNeeded = false;
}

void OrientationManager::OnSceneUnloaded(Engine::Scene) {
    StopLockChecker();
    _OnOrientationChanged = {};
    _RefreshConfigNeeded = true;
    // The lock may have narrowed the engine's flags; the next scene reads its configuration from them, so
    // they go back to the configuration first, or a locked shape would stay locked for good.
    WriteConfigurationToScreen();
}

void OrientationManager::SetAutoRotation(bool active) {
    // Lifting the lock does not force rotation on; RotationAllowed still asks the device.
    _ForceLock = !active;
    ApplyRotation(RotationAllowed());
}

void OrientationManager::SetAutoRotation(bool portrait, bool portraitUpsideDown, bool landscapeLeft,
                                         bool landscapeRight) {
    _ForceLock = false;
    // When this is called before a load, that load must not read the flags back, since
    // ApplyRotation below may have narrowed them. An unload sets the mark again, but writes this
    // configuration to the screen first, so the next read returns the same four values.
    _RefreshConfigNeeded = false;
    _AutorotateToPortrait = portrait;
    _AutorotateToPortraitUpsideDown = portraitUpsideDown;
    _AutorotateToLandscapeLeft = landscapeLeft;
    _AutorotateToLandscapeRight = landscapeRight;
    WriteConfigurationToScreen();
    ApplyRotation(RotationAllowed());
}

void OrientationManager::SetAutoRotationDetectorForTests(
    std::unique_ptr<Internal::BaseAutoRotationDetector> detector) {
    _AutoRotationDetector = std::move(detector);
}

void OrientationManager::ResetForTests() {
    Engine::SceneManager::SceneLoaded.Remove(RT_STATIC(OrientationManager, OnSceneLoaded));
    Engine::SceneManager::SceneUnloaded.Remove(RT_STATIC(OrientationManager, OnSceneUnloaded));
    // Goes through CoroutineManager, so this reset has to run before that manager's own.
    StopLockChecker();
    _RectTransform = {};
    _AutorotateToPortrait = _AutorotateToPortraitUpsideDown = true;
    _AutorotateToLandscapeLeft = _AutorotateToLandscapeRight = true;
    _AutoRotationNeeded = false;
    _LatestLockState = false;
    _ForceLock = false;
    _RefreshConfigNeeded = true;
    _CurrentOrientation = ScreenOrientation::Portrait;
    _OnOrientationChanged = {};
    _OnOrientationChangedPersistent = {};
    _AutoRotationDetector.reset();
}

}  // namespace Zorv::Ostrel::Core
