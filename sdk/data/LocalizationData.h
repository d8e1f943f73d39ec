// The game's localization tables by language, as DeveloperData holds them: keys are the available
// languages, in the build's order. A table the asset names but cannot load leaves its language out.
#pragma once

#include <memory>

#include "runtime/TypeRegistration.h"
#include "sdk/data/Language.h"
#include "sdk/data/Localization.h"
#include "sdk/data/SerializableDictionary.h"

class LocalizationData : public Zorv::Ostrel::Tools::SerializableDictionary<Zorv::Ostrel::GameData::Language,
                                                                            std::shared_ptr<Localization>> {
    RT_CLASS(LocalizationData);

public:
    void OnAfterDeserialize() override;
};
