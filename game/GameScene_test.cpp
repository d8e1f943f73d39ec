/*
 * Boots the game scene without a display on a hand-stepped clock and checks the object tree, the
 * layout in pixels and the wiring of popups, sound and fonts. The fixture registers and boots the
 * scene before a test's body runs; after that, time moves when the test steps the clock. Tests
 * reach the scene by object name through `Find` and `RectOf`, or through the `Instance()`
 * accessors, and act on it with popups, queued touches, a simulated banner or a new screen size.
 * Prefs, world, time, screen and theme are shared by the whole process, so teardown puts them back
 * for the next test.
 */
#include "game/GameScene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Font.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "framework/Button.h"
#include "game/look/SoundManager.h"
#include "game/look/UiKit.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/screen/FontController.h"
#include "game/screen/GlobalContainer.h"
#include "game/screen/SafeAreaAdjuster.h"
#include "game/screen/StandardCanvasScaler.h"
#include "sdk/ads/BottomArea.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;
using Zorv::Ostrel::Monetization::BottomArea;

// Two steps up from this source file: game/GameScene_test.cpp gives game, then the root that holds
// assets. The path is fixed at compile time, so the tests need the source tree in place when they
// run.
const fs::path kShippedAssets = fs::path(__FILE__).parent_path().parent_path() / "assets";
// A power of two, so float and double hold it exactly and sums of steps carry no rounding: 16
// steps are exactly 1 second.
constexpr float kStep = 1.0f / 16.0f;

// A screen with one button in its middle.
class ButtonPopup : public Popup {
public:
    // Set by the template below, so a test can tap the button and listen to it without searching
    // the tree.
    Ref<Zorv::Tovak::View::Button> button;
};

// Builds the popup in code: the root fills whatever container it is opened in, and the button sits
// at its centre, 200 units wide.
Engine::Template<ButtonPopup> ButtonPopupTemplate() {
    return Engine::Template<ButtonPopup>("ButtonPopup", [](Engine::GameObject& root) {
        Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
        // Anchors on the parent's opposite corners with a zero size delta make the popup exactly
        // as large as its parent, at any resolution.
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({1.0f, 1.0f});
        rect->SetSizeDelta({0.0f, 0.0f});
        Ref<ButtonPopup> popup = root.AddComponent<ButtonPopup>();
        popup->button =
            UiKit::PillButton(root.GetTransform(), "Play", "Play", "primary", {0.0f, 0.0f}, 200.0f);
        return popup;
    });
}

// Gives each test a freshly booted scene on a 1080 by 1920 screen, with prefs in a temporary
// folder of its own process.
class GameSceneTest : public ::testing::Test {
public:
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("game_scene_test_" + std::to_string(::getpid()));
        fs::create_directories(_folder);
        Engine::PlayerPrefs::Open(_folder.string());
        // Sound is switched on before the scene boots: one test expects `IsSoundOn`, and another
        // counts the play logged when a popup opens.
        Engine::PlayerPrefs::SetInt(SoundManager::SOUND_KEY, 1);
        Engine::ResourcePath::SetAssetsFolder(kShippedAssets);
        Theme::SetCurrentForTests(nullptr);
        Engine::World::Reset();
        Engine::Time::Reset();
        Toast::ResetForTests();
        BottomArea::ResetForTests();
        // The size is set before the boot, so the first layout already has the 2.88 scale the
        // tests expect.
        Engine::Screen::SetResolution(1080, 1920);
        // Registration has to come before `Boot`, which would otherwise have no game scene to
        // start.
        GameScene::Register();
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        _clock.Step(kStep);
        // Drops the plays logged during the boot and the first frame, so a test counts only its
        // own sounds.
        Engine::AudioPlayLog::Clear();
    }
    // Shuts the host down while the world and assets it uses still exist, then clears the shared
    // state. The prefs are closed before their folder is deleted.
    void TearDown() override {
        _host->Shutdown();
        _host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        Toast::ResetForTests();
        BottomArea::ResetForTests();
        Engine::Screen::Reset();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::AudioPlayLog::Clear();
        Engine::PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    // Scans the whole world, kept objects included, and returns the first match. With duplicate
    // names the rest go unnoticed, so the reload test counts the containers itself.
    static Ref<Engine::GameObject> Find(const std::string& name) {
        for (const Ref<Engine::GameObject>& object : Engine::World::AllGameObjects()) {
            if (object->Name() == name) return object;
        }
        return nullptr;
    }
    static std::vector<std::string> ChildNames(const Engine::Transform& parent) {
        std::vector<std::string> names;
        for (int i = 0; i < parent.ChildCount(); ++i)
            names.push_back(parent.GetChild(i).GetGameObject().Name());
        return names;
    }
    static Ref<Engine::RectTransform> RectOf(const std::string& name) {
        Ref<Engine::GameObject> object = Find(name);
        if (!object) return nullptr;
        // The cast gives null for an object that has a plain transform instead of a rectangle.
        return Ref<Engine::RectTransform>(dynamic_cast<Engine::RectTransform*>(&object->GetTransform()));
    }
    // A touch down and up at the centre of `rect`, one frame each.
    void Tap(const Engine::RectTransform& rect) {
        // Corner 0 is the lower left and corner 2 the upper right, so their mean is the centre:
        // (0, 0) and (1080, 1920) give (540, 960).
        const auto corners = rect.GetWorldCorners();
        const Engine::Vector2 centre{(corners[0].x + corners[2].x) / 2.0f,
                                     (corners[0].y + corners[2].y) / 2.0f};
        // Down and up go into separate frames, so a tap moves the clock by two steps, 0.125
        // seconds. Animations advance by that much as well.
        Engine::Input::QueueEvent(Engine::InputEvent::TouchDown(1, centre));
        _clock.Step(kStep);
        Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(1, centre));
        _clock.Step(kStep);
    }

    fs::path _folder;
    // Declared before the host, which is built on it, so the clock is destroyed after the host.
    Engine::ManualClock _clock{kStep};
    std::unique_ptr<Engine::HeadlessHost> _host;
    // Starts capturing when the fixture is constructed, before `SetUp`, so messages from the boot
    // are caught too.
    Engine::Console::Capture _console;
};

