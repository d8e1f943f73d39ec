// The screen as the system sees it: size in pixels, the safe area clear of notches and bars, and how long
// the device may idle before the display sleeps. The headless host has no display: its size is set by
// the host (--screen WxH) and tests.
#pragma once

namespace Engine {

class Screen {
public:
    // A rectangle in screen pixels, origin at the bottom left.
    struct Area {
        float x = 0, y = 0, width = 0, height = 0;
        friend bool operator==(const Area&, const Area&) = default;
    };

    // Values of SleepTimeout: never sleep, or follow the device's own setting.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    Screen() = delete;

    static int Width();
    static int Height();
    // ArgumentException unless both are positive; the size is then unchanged. A set safe area stays.
    static void SetResolution(int width, int height);

    // The whole screen unless one was set.
    static Area SafeArea();
    static void SetSafeArea(const Area& area);
    static void ClearSafeArea();

    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);

    // The orientations the screen may rotate to while it follows the device; all four by default.
    static bool AutorotateToPortrait();
    static void SetAutorotateToPortrait(bool allowed);
    static bool AutorotateToPortraitUpsideDown();
    static void SetAutorotateToPortraitUpsideDown(bool allowed);
    static bool AutorotateToLandscapeLeft();
    static void SetAutorotateToLandscapeLeft(bool allowed);
    static bool AutorotateToLandscapeRight();
    static void SetAutorotateToLandscapeRight(bool allowed);

    // Back to 1080 by 1920, no safe area of its own, the system's sleep setting, every rotation allowed.
    static void Reset();
};

}  // namespace Engine
