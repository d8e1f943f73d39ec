// Keeps its object, and the game-wide components on it (the fonts, the play reminder), alive across scene
// loads. The game scene puts it on the root object "GlobalContainer".
#pragma once

#include "engine/Behaviour.h"

class GlobalContainer : public Engine::Behaviour {
public:
    RT_CLASS(GlobalContainer);

    GlobalContainer() = default;

protected:
    void Awake() override;
};
