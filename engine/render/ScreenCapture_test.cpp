/*
 * Runs screen captures through headless frames, then reads the PNG files back and compares their
 * pixels with what the scene should show. The base fixture gives each test a folder on disk and a
 * scene whose one graphic counts its draws, so a test can tell which frames rendered. The derived
 * fixture has files written by the worker thread and compares them with a separate drawing of the
 * same scene. A capture is asked for first, then a frame is run to serve it; on the worker,
 * AwaitWrites or the host's shutdown must come before a file is read.
 */
#include "engine/render/ScreenCapture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/host/ScriptedRun.h"
#include "engine/input/InputScript.h"
#include "engine/render/DrawContext.h"
#include "engine/render/RenderTestScene.h"
#include "engine/testing/ReadOnlyFolder.h"
#include "engine/ui/canvas/Graphic.h"

namespace Engine {
namespace {

// Counts the frames that drew it.
class CountingGraphic : public Graphic {
public:
    // Static because the tests never hold the instance the scene builder makes, and because Draw
    // is const. It carries over from test to test, so SetUp sets it back to zero.
    static inline int draws = 0;
    void Draw(DrawContext& context, const DrawState& state) const override {
        ++draws;
        Graphic::Draw(context, state);
    }
};

class ScreenCaptureTest : public RenderTestScene {
public:
    void SetUp() override {
        RenderTestScene::SetUp();
        CountingGraphic::draws = 0;
        // The test's name keeps the folders of different tests apart.
        folder = std::filesystem::temp_directory_path() /
                 ("screen_capture_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same test with the same seed gets the same path again. Files left by a run that was
        // cut short would otherwise satisfy the checks that a file exists.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        RenderTestScene::TearDown();
    }

    // A scene with a green square at (2, 2)-(6, 6) on a root canvas.
    static void RegisterGreenScene() {
        SceneManager::Reset();
        // The builder is only registered here: the square exists once a host has booted or the
        // active scene has been built.
        SceneManager::RegisterScene("Shot", [] {
            Ref<Canvas> canvas = MakeCanvas("canvas");
            Ref<RectTransform> rect = Node("square", canvas->GetTransform(), {2, 2}, {4, 4});
            rect->GetGameObject().AddComponent<CountingGraphic>()->SetColor({0, 1, 0, 1});
        });
    }

    // Null when the bytes do not load as an image; a file that cannot be opened reads as no bytes.
    // The 1 x 1 size is only a start, as loading gives the texture the picture's own size.
    static std::shared_ptr<Texture2D> ReadPng(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this a variable: without them the
        // line would declare a function.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
        auto texture = std::make_shared<Texture2D>(1, 1);
        if (!texture->LoadImage(bytes)) return nullptr;
        return texture;
    }

    std::filesystem::path folder;
};

TEST_F(ScreenCaptureTest, HeadlessHostDrawsOnlyInFramesWithACapturePending) {
    Screen::Reset();  // the device size, 1080 x 1920
    RegisterGreenScene();
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    host.Run(3);
    EXPECT_EQ(CountingGraphic::draws, 0);

    const std::string path = (folder / "menu.png").string();
    // Only queues the path. Nothing is drawn or written until a frame runs, which the two checks
    // below pin down.
    ScreenCapture::CaptureScreenshot(path);
    EXPECT_TRUE(ScreenCapture::HasPending());
    EXPECT_FALSE(std::filesystem::exists(path));
    host.Run(1);
    EXPECT_EQ(CountingGraphic::draws, 1);
    EXPECT_FALSE(ScreenCapture::HasPending());
    auto picture = ReadPng(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 1080);
    EXPECT_EQ(picture->Height(), 1920);
    // The square starts at 2 and is 4 wide, so it covers pixels 2 to 5: (3, 3) lies inside it and
    // (7, 3) outside.
    EXPECT_EQ(picture->GetPixel(3, 3), kGreen);
    EXPECT_EQ(picture->GetPixel(7, 3), kBlack);

    // Serving emptied the queue, so these two frames have nothing to draw for and the count stays
    // at 1.
    host.Run(2);
    EXPECT_EQ(CountingGraphic::draws, 1);
}

TEST_F(ScreenCaptureTest, RequestsAreServedInOrderAfterTheFramesRendering) {
    RegisterGreenScene();
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    std::vector<std::string> served;
    std::shared_ptr<Texture2D> first;
    ScreenCapture::CaptureScreenshotAsTexture([&](std::shared_ptr<Texture2D> frame) {
        served.push_back("texture at frame " + std::to_string(Time::FrameCount()));
        // Kept beyond the callback so that the pointer comparison in the next one means something:
        // the address of a freed texture could be handed out again.
        first = frame;
        // Asked while serving: waits for the next frame's picture.
        ScreenCapture::CaptureScreenshotAsTexture([&](std::shared_ptr<Texture2D> next) {
            served.push_back("next at frame " + std::to_string(Time::FrameCount()));
            EXPECT_NE(next, first);
        });
    });
    ScreenCapture::CaptureScreenshot((folder / "a.png").string());
    host.Run(1);
    // The inner request is not answered in this frame, because Serve swaps the queue out before it
    // answers and the new request lands in the emptied one.
    EXPECT_EQ(served, (std::vector<std::string>{"texture at frame 1"}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width(), kWidth);
    EXPECT_EQ(first->GetPixel(2, 2), kGreen);
    EXPECT_TRUE(std::filesystem::exists(folder / "a.png"));
    // Each request gets a texture of its own: changing one leaves the next picture alone.
    first->SetPixel(2, 2, kRed);
    host.Run(1);
    EXPECT_EQ(served, (std::vector<std::string>{"texture at frame 1", "next at frame 2"}));
    // One draw for each frame, not for each request: the texture and a.png came from the same
    // picture in frame 1.
    EXPECT_EQ(CountingGraphic::draws, 2);
}

TEST_F(ScreenCaptureTest, AFileThatCannotBeWrittenIsReportedAndTheOthersAreStillServed) {
    RegisterGreenScene();
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    Console::Capture console;
    const std::string missing = (folder / "no such folder" / "shot.png").string();
    ScreenCapture::CaptureScreenshot(missing);
    // An empty path is refused before any write is tried, and makes the second of the two errors
    // counted below.
    ScreenCapture::CaptureScreenshot("");
    ScreenCapture::CaptureScreenshot((folder / "ok.png").string());
    host.Run(1);
    const std::vector<std::string> errors = console.ErrorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(missing), std::string::npos) << errors[0];
    EXPECT_TRUE(std::filesystem::exists(folder / "ok.png"));
    EXPECT_FALSE(ScreenCapture::HasPending());
}

// Capture frames drop their resampled sprites before the picture is read; the next capture frame redraws
// only what changed and resamples what it needs again. Each file still equals a full redraw of that frame.
TEST_F(ScreenCaptureTest, CaptureFramesThatDropTheirResampledSpritesStillMatchAFullRedraw) {
    SceneManager::Reset();
    // Set by the scene builder when the host boots, so it must outlive the builder's reference and
    // cannot be used before Boot.
    Ref<RectTransform> mover;
    SceneManager::RegisterScene("Shot", [&mover] {
        Ref<Canvas> canvas = MakeCanvas("canvas");
        Ref<Image> image = MakeImage("image", canvas->GetTransform(), {3, 4}, {37, 29});
        // The factors keep the channels within a byte: x reaches 4 (240) and y reaches 3 (240).
        // Stretching 5 x 4 texels over 37 x 29 pixels forces a resample, and the texels at alpha
        // 128 make blending errors show.
        image->SetSprite(WholeSprite(Painted(5, 4, [](int x, int y) {
            return Color32{static_cast<std::uint8_t>(x * 60), static_cast<std::uint8_t>(y * 80), 128,
                           static_cast<std::uint8_t>((x + y) % 3 == 0 ? 128 : 255)};
        })));
        mover = Node("square", canvas->GetTransform(), {1, 1}, {9, 9});
        mover->GetGameObject().AddComponent<CountingGraphic>()->SetColor({0, 1, 0, 0.75f});
    });
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    for (int shot = 0; shot < 3; ++shot) {
        // Positions are (1, 1), (12, 8) and (23, 15). A step of 11 is wider than the 9 pixel
        // square, so each move uncovers the whole of its old place, and the square overlaps the
        // image in every shot.
        mover->SetAnchoredPosition({static_cast<float>(1 + shot * 11), static_cast<float>(1 + shot * 7)});
        const std::filesystem::path path = folder / ("shot" + std::to_string(shot) + ".png");
        ScreenCapture::CaptureScreenshot(path.string());
        host.Run(1);
        const auto written = ReadPng(path);
        ASSERT_TRUE(written) << shot;
        // Drawn whole into a surface of its own.
        const auto whole = ScreenCapture::CaptureScreenshotAsTexture();
        ASSERT_TRUE(whole) << shot;
        EXPECT_EQ(written->GetPixels32(), whole->GetPixels32()) << shot;
        // A frame with no capture pending, so the next shot does not directly follow the last
        // drawn frame.
        host.Run(1);
    }
}

TEST_F(ScreenCaptureTest, ImmediateCaptureDrawsTheScreenAsItIsNow) {
    RegisterGreenScene();
    // No host runs in this test, so the scene is made active and built by hand.
    SceneManager::ActivateUnloaded(0);
    SceneManager::BuildActive();
    // No host source: drawn into a surface of the screen's size.
    auto picture = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), kWidth);
    EXPECT_EQ(picture->Height(), kHeight);
    EXPECT_EQ(picture->GetPixel(3, 3), kGreen);
    // A host's source wins.
    auto fromHost = std::make_shared<Texture2D>(3, 3);
    ScreenCapture::SetFrameSource([&] { return fromHost; });
    // Compares pointers: the source's texture is handed on as it is, neither copied nor drawn
    // again.
    EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture(), fromHost);
}

