// What the app opens until the game's loader exists: the game scene with the demo's gallery popup on it.
#pragma once

namespace App::Demo {

// Registers the "Game" scene (as the first scene when called first) with the gallery opened at start.
// Returns its build index.
int RegisterDemoScene();

}  // namespace App::Demo
