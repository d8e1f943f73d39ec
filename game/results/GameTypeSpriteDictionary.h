// Sprites by the game type (a row's label, the bottom area), filled by a screen's template and stored like
// any serializable dictionary.
#pragma once

#include "engine/SpriteRef.h"
#include "game/round/GameType.h"
#include "sdk/data/SerializableDictionary.h"

class GameTypeSpriteDictionary
    : public Zorv::Ostrel::Tools::SerializableDictionary<GameType, Engine::SpriteRef> {
    RT_CLASS(GameTypeSpriteDictionary);
};
