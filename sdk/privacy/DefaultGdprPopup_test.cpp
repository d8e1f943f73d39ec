/*
 * Opens the default GDPR popup through GdprManager and works its buttons, then checks what the
 * user and the game would notice: ticks, pages, stored status and CCPA string, analytics events,
 * click sounds and the frame in which the ask ends. The popup tests go through OpenStarted, which
 * forces an ask and runs one frame so that Start has run before a button is pressed. Answers live
 * in PlayerPrefs and sounds and events in shared logs, so loops that depend on them clear them
 * between cases. The last two tests register a developer's own template in place of the default
 * one.
 */
#include "sdk/privacy/DefaultGdprPopup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "engine/Template.h"
#include "engine/host/ScenePath.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/widgets/UiButton.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/UIElements.h"
#include "sdk/privacy/BaseGdprManager.h"
#include "sdk/privacy/BasePrivacyCaller.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/PrivacyTestScene.h"

namespace Zorv::Ostrel::Privacy::Internal {
namespace {

using Engine::GameObject;
using Engine::PlayerPrefs;
using Engine::Ref;

class DefaultGdprPopupTest : public Testing::PrivacyTestScene {
protected:
    // The default popup opened by a forced ask and started (its Start runs on the next frame).
    Ref<DefaultGdprPopup> OpenStarted() {
        // The forced ask opens a popup even when an answer is already stored, which lets tests
        // reopen it after consent. Each call replaces _ask, so a later IsDone check concerns the
        // newest ask only.
        _ask = GdprManager::AskConsentAsync(true);
        Frames(1);
        const Ref<GameObject> panel = GdprManager::PrivacyPanel();
        // With no panel the result is an empty Ref, so the caller's ASSERT_TRUE reports it instead
        // of the helper dereferencing null.
        return panel ? panel->GetComponent<DefaultGdprPopup>() : Ref<DefaultGdprPopup>();
    }
    // Presses `button`, first showing its page as a user would reach it.
    static void Press(const Ref<DefaultGdprPopup>& popup, const std::string& button) {
        // An ASSERT failing in here ends only this helper; the calling test goes on and its own
        // checks still run.
        Ref<Engine::UiButton> found = ButtonNamed(popup->GetGameObject(), button);
        ASSERT_TRUE(found) << button;
        for (int page = 0; page < DefaultGdprPopup::PAGE_COUNT; ++page) {
            // GoToPage is called directly rather than through a navigation button, so reaching the
            // page adds no click sound. Pressing ConsentButton1 from page 0 moves to page 2 and
            // still counts as one click. A button on the current page causes no move.
            if (ObjectNamed(*popup->_pages[static_cast<std::size_t>(page)], button) &&
                page != popup->CurrentPageIndex()) {
                popup->GoToPage(page);
            }
        }
        ASSERT_TRUE(found->GetGameObject().IsActiveInHierarchy()) << button;
        found->Press();
    }
    // Presses `button`, which must be on the page shown.
    static void PressShown(const Ref<DefaultGdprPopup>& popup, const std::string& button) {
        // Does not change the page, unlike Press: a button on a hidden page fails the test. Use it
        // where the navigation itself is being checked.
        Ref<Engine::UiButton> found = ButtonNamed(popup->GetGameObject(), button);
        ASSERT_TRUE(found) << button;
        ASSERT_TRUE(found->GetGameObject().IsActiveInHierarchy()) << button;
        found->Press();
    }
    // Reads the object's own flag, not its parents', so a tick can be checked while its page is
    // hidden. An empty Ref counts as not shown.
    static bool Shown(const Ref<GameObject>& object) { return object && object->IsActiveSelf(); }
    static std::vector<bool> PagesShown(const DefaultGdprPopup& popup) {
        return {Shown(popup._pages[0]), Shown(popup._pages[1]), Shown(popup._pages[2])};
    }
    static int GdprStatusEvents() {
        int count = 0;
        // The comparison adds 1 for a matching name and 0 for another.
        for (const auto& event : GameData::Analytics::RecordedEvents()) count += event.name == "gdpr_status";
        return count;
    }

