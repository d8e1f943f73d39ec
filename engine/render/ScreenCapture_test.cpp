#include "engine/render/ScreenCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/render/DrawContext.h"
#include "engine/render/RenderTestScene.h"
#include "engine/ui/canvas/Graphic.h"

namespace Engine {
namespace {

// Counts the frames that drew it.
class CountingGraphic : public Graphic {
public:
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
        folder = std::filesystem::temp_directory_path() /
                 ("screen_capture_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
        SceneManager::RegisterScene("Shot", [] {
            Ref<Canvas> canvas = MakeCanvas("canvas");
            Ref<RectTransform> rect = Node("square", canvas->GetTransform(), {2, 2}, {4, 4});
            rect->GetGameObject().AddComponent<CountingGraphic>()->SetColor({0, 1, 0, 1});
        });
    }

    static std::shared_ptr<Texture2D> ReadPng(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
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
    EXPECT_EQ(picture->GetPixel(3, 3), kGreen);
    EXPECT_EQ(picture->GetPixel(7, 3), kBlack);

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
        first = frame;
        // Asked while serving: waits for the next frame's picture.
        ScreenCapture::CaptureScreenshotAsTexture([&](std::shared_ptr<Texture2D> next) {
            served.push_back("next at frame " + std::to_string(Time::FrameCount()));
            EXPECT_NE(next, first);
        });
    });
    ScreenCapture::CaptureScreenshot((folder / "a.png").string());
    host.Run(1);
    EXPECT_EQ(served, (std::vector<std::string>{"texture at frame 1"}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width(), kWidth);
    EXPECT_EQ(first->GetPixel(2, 2), kGreen);
    EXPECT_TRUE(std::filesystem::exists(folder / "a.png"));
    // Each request gets a texture of its own: changing one leaves the next picture alone.
    first->SetPixel(2, 2, kRed);
    host.Run(1);
    EXPECT_EQ(served, (std::vector<std::string>{"texture at frame 1", "next at frame 2"}));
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
    ScreenCapture::CaptureScreenshot("");
    ScreenCapture::CaptureScreenshot((folder / "ok.png").string());
    host.Run(1);
    const std::vector<std::string> errors = console.ErrorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(missing), std::string::npos) << errors[0];
    EXPECT_TRUE(std::filesystem::exists(folder / "ok.png"));
    EXPECT_FALSE(ScreenCapture::HasPending());
}

TEST_F(ScreenCaptureTest, ImmediateCaptureDrawsTheScreenAsItIsNow) {
    RegisterGreenScene();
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
    EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture(), fromHost);
}

TEST_F(ScreenCaptureTest, AReplacedRenderStepRunsEveryFrameInsteadOfTheHeadlessOne) {
    RegisterGreenScene();
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    int steps = 0;
    host.SetRenderStep([&] { ++steps; });
    ScreenCapture::CaptureScreenshot((folder / "x.png").string());
    host.Run(2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(CountingGraphic::draws, 0);
    // The request waits for a host that serves it.
    EXPECT_TRUE(ScreenCapture::HasPending());
    host.SetRenderStep(nullptr);
    host.Run(1);
    EXPECT_EQ(CountingGraphic::draws, 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "x.png"));
}

}  // namespace
}  // namespace Engine
