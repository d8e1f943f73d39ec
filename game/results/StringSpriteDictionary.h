// Sprites by a text key (the rows' icons by cup), filled by a screen's template and stored like any
// serializable dictionary.
#pragma once

#include <string>

#include "engine/SpriteRef.h"
#include "sdk/data/SerializableDictionary.h"

class StringSpriteDictionary
    : public Zorv::Ostrel::Tools::SerializableDictionary<std::string, Engine::SpriteRef> {
    RT_CLASS(StringSpriteDictionary);
};