    // Kept apart from the popup because the two can end in different frames: the popup may be gone
    // while the ask is still running.
    Engine::RoutineHandle _ask;
};

// Both defaults must resolve to a template and no custom one may be set, because the tests after
// this one expect to find DefaultGdprPopup on the panel.
TEST_F(DefaultGdprPopupTest, TheShippedResourceDataNamesBothDefaultTemplates) {
    const Core::ResourceData& resources = Core::ResourceData::Instance();
    EXPECT_EQ(resources.PrivacyPanel.name, "OstrelPrivacyPanel");
    EXPECT_EQ(resources.PrivacyPopup.name, "OstrelPrivacyPopup");
    ASSERT_NE(resources.PrivacyPanel.Resolve(), nullptr);
    ASSERT_NE(resources.PrivacyPopup.Resolve(), nullptr);
    EXPECT_FALSE(Core::DeveloperData::Instance().CustomPrivacyTemplate.IsSet());
    EXPECT_FALSE(Core::DeveloperData::Instance().CustomPrivacyPopup.IsSet());
}

// The combined tick is on when at least one value is on, and the combined button turns both on
// only from both off. For example ConsentButton0 gives true/true, then ConsentButton1 switches the
// first off: the values are false/true, tick 0 stays on and tick 1 goes out. SupportButton turns
// both on.
TEST_F(DefaultGdprPopupTest, TogglesStartOffAndFollowTheirButtons) {
    const struct {
        std::vector<std::string> presses;
        bool value1, value2;
        bool tick0, tick1, tick2;
    } cases[] = {
        {{}, false, false, false, false, false},
        {{"ConsentButton0"}, true, true, true, true, true},
        {{"ConsentButton0", "ConsentButton0"}, false, false, false, false, false},
        {{"ConsentButton1"}, true, false, true, true, false},
        {{"ConsentButton2"}, false, true, true, false, true},
        {{"ConsentButton1", "ConsentButton1"}, false, false, false, false, false},
        // With one value on, the combined toggle clears both.
        {{"ConsentButton1", "ConsentButton0"}, false, false, false, false, false},
        {{"ConsentButton2", "ConsentButton0"}, false, false, false, false, false},
        {{"ConsentButton1", "ConsentButton2", "ConsentButton0"}, false, false, false, false, false},
        {{"ConsentButton0", "ConsentButton1"}, false, true, true, false, true},
        {{"SupportButton"}, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const std::string& press : c.presses) what += press + " ";
        // The toggles live in the popup, so a new popup for each case starts again from both off.
        const Ref<DefaultGdprPopup> popup = OpenStarted();
        ASSERT_TRUE(popup) << what;
        for (const std::string& press : c.presses) Press(popup, press);
        EXPECT_EQ(popup->Consent1Value(), c.value1) << what;
        EXPECT_EQ(popup->Consent2Value(), c.value2) << what;
        EXPECT_EQ(Shown(popup->_consentTick0), c.tick0) << what;
        EXPECT_EQ(Shown(popup->_consentTick1), c.tick1) << what;
        EXPECT_EQ(Shown(popup->_consentTick2), c.tick2) << what;
        // One sound for each press. The log is cleared below, otherwise the next case would count
        // this case's clicks as well.
        EXPECT_EQ(ClickSounds(), static_cast<int>(c.presses.size())) << what;
        Engine::AudioPlayLog::Clear();
        Engine::Object::DestroyImmediate(&popup->GetGameObject());
        // Gives the running ask a frame without its popup before the next case opens another.
        Frames(1);
    }
}

// One toggle is enough for consent: ConsentButton1 alone and then SaveButton gives status 1 with
// "1YNN", while no toggle, or one switched on and off again, gives -1 with "1NYN".
// IUnderstandButton gives -1 even after ConsentButton0 has turned both values on.
TEST_F(DefaultGdprPopupTest, ContinueGivesConsentOnlyWhenAToggleIsOn) {
    const struct {
        std::vector<std::string> presses;
        std::string continueButton;
        int status;
        const char* ccpa;
    } cases[] = {
        {{}, "PlayButton", -1, "1NYN"},
        {{}, "SaveButton", -1, "1NYN"},
        {{"ConsentButton0"}, "PlayButton", 1, "1YNN"},
        {{"ConsentButton0", "ConsentButton0"}, "PlayButton", -1, "1NYN"},
        {{"ConsentButton1"}, "SaveButton", 1, "1YNN"},
        {{"ConsentButton2"}, "SaveButton", 1, "1YNN"},
        {{"SupportButton"}, "PlayButton", 1, "1YNN"},
        {{}, "IUnderstandButton", -1, "1NYN"},
        {{"ConsentButton0"}, "IUnderstandButton", -1, "1NYN"},
    };
    for (const auto& c : cases) {
        const std::string what = c.continueButton + " after " + std::to_string(c.presses.size());
        // Without this a status stored by the previous case could satisfy the next one; with the
        // preferences empty, the result must come from this case's own press.
        PlayerPrefs::DeleteAll();
        const Ref<DefaultGdprPopup> popup = OpenStarted();
        ASSERT_TRUE(popup) << what;
        for (const std::string& press : c.presses) Press(popup, press);
        Press(popup, c.continueButton);
        // Status, CCPA string and the clicked flag are read before any frame runs, so they must be
        // written within the press itself.
        EXPECT_EQ(static_cast<int>(GdprManager::GetStatus()), c.status) << what;
        EXPECT_EQ(PlayerPrefs::GetString(GdprManager::CCPA_STRING_KEY), c.ccpa) << what;
        EXPECT_TRUE(GdprManager::ConsentButtonClicked()) << what;
        // The popup's destruction and the end of the ask come with the next frame. After that the
        // Ref to the destroyed popup tests as false.
        Frames(1);
        EXPECT_TRUE(_ask.IsDone()) << what;
        EXPECT_FALSE(popup) << what;
    }
}

TEST_F(DefaultGdprPopupTest, TheFirstSceneStartsOnTheMainPageWithTheEventElsewhereOnSettings) {
    const struct {
        int scene;
        std::vector<bool> pages;
        bool privacyMode;
        int events;
    } cases[] = {
        {0, {true, false, false}, false, 1},
        {1, {false, false, true}, true, 0},
    };
    for (const auto& c : cases) {
        // The scene is entered only when it is not the active one already, so the scene 0 case
        // normally runs in the fixture's own scene.
        if (Engine::SceneManager::GetActiveScene().BuildIndex() != c.scene) EnterScene(c.scene);
        // Restarted before the popup opens, so that the count covers this case's opening alone and
        // the event of the first case does not leak into the second.
        GameData::Analytics::StartRecordingForTests();
        const Ref<DefaultGdprPopup> popup = OpenStarted();
        ASSERT_TRUE(popup) << c.scene;
        EXPECT_EQ(PagesShown(*popup), c.pages) << c.scene;
        // Scene 0 must open page 0; the other scene must open page 2, the settings page, and send
        // no event.
        EXPECT_EQ(popup->CurrentPageIndex(), c.scene == 0 ? 0 : 2) << c.scene;
        EXPECT_EQ(popup->PrivacyMode(), c.privacyMode) << c.scene;
        ASSERT_EQ(GdprStatusEvents(), c.events) << c.scene;
        if (c.events == 1) {
            // Takes the newest recorded event as the gdpr_status one, so opening the popup must
            // record nothing after it.
            const auto& event = GameData::Analytics::RecordedEvents().back();
            ASSERT_EQ(event.parameters.size(), 1u);
            EXPECT_EQ(event.parameters[0].Key(), "status");
            // The type is checked before the value: std::get would throw if the status were stored
            // as another alternative, such as a wider integer.
            ASSERT_TRUE(std::holds_alternative<std::int32_t>(event.parameters[0].Value()));
            EXPECT_EQ(std::get<std::int32_t>(event.parameters[0].Value()), 0);
        }
        Engine::Object::DestroyImmediate(&popup->GetGameObject());
        Frames(1);
    }
}

// The steps form one walk and their order matters, since PressShown needs the button on the page
// the previous step left open. LearnMoreButton leads from page 0 to 1, ChangeButton from 1 to 2
// and Page3BackButton from 2 to 0; SupportButton is pressed on page 1 and returns to 0.
TEST_F(DefaultGdprPopupTest, PagesFollowTheirButtons) {
    const Ref<DefaultGdprPopup> popup = OpenStarted();
    ASSERT_TRUE(popup);
    const struct {
        const char* button;
        std::vector<bool> pages;
    } steps[] = {
        {"LearnMoreButton", {false, true, false}}, {"ChangeButton", {false, false, true}},
        {"Page3BackButton", {true, false, false}}, {"SettingsButton", {false, false, true}},
        {"Page3BackButton", {true, false, false}}, {"LearnMoreButton", {false, true, false}},
        {"SupportButton", {true, false, false}},
    };
    for (const auto& step : steps) {
        PressShown(popup, step.button);
        EXPECT_EQ(PagesShown(*popup), step.pages) << step.button;
    }
    // Out of range: nothing moves.
    popup->GoToPage(3);
    popup->GoToPage(-1);
    // Valid pages are 0 to 2, so 3 and -1 must leave the index at the 0 that SupportButton set.
    // Moving between pages is no answer, so the popup stays and the ask keeps waiting.
    EXPECT_EQ(popup->CurrentPageIndex(), 0);
    EXPECT_TRUE(popup);
    EXPECT_FALSE(_ask.IsDone());
}

TEST_F(DefaultGdprPopupTest, PrivacyModeBackEndsTheAskNextFrameKeepingTheStatus) {
    // A scene other than the first one is what puts the popup in privacy mode.
    EnterScene(1);
    // An earlier answer is stored first, so that the checks at the end can tell a status left
    // alone from one that was reset or revoked.
    GdprManager::SetStatus(ConsentStatus::Consented);
    GdprManager::SetCCPAString("1YNN");
    const Ref<DefaultGdprPopup> popup = OpenStarted();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->PrivacyMode());
    PressShown(popup, "Page3BackButton");
    // Live for the rest of the click's frame.
    EXPECT_TRUE(popup);
    EXPECT_TRUE(GdprManager::PrivacyPanel());
    EXPECT_FALSE(_ask.IsDone());
    // The first frame removes the popup and its panel; the ask is given one more frame to end. An
    // answer differs: there a single frame is enough for both.
    Frames(1);
    EXPECT_FALSE(popup);
    EXPECT_FALSE(GdprManager::PrivacyPanel());
    Frames(1);
    EXPECT_TRUE(_ask.IsDone());
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::Consented);
    EXPECT_EQ(PlayerPrefs::GetString(GdprManager::CCPA_STRING_KEY), "1YNN");
    // Back leaves without an answer, so the flag that a consent button sets stays false.
    EXPECT_FALSE(GdprManager::ConsentButtonClicked());

