/*
 * Ties the picture cycle to the enabled state: `OnEnable` starts the routine and keeps its handle,
 * which `OnDisable` needs to stop it.
 */
#include "sdk/ads/NoConnectionHardBanner.h"

#include <cstddef>

#include "engine/routine/Routine.h"
#include "engine/routine/WaitSeconds.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(NoConnectionHardBanner, "Zorv.Ostrel.Tools.Internal.NoConnectionHardBanner", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
}

void NoConnectionHardBanner::OnEnable() { _cycle = StartRoutine(Cycle()); }

void NoConnectionHardBanner::OnDisable() { StopRoutine(_cycle); }

Engine::Routine NoConnectionHardBanner::Cycle() {
    // Without pictures there is nothing to show (and nothing to wrap round).
    if (_hardBannerImages.empty()) co_return;
    // With three pictures the index runs 0, 1, 2, 0. The modulo never divides by zero because an
    // empty list has already returned.
    for (std::size_t index = 0;; index = (index + 1) % _hardBannerImages.size()) {
        if (_bannerImage) _bannerImage->SetSprite(_hardBannerImages[index]);
        co_await Engine::WaitSeconds(FRAME_SECONDS);
    }
}

}  // namespace Zorv::Ostrel::Tools::Internal
