// The hub used on every platform: adds the pause relay, which drops resume notices until the first pause
// has been relayed (the engine's start-up resume reaches nobody).
#pragma once

#include "sdk/core/BaseMonoManager.h"

namespace Zorv::Ostrel::Core {

class MonoManagerPlaceholder final : public BaseMonoManager {
public:
    RT_CLASS(MonoManagerPlaceholder);

    MonoManagerPlaceholder() = default;

protected:
    void OnApplicationPause(bool paused) override;

private:
    bool _firstPauseCompleted = false;
};

}  // namespace Zorv::Ostrel::Core
