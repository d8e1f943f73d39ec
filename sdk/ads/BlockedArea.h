// The native view under the banner: how tall it is, read from the banner settings' "blocker" record, and
// when it is put up or taken down. Without a height type, or with a height of 0 pixels for a fixed type,
// no view is ever made.
#pragma once

#include <functional>
#include <memory>

#include "sdk/ads/BaseBottomAreaBlocker.h"
#include "sdk/ads/BlockedAreaConfig.h"

namespace Zorv::Ostrel::Monetization {

class BlockedArea {
public:
    BlockedArea() = default;
    BlockedArea(const BlockedArea&) = delete;
    BlockedArea& operator=(const BlockedArea&) = delete;
    ~BlockedArea();

    // Takes the record and, when the view is needed (a height above 0 now, or a height that follows the
    // banner), the platform's blocker service.
    void Init(const BlockedAreaConfig& config);
    // Puts the view up with the current height, or takes it down; nothing without a blocker.
    void SetActive(bool active);

    // The view's height now, in whole screen pixels (truncated toward zero) between 0 and the screen's
    // height; a non-finite number gives 0. 0 for the type None.
    int Height() const;
    bool HasBlocker() const { return _blocker != nullptr; }
    const BlockedAreaConfig& Config() const { return _blockedAreaConfig; }

private:
    std::unique_ptr<Tools::Internal::BaseBottomAreaBlocker> _blocker;
    // The height in pixels as the type reads it, before truncation and bounds.
    std::function<double()> _getHeight;
    BlockedAreaConfig _blockedAreaConfig;
};

}  // namespace Zorv::Ostrel::Monetization
