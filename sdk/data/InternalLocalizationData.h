// The SDK's own localization tables by language, as ResourceData holds them. A table the asset names but
// cannot load leaves its language out.
#pragma once

#include <memory>

#include "runtime/TypeRegistration.h"
#include "sdk/data/InternalLocalization.h"
#include "sdk/data/Language.h"
#include "sdk/data/SerializableDictionary.h"

namespace Zorv::Ostrel::Tools::Internal {

class InternalLocalizationData
    : public SerializableDictionary<GameData::Language, std::shared_ptr<InternalLocalization>> {
    RT_CLASS(InternalLocalizationData);

public:
    void OnAfterDeserialize() override;
};

}  // namespace Zorv::Ostrel::Tools::Internal