TEST_F(GameSceneTest, TheSceneIsBuiltAndWired) {
    EXPECT_EQ(GameScene::NAME, Engine::SceneManager::GetActiveScene().Name());
    Ref<Engine::GameObject> canvasObject = Find("GameCanvas");
    ASSERT_TRUE(canvasObject);
    // The screen is matched by width: 1080 pixels / 375 units = 2.88.
    EXPECT_FLOAT_EQ(2.88f, canvasObject->GetComponent<Engine::Canvas>()->ScaleFactor());

    Ref<PopupController> controller = PopupController::Instance();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->PopupContainer());
    EXPECT_EQ("Popups", controller->PopupContainer()->GetGameObject().Name());
    ASSERT_TRUE(controller->Loading());
    EXPECT_FALSE(controller->IsLoadingShown());
    EXPECT_TRUE(controller->Logo());
    EXPECT_TRUE(controller->LogoRectTransform());
    EXPECT_GT(controller->AnimationCurve().Evaluate(0.5f), 0.5f);  // the theme's out-easing curve

    Ref<SoundManager> sound = SoundManager::Instance();
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->IsSoundOn());
    ASSERT_TRUE(sound->MusicSource());
    EXPECT_TRUE(sound->MusicSource()->Loop());
    EXPECT_TRUE(sound->MusicSource()->Clip());
    EXPECT_EQ(4u, sound->SoundSources().size());

    Ref<Engine::GameObject> toast = Find("ToastHolder");
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->GetComponent<Toast>());
    auto* rect = dynamic_cast<Engine::RectTransform*>(&toast->GetTransform());
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ((Engine::Vector2{0.5f, 1.0f}), rect->AnchorMin());
    // The toast waits off to the side: 410 units right of the middle, while half the reference
    // width is only 187.5.
    EXPECT_EQ((Engine::Vector2{410.0f, -187.0f}), rect->AnchoredPosition());
    // Reports each captured line as its own failure, so the output shows the message and not just
    // a count.
    for (const std::string& line : _console.ErrorLines()) ADD_FAILURE() << line;
    for (const std::string& line : _console.WarningLines()) ADD_FAILURE() << line;
}

TEST_F(GameSceneTest, TheSceneRunsTheRoundClock) {
    // The round state is static and the fixture does not reset it, so this test clears it before
    // and after use.
    GameConfig::ResetState();
    GameConfig::SetMode(GameMode::Solo);
    GameConfig::SetData(std::make_shared<GameInfoData>());
    const double before = GameConfig::GetTimePassed();
    // 16 frames of 1/16 second add up to exactly 1 second, which is why the comparison can be
    // strict.
    for (int frame = 0; frame < 16; ++frame) _clock.Step(kStep);
    EXPECT_DOUBLE_EQ(1.0, GameConfig::GetTimePassed() - before);
    GameConfig::ResetState();
}