    // A later revisit opens a new popup.
    const Ref<DefaultGdprPopup> again = OpenStarted();
    ASSERT_TRUE(again);
    // _ask now holds the second ask's handle, which must be waiting again although the first has
    // ended.
    EXPECT_FALSE(_ask.IsDone());
}

TEST_F(DefaultGdprPopupTest, AnAnswerLeavesThePopupLiveInTheClicksFrameAndGoneAfter) {
    const Ref<DefaultGdprPopup> popup = OpenStarted();
    ASSERT_TRUE(popup);
    Press(popup, "ConsentButton0");
    Press(popup, "PlayButton");
    // An answer makes the manager let go of the panel within the click, while the popup object
    // itself lives until the next frame. Back in privacy mode differs: there the panel is still
    // set after the press.
    EXPECT_FALSE(GdprManager::PrivacyPanel());
    EXPECT_TRUE(popup);
    EXPECT_TRUE(popup->GetGameObject().IsActiveInHierarchy());
    Frames(1);
    EXPECT_FALSE(popup);
}

TEST_F(DefaultGdprPopupTest, EveryButtonPlaysTheClickSound) {
    const char* buttons[] = {"ConsentButton0", "ConsentButton1",  "ConsentButton2",    "SupportButton",
                             "PlayButton",     "SaveButton",      "LearnMoreButton",   "SettingsButton",
                             "ChangeButton",   "Page3BackButton", "IUnderstandButton", "PrivacyPolicyButton"};
    for (const char* button : buttons) {
        const Ref<DefaultGdprPopup> popup = OpenStarted();
        ASSERT_TRUE(popup) << button;
        // An unset sound would show up only as a count of 0 below, so it is ruled out first.
        ASSERT_TRUE(popup->_clickSound) << button;
        // Cleared after opening, so that only the press is counted.
        Engine::AudioPlayLog::Clear();
        Press(popup, button);
        EXPECT_EQ(ClickSounds(), 1) << button;
        // Buttons that answer or close leave the popup live for the rest of the frame, and the
        // others do not close it at all. Destroying it here gives each button a popup of its own.
        if (popup) Engine::Object::DestroyImmediate(&popup->GetGameObject());
        Frames(1);
    }
}

