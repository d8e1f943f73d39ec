// Fits the panel it sits on to the device's safe area and lifts the panel's bottom edge clear of the
// banner's strip, as shares of the main display. It fits itself when created and again at every change of
// the bottom area, until it is destroyed or the scene unloads. The game scene's "SafeArea" panel carries
// one; the framework's adjuster of the same name serves the framework's views.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2Int.h"
#include "runtime/Action.h"

namespace Engine {
class RectTransform;
}

namespace ScreenManagement {

class SafeAreaAdjuster : public Engine::Behaviour {
public:
    RT_CLASS(SafeAreaAdjuster);

    SafeAreaAdjuster() = default;

    // Shrinks the panel by its safe area's share of the display (the panel's size grown to match).
    bool isAutoScale = false;
    // Fits to the whole screen instead of the device's safe area.
    bool ignoreSafeArea = false;
    // Ignores the banner's strip.
    bool isBannerAreaDisabled = false;

    // The rectangle on this object, taken on first use; null where there is none.
    Engine::Ref<Engine::RectTransform> PanelRectTrans();

    // Fits the panel with the banner's strip taking `relativeSafeHeight` of the safe area: reads the safe
    // area and the display's size (once created), lifts the bottom edge, sets the anchors as shares of the
    // display, then scales when asked to. Nothing while the display has no area.
    void Apply(float relativeSafeHeight);
    // The safe area (or the whole display, with ignoreSafeArea) with its bottom edge raised by
    // `relativeSafeHeight` times its own height.
    Engine::Rect SetSafeArea(float relativeSafeHeight) const;
    // The safe area's height over the display's, within 0..1.
    float GetHeightRate() const;
    // The panel's scale to (rate, rate, 1).
    void AdjustScale(float rate);

    // The area and display size the last fit used, in pixels.
    Engine::Rect SafeArea() const { return _safeArea; }
    Engine::Vector2Int ScreenSize() const { return _screenSize; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnBottomAreaChanged(float relativeSafeHeight, float relativeBannerHeight);
    // Holds this adjuster weakly: a raise can never reach into a destroyed one.
    System::Action<float, float> BottomAreaListener();

    Engine::Ref<Engine::RectTransform> _panelRectTrans;
    bool _isInitScreenSizeSimulate = false;
    Engine::Rect _safeArea;
    Engine::Vector2Int _screenSize;
    bool _listening = false;
};

}  // namespace ScreenManagement
