/*
 * Works out how many pixels an area takes up and puts a blocker of that height up or takes it
 * down. Init picks a formula from the configured type, and Height evaluates it on every call, so a
 * changed screen or safe area shows up without a new Init. Without a formula the height is 0, and
 * without a blocker SetActive does nothing.
 */
#include "sdk/ads/BlockedArea.h"

#include <algorithm>
#include <cmath>

#include "engine/Screen.h"
#include "sdk/ads/BottomArea.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/device/NativeData.h"

namespace Zorv::Ostrel::Monetization {
namespace {

double Inset() { return static_cast<double>(Tools::NativeData::SafeArea().y); }
double ScreenHeight() { return static_cast<double>(Engine::Screen::Height()); }

}  // namespace

BlockedArea::~BlockedArea() = default;

void BlockedArea::Init(const BlockedAreaConfig& config) {
    _blockedAreaConfig = config;
    _blocker.reset();
    const double height = config.height;
    switch (config.heightType) {
        case BlockedAreaType::PixelBased:
            _getHeight = [height] { return height; };
            break;
        case BlockedAreaType::SafeAreaBased:
            _getHeight = [] { return Inset(); };
            break;
        case BlockedAreaType::RatioBased:
            _getHeight = [height] { return height * ScreenHeight(); };
            break;
        case BlockedAreaType::BannerRelativeRatio:
            _getHeight = [height] {
                // With an inset of 34, a screen of 1000, a relative height of 0.1 and a ratio of
                // 0.5 this gives 34 + 0.1 * 1000 * 0.5 = 84.
                return Inset() +
                       static_cast<double>(BottomArea::RelativeSafeHeight()) * ScreenHeight() * height;
            };
            break;
        default:
            // None, or a number no type has: no view.
            _getHeight = nullptr;
            return;
    }
    // A banner-relative height may be 0 now and grow later, so that type takes the blocker
    // regardless. The others go without one until the next Init if they start at 0.
    if (Height() > 0 || config.heightType == BlockedAreaType::BannerRelativeRatio) {
        _blocker =
            Core::Internal::ReflectionHelper::GetServiceInstance<Tools::Internal::BaseBottomAreaBlocker>();
    }
}

int BlockedArea::Height() const {
    if (!_getHeight) return 0;
    const double value = _getHeight();
    if (!std::isfinite(value)) return 0;
    // Bounding comes before the cast, since converting a double outside int's range is undefined.
    // The inner max keeps the bounds in order, as clamp requires.
    const double bounded = std::clamp(value, 0.0, std::max(0.0, ScreenHeight()));
    return static_cast<int>(std::trunc(bounded));
}

void BlockedArea::SetActive(bool active) {
    if (_blocker == nullptr) return;
    if (active) {
        _blocker->Create(Height());
    } else {
        _blocker->Destroy();
    }
}

}  // namespace Zorv::Ostrel::Monetization