TEST_F(DefaultGdprPopupTest, PrivacyPolicyOpensThePolicyPage) {
    const Ref<DefaultGdprPopup> popup = OpenStarted();
    ASSERT_TRUE(popup);
    Press(popup, "PrivacyPolicyButton");
    EXPECT_EQ(Engine::Application::OpenedUrls(),
              std::vector<std::string>{"https://www.example.com/privacy-policy"});
    // Reading the policy is no answer: the popup must stay open and the ask must go on waiting.
    EXPECT_TRUE(popup);
    EXPECT_FALSE(_ask.IsDone());
}

// Press, PressShown and the tap test find buttons by object name or path, so renaming an object in
// the template breaks them even when the field is still set.
TEST_F(DefaultGdprPopupTest, TheTemplateNamesItsObjectsAfterTheirFields) {
    const Ref<DefaultGdprPopup> popup = OpenStarted();
    ASSERT_TRUE(popup);
    const struct {
        const char* name;
        Ref<Engine::UiButton> field;
    } buttons[] = {
        {"ConsentButton0", popup->_consentButton0},
        {"ConsentButton1", popup->_consentButton1},
        {"ConsentButton2", popup->_consentButton2},
        {"SupportButton", popup->_supportButton},
        {"PlayButton", popup->_playButton},
        {"SaveButton", popup->_saveButton},
        {"LearnMoreButton", popup->_learnMoreButton},
        {"SettingsButton", popup->_settingsButton},
        {"ChangeButton", popup->_changeButton},
        {"Page3BackButton", popup->_page3BackButton},
        {"IUnderstandButton", popup->_iUnderstandButton},
        {"PrivacyPolicyButton", popup->_privacyPolicyButton},
    };
    for (const auto& button : buttons) {
        ASSERT_TRUE(button.field) << button.name;
        EXPECT_EQ(button.field->GetGameObject().Name(), button.name);
    }
    EXPECT_EQ(popup->_consentTick0->Name(), "ConsentTick0");
    EXPECT_EQ(popup->_consentTick1->Name(), "ConsentTick1");
    EXPECT_EQ(popup->_consentTick2->Name(), "ConsentTick2");
    // The combined toggle shares page 0 with Continue; the single toggles sit on the settings page.
    EXPECT_EQ(popup->_consentButton0->GetTransform().Parent()->Parent(), &popup->_pages[0]->GetTransform());
    EXPECT_EQ(popup->_playButton->GetTransform().Parent()->Parent(), &popup->_pages[0]->GetTransform());
    EXPECT_EQ(popup->_consentButton1->GetTransform().Parent()->Parent(), &popup->_pages[2]->GetTransform());
    // Every text came from the SDK's table (no key fell back to "%@").
    EXPECT_TRUE(_console.WarningLines().empty()) << _console.WarningLines().front();
    // The streamed front() is evaluated only when the expectation fails, that is when the list has
    // a line, so it is not called on an empty list.
    EXPECT_TRUE(_console.ErrorLines().empty()) << _console.ErrorLines().front();
}

