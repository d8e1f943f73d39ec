// A text per ad format that assets name by type (a format's unit id or label), read from the asset's key
// and value arrays like the other named tables.
#pragma once

#include <string>

#include "runtime/TypeRegistration.h"
#include "sdk/ads/AdType.h"
#include "sdk/data/SerializableDictionary.h"

namespace Zorv::Ostrel::Tools::Internal {

class AdTypeTextDict : public SerializableDictionary<Monetization::AdType, std::string> {
    RT_CLASS(AdTypeTextDict);
};

}  // namespace Zorv::Ostrel::Tools::Internal
