// The table of the SDK's own screen texts (privacy and publisher notices), one asset per language; the
// device's language picks one for the whole run.
#pragma once

#include <memory>

#include "engine/Object.h"
#include "runtime/TypeRegistration.h"
#include "sdk/data/Language.h"
#include "sdk/data/StrStrDict.h"

namespace Zorv::Ostrel::Tools::Internal {

class InternalLocalization : public Engine::Object {
public:
    RT_CLASS(InternalLocalization);
    InternalLocalization() = default;

    // Key to text; null reads as an empty table.
    std::shared_ptr<StrStrDict> TextDict;
};

}  // namespace Zorv::Ostrel::Tools::Internal
