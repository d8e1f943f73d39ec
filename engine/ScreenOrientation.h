// The screen's orientations with the numbers the platform uses (portrait 1, landscape left 3), and the
// value that lets the screen follow the device within the allowed orientations.
#pragma once

namespace Engine {

enum class ScreenOrientation : int {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

}  // namespace Engine
