// Sprites by a number (the level backgrounds by tier), filled by a screen's template and stored like any
// serializable dictionary.
#pragma once

#include <cstdint>

#include "engine/SpriteRef.h"
#include "sdk/data/SerializableDictionary.h"

class IntSpriteDictionary
    : public Zorv::Ostrel::Tools::SerializableDictionary<std::int32_t, Engine::SpriteRef> {
    RT_CLASS(IntSpriteDictionary);
};