TEST_F(ScreenCaptureTest, AReplacedRenderStepRunsEveryFrameInsteadOfTheHeadlessOne) {
    RegisterGreenScene();
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    int steps = 0;
    // This step counts its calls but never serves, so the request stays queued through both
    // frames.
    host.SetRenderStep([&] { ++steps; });
    ScreenCapture::CaptureScreenshot((folder / "x.png").string());
    host.Run(2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(CountingGraphic::draws, 0);
    // The request waits for a host that serves it.
    EXPECT_TRUE(ScreenCapture::HasPending());
    // Null brings the headless step back, and its first frame serves the request made before the
    // two counted ones.
    host.SetRenderStep(nullptr);
    host.Run(1);
    EXPECT_EQ(CountingGraphic::draws, 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "x.png"));
}

// Files written by the capture's worker thread.
class ScreenCaptureWorkerTest : public ScreenCaptureTest {
public:
    void SetUp() override {
        ScreenCaptureTest::SetUp();
        // From here a served frame with a file request has its pixels copied for the worker.
        // Callbacks still run on the thread that serves.
        ScreenCapture::SetWritesOnWorker(true);
    }

    // Colours on every channel, half-transparent overlaps and a square that turns red from frame 3 on:
    // a swapped channel, a flipped or shifted row, or a picture from the wrong frame all show.
    static void RegisterColourScene() {
        SceneManager::Reset();
        SceneManager::RegisterScene("Shot", [] {
            Ref<Canvas> canvas = MakeCanvas("canvas");
            Transform& root = canvas->GetTransform();
            // The band is 3 high, the square covers (2, 2)-(7, 6) and the glass starts at x = 4.
            // Pixel (3, 3) therefore shows the square alone, which is why the tests read its
            // colour there.
            MakeImage("band", root, {0, 0}, {Screen::Width() / 2.0f, 3}, Color{0.2f, 0.4f, 0.8f, 1});
            MakeImage("square", root, {2, 2}, {5, 4}, Color{0, 1, 0, 1})
                ->GetGameObject()
                .AddComponent<RedFromFrameThree>();
            MakeImage("glass", root, {4, 1}, {7, 6}, Color{1, 0.5f, 0.25f, 0.5f});
            // Sits in the top two rows with nothing like it at the bottom, so a picture written
            // upside down differs.
            MakeImage("top", root, {1, Screen::Height() - 2.0f}, {3, 2}, Color{1, 1, 1, 1});
        });
    }

