// The hard penalty skin's picture: while its object is enabled it shows the first of its pictures at once
// and then the next one every second, wrapping round; disabling it stops the cycle, so the next enable
// starts again at the first picture.
#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/ui/canvas/Image.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Tools::Internal {

class NoConnectionHardBanner : public Engine::Behaviour {
    RT_CLASS(NoConnectionHardBanner);

public:
    // Seconds each picture stays.
    static constexpr double FRAME_SECONDS = 1.0;

    NoConnectionHardBanner() = default;

    // Set by the template.
    Engine::Ref<Engine::Image> _bannerImage;
    std::vector<std::shared_ptr<Engine::Sprite>> _hardBannerImages;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine Cycle();
    Engine::RoutineHandle _cycle;
};

}  // namespace Zorv::Ostrel::Tools::Internal
