// An integer-to-text table that assets can name by type.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/TypeRegistration.h"
#include "sdk/data/SerializableDictionary.h"

namespace Zorv::Ostrel::Tools::Internal {

class IntStrDict : public SerializableDictionary<std::int32_t, std::string> {
    RT_CLASS(IntStrDict);
};

}  // namespace Zorv::Ostrel::Tools::Internal