TEST_F(GameSceneTest, ATapOnASlidingPopupIsSwallowedAndCountsOnceItStands) {
    Ref<ButtonPopup> popup = PopupController::Instance()->OpenPopup(ButtonPopupTemplate());
    ASSERT_TRUE(popup);
    int clicks = 0;
    popup->button->AddButtonClickListener(System::Action<>([&clicks] { ++clicks; }));
    // Opening the popup logs exactly one play; the log was emptied at the end of `SetUp`.
    EXPECT_EQ(1, static_cast<int>(Engine::AudioPlayLog::Entries().size()));

    Tap(*popup->button->GetComponent<Engine::RectTransform>());  // while it slides in
    EXPECT_EQ(0, clicks);
    // Ten frames are 0.625 seconds, enough for the slide to end. The blocker is checked before the
    // second tap, so a slide still running fails there and not as a missing click.
    for (int i = 0; i < 10; ++i) _clock.Step(kStep);
    ASSERT_FALSE(popup->InputBlocker()->IsActiveSelf());
    Tap(*popup->button->GetComponent<Engine::RectTransform>());
    EXPECT_EQ(1, clicks);
}

TEST_F(GameSceneTest, TheGlobalContainerKeepsTheFontsForTheRun) {
    Ref<Engine::GameObject> global = Find("GlobalContainer");
    ASSERT_TRUE(global);
    EXPECT_TRUE(global->GetComponent<GlobalContainer>());
    Ref<FontController> fonts = global->GetComponent<FontController>();
    ASSERT_TRUE(fonts);
    EXPECT_EQ(fonts, FontController::Instance());
    // The kept scene is the one that survives scene loads, so the fonts stay available after a
    // reload.
    EXPECT_EQ(Engine::SceneManager::KeptScene(), global->GetScene());
    // Four font slots share two faces: medium and the text font use the regular one, bold and
    // semi-bold the bold one.
    EXPECT_EQ(Engine::Font::Regular(), fonts->avenirMedium);
    EXPECT_EQ(Engine::Font::Regular(), fonts->tmpFont);
    EXPECT_EQ(Engine::Font::Bold(), fonts->avenirBold);
    EXPECT_EQ(Engine::Font::Bold(), fonts->avenirSemiBold);
}

TEST_F(GameSceneTest, OnlyTheBackgroundStaysOutsideTheSafeAreaPanelWhichKeepsTheDrawOrder) {
    Ref<Engine::GameObject> canvasObject = Find("GameCanvas");
    ASSERT_TRUE(canvasObject);
    EXPECT_TRUE(canvasObject->GetComponent<StandardCanvasScaler>());
    // Child order is draw order, with later siblings on top, so these lists are compared in
    // sequence. Reordering the builder's calls changes what covers what.
    EXPECT_EQ((std::vector<std::string>{"Background", "SafeArea"}), ChildNames(canvasObject->GetTransform()));
    Ref<Engine::GameObject> panel = Find("SafeArea");
    ASSERT_TRUE(panel);
    EXPECT_EQ((std::vector<std::string>{"Logo", "Popups", "ProfileGlass", "Loading", "Toasts"}),
              ChildNames(panel->GetTransform()));
    EXPECT_EQ(Find("Toasts").Get(), &Find("ToastHolder")->GetTransform().Parent()->GetGameObject());
    Ref<ScreenManagement::SafeAreaAdjuster> adjuster =
        panel->GetComponent<ScreenManagement::SafeAreaAdjuster>();
    ASSERT_TRUE(adjuster);
    EXPECT_FALSE(adjuster->isAutoScale);
    EXPECT_FALSE(adjuster->ignoreSafeArea);
    EXPECT_FALSE(adjuster->isBannerAreaDisabled);
    // No inset and no banner: the panel is the whole canvas, so nothing on it moved.
    const auto corners = RectOf("SafeArea")->GetWorldCorners();
    EXPECT_FLOAT_EQ(0.0f, corners[0].x);
    EXPECT_FLOAT_EQ(0.0f, corners[0].y);
    EXPECT_FLOAT_EQ(1080.0f, corners[2].x);
    EXPECT_FLOAT_EQ(1920.0f, corners[2].y);
}

