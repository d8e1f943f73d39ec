// Holds the game's fonts for the whole run: the first one created is the instance and is kept across scene
// loads; a later one destroys its own object. No code reads the fonts; labels take their faces from the
// theme.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace Engine {
class Font;
}

class FontController : public Engine::Behaviour {
public:
    RT_CLASS(FontController);

    FontController() = default;

    // Null before the first controller woke and after it was destroyed.
    static Engine::Ref<FontController> Instance() { return instance; }

    // Faces are owned by the engine's font library for the whole run; null where they failed to open.
    Engine::Font* avenirMedium = nullptr;
    Engine::Font* avenirBold = nullptr;
    Engine::Font* avenirSemiBold = nullptr;
    // The face of the game's rich-text labels.
    Engine::Font* tmpFont = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<FontController> instance;
};