    class RedFromFrameThree : public Behaviour {
    protected:
        void Update() override {
            if (Time::FrameCount() >= 3) GetGameObject().GetComponent<Image>()->SetColor(Color{1, 0, 0, 1});
        }
    };

    // What a separate surface draws of the scene as it stands: the frame's pixels read another way.
    static std::shared_ptr<Texture2D> DrawnNow() {
        // Goes around ScreenCapture altogether, so a mistake in its row order or channels cannot
        // cancel out. It draws the present state: call it before a later frame changes the scene.
        HeadlessSurface other(Screen::Width(), Screen::Height());
        other.Draw();
        return other.ReadPixels();
    }
};

TEST_F(ScreenCaptureWorkerTest, AFileWrittenOnTheWorkerHoldsTheFramesPixels) {
    // Odd sizes catch a row stride taken from the wrong width.
    for (const auto& [width, height] : {std::pair{64, 48}, std::pair{37, 23}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // Each size starts over from frame 1. If frames were counted on across the passes, the
        // third would be frame 3 and its square red, failing the last check.
        World::Reset();
        Time::Reset();
        Screen::SetResolution(width, height);
        RegisterColourScene();
        ManualClock clock;
        HeadlessHost host(clock);
        host.Boot();
        const std::filesystem::path path = folder / ("frame_" + std::to_string(width) + ".png");
        std::shared_ptr<Texture2D> served;
        ScreenCapture::CaptureScreenshot(path.string());
        // Answered during Run from the same copy of the pixels that the worker encodes, so
        // `served` needs no wait while the file does.
        ScreenCapture::CaptureScreenshotAsTexture([&](std::shared_ptr<Texture2D> frame) { served = frame; });
        host.Run(1);
        ScreenCapture::AwaitWrites();
        EXPECT_EQ(ScreenCapture::PendingWrites(), 0);
        auto written = ReadPng(path);
        ASSERT_TRUE(written);
        const auto expected = DrawnNow();
        ASSERT_EQ(written->Width(), width);
        ASSERT_EQ(written->Height(), height);
        EXPECT_TRUE(written->GetPixels32() == expected->GetPixels32());
        ASSERT_TRUE(served);
        EXPECT_TRUE(served->GetPixels32() == expected->GetPixels32());
        EXPECT_EQ(written->GetPixel(3, 3), kGreen);
    }
}

TEST_F(ScreenCaptureWorkerTest, ATextureServedToTheWorkerIsCopiedBeforeTheHostGoesOn) {
    auto frame = Painted(29, 17, [](int x, int y) {
        return Color32{static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 15), 200, 255};
    });
    // A copy, since the frame's own pixels are painted over below.
    const std::vector<Color32> served = frame->GetPixels32();
    ScreenCapture::CaptureScreenshot((folder / "texture.png").string());
    ScreenCapture::Serve(*frame);
    // The host draws its next frame into the same pixels at once.
    frame->SetPixels32(std::vector<Color32>(served.size(), kRed));
    ScreenCapture::AwaitWrites();
    auto written = ReadPng(folder / "texture.png");
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->GetPixels32() == served);
}

