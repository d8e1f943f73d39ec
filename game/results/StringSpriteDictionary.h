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

// The same map under the name the avatar list is stored with; it adds nothing of its own.
class StrSpriteDict : public StringSpriteDictionary {
    RT_CLASS(StrSpriteDict);
};
