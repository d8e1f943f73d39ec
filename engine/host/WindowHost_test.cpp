/*
 * Checks the window host from the outside, by what one frame does with SDL events, window sizes,
 * captures and redraws. The window tests register a scene, build a hidden host on a manual clock,
 * boot it, then push SDL events or change the window and run a frame before looking at the result.
 * That order matters: the scene must be known before Boot, and a change shows only once a frame
 * has picked it up. Results are read from Screen, a captured picture, the renderer's statistics or
 * a log that a behaviour in the scene writes through a global pointer. World, Time, Input and
 * Screen are global too, so the fixture resets them around each test.
 */
#include "engine/host/WindowHost.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

TEST(WindowHostPacingTest, TheClockHoldsTheTargetOrOnlyCapsWhatVsyncPaces) {
    // Targets of -1 and 0 both mean unset. With vsync the cap is then twice the refresh rate (144
    // gives 288, and an unknown 0 counts as 60 and gives 120); without it, the rate itself.
    // Minimised is an upper bound of 10, not a fixed rate: a target of 30 drops to 10 but 5 stays
    // 5.
    const struct {
        int target;
        bool vsync, minimised;
        int refresh, expected;
    } cases[] = {
        {-1, true, false, 60, 120},   {0, true, false, 144, 288}, {-1, true, false, 0, 120},
        {-1, false, false, 75, 75},   {-1, false, false, 0, 60},  {30, true, false, 60, 30},
        {240, false, false, 60, 240}, {-1, true, true, 60, 10},   {30, false, true, 60, 10},
        {5, false, true, 60, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowHost::PacedFrameRate(c.target, c.vsync, c.minimised, c.refresh), c.expected)
            << c.target << " vsync " << c.vsync << " minimised " << c.minimised << " refresh " << c.refresh;
    }
}

// Points at the running test's log between SetUp and TearDown. Scene functions create the noter by
// type alone, so it has no other way to reach the fixture; it does not check for null, so it must
// not run outside a test.
std::vector<std::string>* g_log = nullptr;

class WindowNoter : public Behaviour {
protected:
    void Update() override {
        // The buttons are polled before the key, so a press is logged ahead of an escape of the
        // same frame whatever order the events came in.
        for (int button = 0; button < 3; ++button) {
            if (!Input::GetMouseButtonDown(button)) continue;
            const auto position = Input::MousePosition();
            g_log->push_back("press " + std::to_string(button) + " at " + std::to_string(int(position.x)) +
                             "," + std::to_string(int(position.y)));
        }
        if (Input::GetKeyDown(KeyCode::Escape)) g_log->push_back("escape");
    }
    void OnApplicationFocus(bool focused) override { g_log->push_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { g_log->push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { g_log->push_back("quit"); }
};

// A real window on SDL's dummy video driver: no display needed, the same code path as on a desktop.
class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL chooses its video driver when video starts, so the hint has to be in place before a
        // test builds its WindowHost.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        World::Reset();
        Time::Reset();
        g_log = &log;
    }
    void TearDown() override {
        // The window is a local of the test body and is already destroyed here. The world is reset
        // while g_log still points at the log, so a noter called during the reset can still write;
        // the pointer is cleared last.
        World::Reset();
        Time::Reset();
        Input::Reset();
        Screen::Reset();
        ScreenCapture::Reset();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        g_log = nullptr;
    }

    // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it. A
    // failed ASSERT leaves this helper, not the calling test, which goes on with the failure
    // recorded.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Builds a window notice with all other fields zero, so its window ID is 0 and not that of the
    // test's window.
    static SDL_Event Window(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        return event;
    }

    std::vector<std::string> log;
};