TEST_F(ScreenCaptureWorkerTest, TwoShotsOfOneNameInARowKeepTheSecond) {
    RegisterColourScene();
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    const std::string path = (folder / "same.png").string();
    ScreenCapture::CaptureScreenshot(path);
    host.Run(1);
    const auto first = DrawnNow();
    // Frame 2 takes no shot; it is run so that the second shot falls in frame 3, where the square
    // turns red.
    host.Run(1);
    ScreenCapture::CaptureScreenshot(path);
    // This frame waits until the first picture is let go before it copies its own. The single
    // worker then writes the files in order, so the second replaces the first.
    host.Run(1);
    const auto second = DrawnNow();
    // If the two pictures were alike, the comparisons below could not tell which was kept.
    ASSERT_EQ(second->GetPixel(3, 3), kRed);
    ScreenCapture::AwaitWrites();
    auto written = ReadPng(path);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->GetPixels32() == second->GetPixels32());
    EXPECT_FALSE(written->GetPixels32() == first->GetPixels32());
}

TEST_F(ScreenCaptureWorkerTest, AScriptsShotsAreOnDiskWhenTheRunHasQuitTheLastOfANameKept) {
    RegisterColourScene();
    ManualClock clock(0.1f);
    HeadlessHost host(clock);
    // With 0.1 to a frame, the shots at 0.1 show the square green, and the one at 0.3 shows it
    // red. Both shots named `same` go to one file.
    ScriptedRun run(
        host, InputScript::Parse("0.1 shot menu\n0.1 shot same\n0.3 shot same\n0.4 quit\n", "run.txt"), 0.1,
        folder, [](const std::filesystem::path& file) { ScreenCapture::CaptureScreenshot(file.string()); });
    host.Boot();
    // 100 is only a limit: the script's quit at 0.4 ends the run long before.
    host.Run(100);
    ASSERT_TRUE(host.HasQuit());
    // No wait here but the host's own: its shutdown left nothing unwritten.
    EXPECT_EQ(ScreenCapture::PendingWrites(), 0);
    auto menu = ReadPng(folder / "menu.png");
    auto same = ReadPng(folder / "same.png");
    ASSERT_TRUE(menu && same);
    EXPECT_EQ(menu->GetPixel(3, 3), kGreen);
    EXPECT_EQ(same->GetPixel(3, 3), kRed);
}

