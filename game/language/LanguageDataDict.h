// The language catalogue's map from language to its record, stored in the asset as "m_keys" (members in
// display order) and "m_values" (the records' resource names). Its order is the order the game shows.
#pragma once

#include <memory>

#include "game/language/LanguageInfo.h"
#include "runtime/TypeRegistration.h"
#include "sdk/data/Language.h"
#include "sdk/data/SerializableDictionary.h"

class LanguageDataDict : public Zorv::Ostrel::Tools::SerializableDictionary<Zorv::Ostrel::GameData::Language,
                                                                            std::shared_ptr<LanguageInfo>> {
    RT_CLASS(LanguageDataDict);
};