TEST_F(WindowHostTest, TheWindowFeedsInputAndNoticesIntoTheFrameAndClosingQuits) {
    SceneManager::RegisterScene("Main", [] { GameObject::Create("noter")->AddComponent<WindowNoter>(); });
    ManualClock clock(1.0f / 60.0f);
    WindowHost::Options options;
    options.hidden = true;
    options.clock = &clock;
    WindowHost window(options);
    ASSERT_NE(window.Window(), nullptr);
    ASSERT_NE(window.Renderer(), nullptr);
    // The dummy display has no density: the drawable is the window's default size.
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    window.Boot();
    window.RunFrame();
    // Drops whatever booting and the first frame logged, so the comparison below sees only the
    // pushed events.
    log.clear();

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_RIGHT;
    // SDL counts y down from the top and the input counts it up from the bottom: in a window 960
    // high, 20 becomes 960 - 20 = 940. SDL's right button arrives as button 1.
    down.button.x = 10;
    down.button.y = 20;
    Push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    window.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"press 1 at 10,940", "escape"}));

    log.clear();
    // Minimising alone must give both blur and pause, while coming back takes two notices, one for
    // resume and one for focus. The log is compared once after all three frames, so it proves the
    // order of the calls, not the frame each fell in.
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));
    window.RunFrame();
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    window.RunFrame();
    Push(Window(SDL_WINDOWEVENT_CLOSE));
    window.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
    EXPECT_TRUE(window.HasQuit());
    // Quitting must also have emptied the world, not just set the flag.
    EXPECT_TRUE(World::AllGameObjects().empty());
}

