// A text-to-text table that assets name by type (the localization tables).
#pragma once

#include <string>

#include "runtime/TypeRegistration.h"
#include "sdk/data/SerializableDictionary.h"

namespace Zorv::Ostrel::Tools::Internal {

class StrStrDict : public SerializableDictionary<std::string, std::string> {
    RT_CLASS(StrStrDict);
};

}  // namespace Zorv::Ostrel::Tools::Internal
