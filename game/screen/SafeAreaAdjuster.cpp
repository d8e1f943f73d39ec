/*
 * Turns the device's safe area and the banner's relative height into anchors for the panel's
 * rectangle. Awake makes the first fit from the current height, then listens for changes, and each
 * change runs the same Apply. Apply stores the area and display size it used, and the anchors and
 * the height rate are both computed from these stored values, so they must be set first.
 */
#include "game/screen/SafeAreaAdjuster.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/canvas/RectTransform.h"
#include "runtime/TypeBuilder.h"
#include "sdk/ads/BottomArea.h"

namespace ScreenManagement {

using Zorv::Ostrel::Monetization::BottomArea;

RT_DEFINE_TYPE(SafeAreaAdjuster, "ScreenManagement.SafeAreaAdjuster", "Game") {
    type.Base<Engine::Behaviour>();
    RT_FIELD(isAutoScale);
    RT_FIELD(ignoreSafeArea);
    RT_FIELD(isBannerAreaDisabled);
}

namespace {

Engine::Rect ToRect(const Engine::Screen::Area& area) { return {area.x, area.y, area.width, area.height}; }

}  // namespace

Engine::Ref<Engine::RectTransform> SafeAreaAdjuster::PanelRectTrans() {
    // A failed cast leaves the reference empty, so the next call looks again.
    if (!_panelRectTrans) {
        _panelRectTrans =
            Engine::Ref<Engine::RectTransform>(dynamic_cast<Engine::RectTransform*>(&GetTransform()));
    }
    return _panelRectTrans;
}

void SafeAreaAdjuster::Awake() {
    // Must come before the first Apply: without it the size is taken from the still zero
    // _screenSize and Apply returns at once.
    _isInitScreenSizeSimulate = true;
    Apply(BottomArea::RelativeSafeHeight());
    BottomArea::AddListener(BottomAreaListener());
    _listening = true;
}

void SafeAreaAdjuster::OnDestroy() {
    // The game's one scene never unloads, so the chain would otherwise keep every destroyed adjuster.
    if (!_listening) return;
    // The action is built anew here, so removal rests on it matching the added one by target and
    // method.
    BottomArea::RemoveListener(BottomAreaListener());
    _listening = false;
}

void SafeAreaAdjuster::OnBottomAreaChanged(float relativeSafeHeight, float) { Apply(relativeSafeHeight); }

System::Action<float, float> SafeAreaAdjuster::BottomAreaListener() {
    return System::Action<float, float>(Engine::Ref<SafeAreaAdjuster>(this),
                                        &SafeAreaAdjuster::OnBottomAreaChanged);
}

void SafeAreaAdjuster::Apply(float relativeSafeHeight) {
    const Engine::Vector2Int screenSize =
        _isInitScreenSizeSimulate
            ? Engine::Vector2Int{Engine::Screen::SystemWidth(), Engine::Screen::SystemHeight()}
            : _screenSize;
    // Shares of a display without area would be NaN anchors.
    if (screenSize.x <= 0 || screenSize.y <= 0) return;
    if (_isInitScreenSizeSimulate) {
        _safeArea = ignoreSafeArea ? Engine::Rect{0.0f, 0.0f, static_cast<float>(Engine::Screen::Width()),
                                                  static_cast<float>(Engine::Screen::Height())}
                                   : ToRect(Engine::Screen::SafeArea());
        _screenSize = screenSize;
    }
    // Starts again from the full area, not from the last lifted one, so repeated changes don't add
    // up and a height of 0 brings the panel back down.
    if (!isBannerAreaDisabled) _safeArea = SetSafeArea(relativeSafeHeight);

    const Engine::Ref<Engine::RectTransform> panel = PanelRectTrans();
    if (!panel) return;
    const float width = static_cast<float>(_screenSize.x);
    const float height = static_cast<float>(_screenSize.y);
    panel->SetAnchorMin({_safeArea.x / width, _safeArea.y / height});
    panel->SetAnchorMax({(_safeArea.x + _safeArea.width) / width, (_safeArea.y + _safeArea.height) / height});

    if (!isAutoScale) return;
    const float rate = GetHeightRate();
    AdjustScale(rate);
    const Engine::Rect rect = panel->Rect();
    panel->SetSizeDelta({rect.width * (1.0f - rate), rect.height * (1.0f - rate)});
}

Engine::Rect SafeAreaAdjuster::SetSafeArea(float relativeSafeHeight) const {
    Engine::Rect area = ignoreSafeArea ? Engine::Rect{0.0f, 0.0f, static_cast<float>(_screenSize.x),
                                                      static_cast<float>(_screenSize.y)}
                                       : ToRect(Engine::Screen::SafeArea());
    // With an area 2000 high starting at 0 and a share of 0.05, the lift is 100: the bottom moves
    // to 100 and the height drops to 1900. Changing both by the same amount keeps the top edge at
    // 2000.
    const float lift = relativeSafeHeight * area.height;
    area.y += lift;
    area.height -= lift;
    return area;
}

float SafeAreaAdjuster::GetHeightRate() const {
    // Before the first fit there is no display size to divide by, so the rate is the neutral 1.
    if (_screenSize.y <= 0) return 1.0f;
    // An area 1900 high on a display of 2100 gives about 0.905.
    return std::clamp(_safeArea.height / static_cast<float>(_screenSize.y), 0.0f, 1.0f);
}

void SafeAreaAdjuster::AdjustScale(float rate) {
    const Engine::Ref<Engine::RectTransform> panel = PanelRectTrans();
    if (panel) panel->SetLocalScale({rate, rate, 1.0f});
}

}  // namespace ScreenManagement