TEST_F(GameSceneTest, TheBannerStripLiftsThePanelWhileTheLoadingOverlayStillCoversTheScreen) {
    // The strip takes 0.069 of the screen's height: 0.069 × 1920 = 132.48 pixels, which becomes
    // the panel's new lower edge.
    BottomArea::SimulateActivationForTests(0.069f, 0.069f);
    _clock.Step(kStep);
    EXPECT_NEAR(0.069f * 1920.0f, RectOf("Popups")->GetWorldCorners()[0].y, 0.01f);
    EXPECT_NEAR(0.069f * 1920.0f, RectOf("SafeArea")->GetWorldCorners()[0].y, 0.01f);

    // Only the address matters here: the same pointer that opens the overlay must be passed to
    // close it.
    const int source = 0;
    PopupController::Instance()->OpenLoading(&source);
    _clock.Step(kStep);
    const auto overlay = RectOf("Loading")->GetWorldCorners();
    EXPECT_LE(overlay[0].x, 0.0f);
    EXPECT_LE(overlay[0].y, 0.0f);
    EXPECT_GE(overlay[2].x, 1080.0f);
    EXPECT_GE(overlay[2].y, 1920.0f);
    // The card stays in the middle of what the panel leaves visible.
    const auto card = RectOf("LoadingCard")->GetWorldCorners();
    const auto lifted = RectOf("SafeArea")->GetWorldCorners();
    // With the strip up, the panel spans 132.48 to 1920, so the card's middle is expected near
    // 1026.24 and not at the screen's 960.
    EXPECT_NEAR((lifted[0].y + lifted[2].y) / 2.0f, (card[0].y + card[2].y) / 2.0f, 0.5f);

    PopupController::Instance()->CloseLoading(&source);
    BottomArea::SimulateDeactivationForTests();
    _clock.Step(kStep);
    EXPECT_NEAR(0.0f, RectOf("Popups")->GetWorldCorners()[0].y, 0.01f);
}

TEST_F(GameSceneTest, AWideScreenMatchesTheHeightAndAReloadKeepsOneGlobalContainer) {
    // Taken before the reload, so the end of the test can tell the surviving container from a new
    // one of the same name.
    Ref<Engine::GameObject> global = Find("GlobalContainer");
    // 1536 / 2048 = 0.75 is wider than 9:16 (0.5625), so the scaler must match the height: 2048 /
    // 667 ≈ 3.07.
    Engine::Screen::SetResolution(1536, 2048);
    Engine::SceneManager::LoadScene(std::string(GameScene::NAME));
    _clock.Step(kStep);
    _clock.Step(kStep);
    Ref<Engine::GameObject> canvasObject = Find("GameCanvas");
    ASSERT_TRUE(canvasObject);
    EXPECT_EQ(1.0f, canvasObject->GetComponent<Engine::CanvasScaler>()->MatchWidthOrHeight());
    const float scale = 2048.0f / GameScene::REFERENCE_HEIGHT;
    EXPECT_FLOAT_EQ(scale, canvasObject->GetComponent<Engine::Canvas>()->ScaleFactor());

    // The screens keep their phone width in the middle; the toast waiting beside them stays hidden.
    Ref<ButtonPopup> popup = PopupController::Instance()->OpenPopup(ButtonPopupTemplate());
    ASSERT_TRUE(popup);
    for (int i = 0; i < 12; ++i) _clock.Step(kStep);
    const auto button = popup->button->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(768.0f, (button[0].x + button[2].x) / 2.0f, 0.5f);
    const auto column = RectOf("Popups")->GetWorldCorners();
    // The column is 375 × 3.07 ≈ 1151 pixels wide around the screen's middle at 768, so it runs
    // from about 192 to 1344.
    EXPECT_NEAR(768.0f - GameScene::REFERENCE_WIDTH * scale / 2.0f, column[0].x, 0.5f);
    EXPECT_NEAR(768.0f + GameScene::REFERENCE_WIDTH * scale / 2.0f, column[2].x, 0.5f);
    const auto toast = RectOf("ToastHolder")->GetWorldCorners();
    EXPECT_GE(toast[0].x, column[2].x);

    // The second scene's container found the first controller and went; the first one stays.
    int containers = 0;
    for (const Ref<Engine::GameObject>& object : Engine::World::AllGameObjects()) {
        if (object->Name() == "GlobalContainer") ++containers;
    }
    EXPECT_EQ(1, containers);
    EXPECT_TRUE(global);
    EXPECT_EQ(global, Find("GlobalContainer"));
    for (const std::string& line : _console.ErrorLines()) ADD_FAILURE() << line;
}

}  // namespace