TEST_F(DefaultGdprPopupTest, TapsReachTheCardsButtonsAndTheDimKeepsThemFromTheGame) {
    // Fixes the coordinates used below: (540, 960) is the centre of a 1080 by 1920 screen and (20,
    // 20) lies near a corner, outside the card.
    Engine::Screen::SetResolution(1080, 1920);
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    // The game's own full-screen button under the popup.
    Ref<GameObject> gameCanvas = GameObject::Create("GameCanvas");
    Ref<Engine::RectTransform> canvasRect = gameCanvas->AddComponent<Engine::RectTransform>();
    canvasRect->SetAnchorMin({0.0f, 0.0f});
    canvasRect->SetAnchorMax({1.0f, 1.0f});
    gameCanvas->AddComponent<Engine::Canvas>()->SetRenderMode(Engine::RenderMode::ScreenSpaceOverlay);
    gameCanvas->AddComponent<Engine::GraphicRaycaster>();
    Ref<GameObject> gameButton = GameObject::Create("GameButton", &gameCanvas->GetTransform());
    Ref<Engine::RectTransform> gameRect = gameButton->AddComponent<Engine::RectTransform>();
    // Anchors from 0 to 1 with a zero size delta stretch the button over its whole parent, so a
    // tap anywhere that gets past the popup would raise gameClicks.
    gameRect->SetAnchorMin({0.0f, 0.0f});
    gameRect->SetAnchorMax({1.0f, 1.0f});
    gameRect->SetSizeDelta({0.0f, 0.0f});
    gameButton->AddComponent<Engine::Image>();
    int gameClicks = 0;
    gameButton->AddComponent<Engine::UiButton>()->OnClick().AddListener(
        System::Action<>([&gameClicks] { ++gameClicks; }));

    // Down and up are queued in separate frames, so each is handled by a frame of its own. When
    // tap returns, the click has been dealt with.
    const auto tap = [this](Engine::Vector2 at) {
        Engine::Input::QueueEvent(Engine::InputEvent::TouchDown(0, at));
        Frames(1);
        Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(0, at));
        Frames(1);
    };
    const auto centreOf = [](const char* path) {
        const std::optional<Engine::Vector2> at = Engine::ScenePath::ScreenCentre(path);
        // A lambda that returns a value cannot use ASSERT, so a missing path is recorded here and
        // the origin is returned to let the test continue.
        EXPECT_TRUE(at.has_value()) << path;
        return at.value_or(Engine::Vector2{0.0f, 0.0f});
    };

    tap({540.0f, 960.0f});
    // Proves that the game's button can be hit at all. Without this a count that stays at 1 later
    // on would say nothing about the dim.
    ASSERT_EQ(gameClicks, 1);  // the game's button answers while no popup is open

    const Ref<DefaultGdprPopup> popup = OpenStarted();
    ASSERT_TRUE(popup);
    tap({20.0f, 20.0f});  // on the dim, outside the card
    EXPECT_EQ(gameClicks, 1);
    tap(centreOf("Page0/Card/ConsentButton0"));
    EXPECT_TRUE(popup->Consent1Value());
    EXPECT_TRUE(Shown(popup->_consentTick0));
    tap(centreOf("Page0/Card/PlayButton"));
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::Consented);
    // No extra frame is needed here, unlike after a direct Press: the click happens inside the
    // frame that tap runs, and the ask ends in that same frame.
    EXPECT_TRUE(_ask.IsDone());
    // One sound for the toggle and one for PlayButton; the taps on the game's button and on the
    // dim add none.
    EXPECT_EQ(ClickSounds(), 2);
    EXPECT_EQ(gameClicks, 1);
}

