// What the app opens without a demo: the "Game" scene with the loader on it, which boots the game and
// opens its first screen.
#pragma once

namespace App {

// Where the logo waits for the loader's slide: off screen to the left, in the upper third.
inline constexpr float BOOT_LOGO_X = -375.0f;
inline constexpr float BOOT_LOGO_Y = -240.0f;

// Registers the "Game" scene (as the first scene when called first) with the loader's object and the
// logo at its start position. Returns its build index.
int RegisterBootScene();

}  // namespace App