TEST_F(WindowHostTest, TheScreenFollowsAResizedWindowAndNeverSleepTurnsTheScreenSaverOff) {
    SceneManager::RegisterScene("Main", {});
    ManualClock clock(1.0f / 60.0f);
    WindowHost::Options options;
    options.hidden = true;
    options.clock = &clock;
    options.width = 300;
    options.height = 500;
    WindowHost window(options);
    window.Boot();
    EXPECT_EQ(Screen::Width(), 300);
    // Both changes are made between frames and nothing reads them until RunFrame, which must take
    // over the new size and the sleep setting in the same frame.
    SDL_SetWindowSize(window.Window(), 400, 600);
    Screen::SetSleepTimeout(Screen::NeverSleep);
    window.RunFrame();
    EXPECT_EQ(Screen::Width(), 400);
    EXPECT_EQ(Screen::Height(), 600);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    // Going back to the system setting must turn the screen saver on again, so the host has to act
    // on each change and not only on the first.
    Screen::SetSleepTimeout(Screen::SystemSetting);
    window.RunFrame();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(WindowHostTest, TheDisplaySizeIsTheDrawableNotTheDesktopAndFollowsEveryResize) {
    SceneManager::RegisterScene("Main", {});
    ManualClock clock(1.0f / 60.0f);
    WindowHost::Options options;
    options.hidden = true;
    options.clock = &clock;
    options.width = 300;
    options.height = 500;
    {
        // The inner scope destroys the window before the last checks, which need the display size
        // to have lost its source.
        WindowHost window(options);
        SDL_DisplayMode desktop{};
        ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
        // Were the desktop 300 wide as well, the next check could not tell the drawable from the
        // desktop.
        ASSERT_NE(desktop.w, 300);  // the dummy desktop is larger than the window
        EXPECT_EQ(Screen::SystemWidth(), 300);
        EXPECT_EQ(Screen::SystemHeight(), 500);
        window.Boot();
        SDL_SetWindowSize(window.Window(), 420, 640);
        window.RunFrame();
        EXPECT_EQ(Screen::SystemWidth(), 420);
        EXPECT_EQ(Screen::SystemHeight(), 640);
    }
    // Without its window the display is the screen again.
    Screen::SetResolution(1080, 1920);
    EXPECT_EQ(Screen::SystemWidth(), 1080);
    EXPECT_EQ(Screen::SystemHeight(), 1920);
}

TEST_F(WindowHostTest, CapturesReadTheWindowsOwnFrameWithRowsFromTheBottom) {
    SceneManager::RegisterScene("Main", [] {
        auto canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto rect =
            GameObject::Create("Red", Ref<Transform>(&canvas->GetTransform()))->AddComponent<RectTransform>();
        // The lower-left 100x50 pixels.
        rect->SetAnchorMin({0, 0});
        // With anchors and pivot all in the lower-left corner, the size delta is the plain size,
        // so red covers x 0 to 99 and y 0 to 49. Pixel (99, 49) is the last red one and (100, 5)
        // the first beside it.
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({100, 50});
        rect->GetGameObject().AddComponent<Image>()->SetColor(Color{1, 0, 0, 1});
    });
    ManualClock clock(1.0f / 60.0f);
    WindowHost::Options options;
    options.hidden = true;
    options.clock = &clock;
    options.width = 200;
    options.height = 300;
    WindowHost window(options);
    window.Boot();
    std::shared_ptr<Texture2D> frame;
    // The request only registers the callback; the picture arrives during the next RunFrame, so
    // `frame` must outlive that call.
    ScreenCapture::CaptureScreenshotAsTexture(
        [&](std::shared_ptr<Texture2D> picture) { frame = std::move(picture); });
    window.RunFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Width(), 200);
    EXPECT_EQ(frame->Height(), 300);
    EXPECT_EQ(frame->GetPixel(5, 5), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(frame->GetPixel(99, 49), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(frame->GetPixel(100, 5), (Color32{0, 0, 0, 255}));
    // Catches a picture with its rows upside down: row 250 counted from the top is row 49 from the
    // bottom in a 300-pixel window, which is red.
    EXPECT_EQ(frame->GetPixel(5, 250), (Color32{0, 0, 0, 255}));
    // The immediate form draws now, outside a frame.
    const auto now = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->GetPixel(5, 5), (Color32{255, 0, 0, 255}));
}

TEST_F(WindowHostTest, ASoftwareWindowKeepsItsFrameAndRedrawsOnlyWhatChanged) {
    // Filled by the scene function when the scene is built, so it is usable only after the window
    // has booted.
    Ref<RectTransform> rect;
    SceneManager::RegisterScene("Main", [&rect] {
        auto canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        rect =
            GameObject::Create("Red", Ref<Transform>(&canvas->GetTransform()))->AddComponent<RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({20, 10});
        rect->GetGameObject().AddComponent<Image>()->SetColor(Color{1, 0, 0, 1});
    });
    ManualClock clock(1.0f / 60.0f);
    WindowHost::Options options;
    options.hidden = true;
    options.clock = &clock;
    options.width = 200;
    options.height = 300;
    WindowHost window(options);
    window.Boot();
    // Lets the first full drawing pass, so that the last of these frames has nothing left to
    // redraw.
    window.Run(3);
    // The dummy driver has no accelerated renderer: this is the software path.
    ASSERT_TRUE(window.UiRenderer().KeepsFrame());
    EXPECT_EQ(window.UiRenderer().LastFrameStats().dirtyPixels, 0);

    rect->SetAnchoredPosition({50, 40});
    std::shared_ptr<Texture2D> frame;
    ScreenCapture::CaptureScreenshotAsTexture(
        [&](std::shared_ptr<Texture2D> picture) { frame = std::move(picture); });
    window.RunFrame();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(window.UiRenderer().LastFrameStats().fullRedraw);
    // Moving the 20x10 rectangle dirties the place it left and the place it enters, 200 pixels
    // each. The two do not overlap (x 0 to 19 against 50 to 69), so the sum is exactly 400.
    EXPECT_EQ(window.UiRenderer().LastFrameStats().dirtyPixels, 2 * 20 * 10);
    // The old place must be cleared, not just the new one drawn.
    EXPECT_EQ(frame->GetPixel(5, 5), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(frame->GetPixel(55, 45), (Color32{255, 0, 0, 255}));

    // A window notice may mean the surface lost its pixels: the next frame draws everything.
    Push(Window(SDL_WINDOWEVENT_EXPOSED));
    window.RunFrame();
    EXPECT_TRUE(window.UiRenderer().LastFrameStats().fullRedraw);
    // The full redraw lasts one frame; with no further notice the next frame is back to no dirty
    // pixels.
    window.RunFrame();
    EXPECT_EQ(window.UiRenderer().LastFrameStats().dirtyPixels, 0);
}

TEST_F(WindowHostTest, ABadSizeIsRefused) {
    WindowHost::Options options;
    options.hidden = true;
    // Only the width is bad, the height keeps its valid default, so one bad dimension must be
    // enough to refuse.
    options.width = 0;
    EXPECT_THROW(WindowHost{options}, System::InvalidOperationException);
}

}  // namespace
}  // namespace Engine