// A developer's own template: a BasePrivacyCaller with its buttons, with or without a canvas of its own.
Engine::Template<GameObject> CallerTemplate(const std::string& name, bool ownCanvas, bool revokeButton) {
    // The flags are captured by value because the builder runs when the template is instantiated,
    // after this function has returned.
    return Engine::Template<GameObject>(name, [ownCanvas, revokeButton](GameObject& root) {
        root.AddComponent<Engine::RectTransform>();
        if (ownCanvas) root.AddComponent<Engine::Canvas>();
        Ref<BasePrivacyCaller> caller = root.AddComponent<BasePrivacyCaller>();
        Ref<GameObject> agree = GameObject::Create("Agree", &root.GetTransform());
        agree->AddComponent<Engine::RectTransform>();
        caller->_consentButton = agree->AddComponent<Engine::UiButton>();
        Ref<GameObject> refuse = GameObject::Create("Refuse", &root.GetTransform());
        refuse->AddComponent<Engine::RectTransform>();
        Ref<Engine::UiButton> refuseButton = refuse->AddComponent<Engine::UiButton>();
        // The Refuse button exists in both variants and only its link to the caller is optional,
        // so a test can press a button that the caller does not know about.
        if (revokeButton) caller->_revokeButton = refuseButton;
        return Ref<GameObject>(&root);
    });
}