TEST_F(ScreenCaptureWorkerTest, AFailedWriteIsReportedAndTheGameGoesOn) {
    RegisterColourScene();
    std::filesystem::create_directories(folder / "locked");
    // Made read-only before the worker starts, which takes this thread's permissions with it.
    Testing::ReadOnlyFolder locked(folder / "locked");
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    Console::Capture console;
    const std::string missing = (folder / "no such folder" / "shot.png").string();
    const std::string readOnly = (folder / "locked" / "shot.png").string();
    ScreenCapture::CaptureScreenshot(missing);
    ScreenCapture::CaptureScreenshot(readOnly);
    ScreenCapture::CaptureScreenshot((folder / "ok.png").string());
    host.Run(1);
    // The frames after it run and capture as ever.
    ScreenCapture::CaptureScreenshot((folder / "next.png").string());
    // Run returns the number of frames it ran, so 3 means the failed writes stopped none of them.
    EXPECT_EQ(host.Run(3), 3);
    EXPECT_FALSE(host.HasQuit());
    ScreenCapture::AwaitWrites();
    // Read only after the wait. The worker reports a failure before it counts the file as done, so
    // both lines are in by now, in the order the files were asked for.
    const std::vector<std::string> errors = console.ErrorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Cannot write the screenshot to '" + missing + "'.");
    EXPECT_EQ(errors[1], "Cannot write the screenshot to '" + readOnly + "'.");
    EXPECT_TRUE(ReadPng(folder / "ok.png"));
    EXPECT_TRUE(ReadPng(folder / "next.png"));
    EXPECT_FALSE(std::filesystem::exists(readOnly));
}

// A write into a pipe nobody reads yet holds the worker, so what the frame and the shutdown wait for
// shows without timing anything.
TEST_F(ScreenCaptureWorkerTest, TheFrameGoesOnWhileTheWorkerWritesAndTheShutdownWaitsForIt) {
    RegisterColourScene();
    const std::filesystem::path pipe = folder / "pipe.png";
    // Opening a pipe for writing blocks until something opens it for reading, so the worker stops
    // at this file until the reader below starts.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    ScreenCapture::CaptureScreenshot(pipe.string());
    ScreenCapture::CaptureScreenshot((folder / "after.png").string());
    // Frame 1 hands both files over and frame 2 has no request. A further file request here would
    // hang: its frame would wait for the held picture to be released, and no reader exists yet.
    host.Run(2);
    // Both wait: the pipe for a reader, the file behind it.
    EXPECT_EQ(ScreenCapture::PendingWrites(), 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "after.png"));
    const auto expected = DrawnNow();

    std::vector<std::uint8_t> piped;
    // Needs a thread of its own, because Shutdown blocks this one until the worker is done, and
    // the worker needs a reader to go on.
    std::thread reader([&] {
        const int fd = ::open(pipe.c_str(), O_RDONLY);
        std::uint8_t buffer[1 << 16];
        // The loop ends when read returns 0, once the writer has closed its end, or a negative
        // value on an error. A failed open skips it.
        for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
            piped.insert(piped.end(), buffer, buffer + got);
        }
        if (fd >= 0) ::close(fd);
    });
    host.Shutdown();
    // Taken before the join, so that it is Shutdown's own waiting that is tested. The checks come
    // after the join because a failed ASSERT returns at once, and destroying a thread not yet
    // joined ends the program.
    const int pendingAfterShutdown = ScreenCapture::PendingWrites();
    auto after = ReadPng(folder / "after.png");
    reader.join();
    EXPECT_EQ(pendingAfterShutdown, 0);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->GetPixels32() == expected->GetPixels32());
    // `piped` may be read from here on: the join has ended the only thread that fills it.
    Texture2D fromPipe(1, 1);
    ASSERT_TRUE(fromPipe.LoadImage(piped));
    EXPECT_TRUE(fromPipe.GetPixels32() == expected->GetPixels32());
}

}  // namespace
}  // namespace Engine
