// The platform where none is configured (or in the editor): it needs no consent from anyone, and a
// dialog it is asked to show closes at once.
#pragma once

#include <string>

#include "sdk/privacy/BaseCMP.h"

namespace Zorv::Ostrel::Privacy::Internal {

class CMPPlaceholder final : public BaseCMP {
public:
    std::string Name() const override { return "placeholder"; }
    // NotNeeded, inside the call.
    void Load() override;
    // Both raise onClosed inside the call.
    void Show() override;
    void ForceShow() override;
};

}  // namespace Zorv::Ostrel::Privacy::Internal