TEST_F(DefaultGdprPopupTest, ADevelopersTemplateIsPlacedByWhetherItBringsACanvas) {
    for (const bool ownCanvas : {false, true}) {
        const std::string name = ownCanvas ? "TestPrivacyWithCanvas" : "TestPrivacyWithoutCanvas";
        Engine::Templates::Register(CallerTemplate(name, ownCanvas, true));
        // The name selects the registered template, so it must match the one given to Register.
        Developer().CustomPrivacyTemplate.name = name;
        GdprManager::OpenPopup();
        const Ref<GameObject> panel = GdprManager::PrivacyPanel();
        ASSERT_TRUE(panel) << name;
        EXPECT_EQ(panel->Name(), name);
        EXPECT_FALSE(panel->GetComponent<DefaultGdprPopup>());
        // A template with its own canvas stays at the scene root, with no parent; one without is
        // placed under the SDK's shared canvas.
        EXPECT_EQ(panel->GetTransform().Parent(),
                  ownCanvas ? nullptr : Core::Internal::UIElements::CanvasTransform().Get())
            << name;
        // Closed first, then given a frame to go away, and only then unregistered, so the template
        // outlives the popup built from it.
        GdprManager::Instance().ClosePopup();
        Frames(1);
        Engine::Templates::Unregister(name);
    }
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(DefaultGdprPopupTest, BasePrivacyCallerBindsConsentAndTheOptionalRevoke) {
    const struct {
        bool revokeButton;
        const char* press;
        int status;
        bool answered;
    } cases[] = {
        {true, "Agree", 1, true},
        {true, "Refuse", -1, true},
        {false, "Agree", 1, true},
        // No revoke button set: the other button is not bound and the popup stays open.
        {false, "Refuse", 0, false},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.press) + (c.revokeButton ? " with revoke" : " without revoke");
        // The last case expects status 0, which would fail if the consent given by the case before
        // it were still stored.
        PlayerPrefs::DeleteAll();
        Engine::Templates::Register(CallerTemplate("TestPrivacyCaller", false, c.revokeButton));
        Developer().CustomPrivacyTemplate.name = "TestPrivacyCaller";
        const Engine::RoutineHandle ask = GdprManager::AskConsentAsync(true);
        const Ref<GameObject> panel = GdprManager::PrivacyPanel();
        ASSERT_TRUE(panel) << what;
        EXPECT_EQ(panel->GetComponent<BasePrivacyCaller>()->_revokeButton.Get() != nullptr, c.revokeButton);
        // No frame runs between opening and this press, unlike in OpenStarted, so the caller must
        // have bound its buttons by the time AskConsentAsync returns.
        ButtonNamed(*panel, c.press)->Press();
        Frames(1);
        EXPECT_EQ(static_cast<int>(GdprManager::GetStatus()), c.status) << what;
        EXPECT_EQ(ask.IsDone(), c.answered) << what;
        // The panel survives exactly when nobody answered: an answer removes it within the frame,
        // while the unbound Refuse leaves it open.
        EXPECT_EQ(static_cast<bool>(panel), !c.answered) << what;
        // Only the unanswered case still has a panel here, and it has to go before its template is
        // unregistered.
        if (panel) Engine::Object::DestroyImmediate(panel);
        Frames(1);
        Engine::Templates::Unregister("TestPrivacyCaller");
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Privacy::Internal
