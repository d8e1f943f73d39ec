// The game's scene: the "GlobalContainer" kept for the run (fonts, play reminder), camera, event system,
// the game canvas (375 by 667 units, matching the screen's width, or its height on screens wider than
// 9:16) with the background and, on the "SafeArea" panel fitted to the safe area, the logo, popup
// container, profile bar, loading overlay (reaching the whole screen) and toast card; the sound object
// with its music source and effect pool, and the popup controller wired to them. Screens open as popups on
// it.
#pragma once

#include <functional>
#include <string_view>

#include "engine/Ref.h"

namespace Engine {
class Canvas;
}

class GameScene {
public:
    GameScene() = delete;

    static constexpr std::string_view NAME = "Game";
    // The game canvas's reference size in canvas units.
    static constexpr float REFERENCE_WIDTH = 375.0f;
    static constexpr float REFERENCE_HEIGHT = 667.0f;
    // Effect sources in the sound pool.
    static constexpr int EFFECT_SOURCES = 4;

    // Builds the scene's objects into the active scene (a scene builder); returns the game canvas.
    static Engine::Ref<Engine::Canvas> Build();
    // Registers the scene under NAME; `then` runs after the build (the first popups). Returns its
    // build index.
    static int Register(std::function<void()> then = {});
};
