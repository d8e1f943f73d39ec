// The screen as the system sees it: size in pixels, the main display's own size, the safe area clear of
// notches and bars, and how long the device may idle before the display sleeps. The window host keeps the
// size equal to its drawable; the headless host has no display: its size is set by the command line and
// tests.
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

    // The main display's size in pixels: a window's drawable (the window host keeps it equal to the
    // screen's size, as on a phone), and the screen's own size where no host set one (headless).
    static int SystemWidth();
    static int SystemHeight();
    // For hosts. ArgumentException unless both are positive.
    static void SetSystemSize(int width, int height);
    static void ClearSystemSize();

    // Pixels kept clear at each edge (a notch, a home bar), as the command line's --safe-area L,T,R,B gives
    // them.
    struct Insets {
        int left = 0, top = 0, right = 0, bottom = 0;
        friend bool operator==(const Insets&, const Insets&) = default;
    };

    // The whole screen unless an area or insets were set. Insets follow later size changes; an inset wider
    // than the screen leaves an empty area at the screen's edge, never a negative one.
    static Area SafeArea();
    static void SetSafeArea(const Area& area);
    // ArgumentException for a negative inset; the safe area is then unchanged.
    static void SetSafeAreaInsets(const Insets& insets);
    static void ClearSafeArea();

    // Seconds, or NeverSleep or SystemSetting. The window host turns the desktop's screen saver off while it
    // is NeverSleep.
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

    // Back to 1080 by 1920, no system size or safe area of its own, the system's sleep setting, every
    // rotation allowed.
    static void Reset();
};

}  // namespace Engine
