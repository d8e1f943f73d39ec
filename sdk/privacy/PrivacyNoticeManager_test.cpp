/*
 * Drives the notice through its static calls and button presses, frame by frame, and checks the
 * shared reference, the stored seen flag and whether the ask routine is done. A close empties the
 * shared reference at once, while the object and the waiting routine end a frame later, so the
 * tests keep their own copy of the reference to watch the object. Other cases vary the stored
 * value and the developer's template to cover seen, replaced and unplaceable notices.
 */
#include "sdk/privacy/PrivacyNoticeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Template.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "sdk/core/UIElements.h"
#include "sdk/privacy/DefaultPrivacyPopup.h"
#include "sdk/privacy/PrivacyTemplates.h"
#include "sdk/privacy/PrivacyTestScene.h"

namespace Zorv::Ostrel::Privacy::Internal {
namespace {

using Engine::GameObject;
using Engine::PlayerPrefs;
using Engine::Ref;

class PrivacyNoticeManagerTest : public Testing::PrivacyTestScene {
protected:
    // Presses a button of the open notice once it has started.
    void PressOnNotice(const std::string& button) {
        const Ref<GameObject> notice = PrivacyNoticeManager::InfoPopup();
        // A failed ASSERT returns from this helper alone, so the calling test runs on to its own
        // checks.
        ASSERT_TRUE(notice);
        Ref<Engine::UiButton> found = ButtonNamed(*notice, button);
        ASSERT_TRUE(found) << button;
        found->Press();
    }
};

TEST_F(PrivacyNoticeManagerTest, TheNoticeShowsOncePerInstallUnlessForced) {
    const Engine::RoutineHandle first = PrivacyNoticeManager::AskConsentAsync(false);
    const Ref<GameObject> notice = PrivacyNoticeManager::InfoPopup();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Name(), PrivacyTemplates::PRIVACY_POPUP_TEMPLATE);
    EXPECT_EQ(notice->GetTransform().Parent(), Core::Internal::UIElements::CanvasTransform().Get());
    // Waiting alone must neither end the ask nor mark the notice seen; that takes a close.
    Frames(3);
    EXPECT_FALSE(first.IsDone());
    EXPECT_FALSE(PrivacyNoticeManager::InfoPopupSeen());

    PressOnNotice("ContinueButton");
    EXPECT_EQ(ClickSounds(), 1);
    EXPECT_TRUE(PrivacyNoticeManager::InfoPopupSeen());
    EXPECT_EQ(PlayerPrefs::GetInt(PrivacyNoticeManager::INFO_POPUP_SEEN_KEY), 1);
    EXPECT_FALSE(PrivacyNoticeManager::InfoPopup());
    EXPECT_TRUE(notice);  // destroyed on a later frame, not inside the click
    // This one frame does two things: the ask wakes, finds the reference empty and ends, and the
    // delayed destroy removes the object.
    Frames(1);
    EXPECT_TRUE(first.IsDone());
    EXPECT_FALSE(notice);

    const Engine::RoutineHandle again = PrivacyNoticeManager::AskConsentAsync(false);
    // The seen check ends the routine before its first wait, so the handle is done with no frame
    // run.
    EXPECT_TRUE(again.IsDone());
    EXPECT_FALSE(PrivacyNoticeManager::InfoPopup());

    // The flag is still 1 from the press above, so it is the forced argument alone that opens the
    // notice here.
    const Engine::RoutineHandle forced = PrivacyNoticeManager::AskConsentAsync(true);
    EXPECT_TRUE(PrivacyNoticeManager::InfoPopup());
    EXPECT_FALSE(forced.IsDone());
}

TEST_F(PrivacyNoticeManagerTest, TheAskEndsTheFrameAfterTheCloseClearedTheNotice) {
    const Engine::RoutineHandle ask = PrivacyNoticeManager::AskConsentAsync(false);
    const Ref<GameObject> notice = PrivacyNoticeManager::InfoPopup();
    ASSERT_TRUE(notice);
    // The ask watches the reference, not the object: the object is still there after the close.
    PrivacyNoticeManager::ClosePopup();
    EXPECT_FALSE(PrivacyNoticeManager::InfoPopup());
    EXPECT_TRUE(notice);
    Frames(1);
    EXPECT_TRUE(ask.IsDone());
}

TEST_F(PrivacyNoticeManagerTest, OnlyAStoredOneCountsAsSeen) {
    const struct {
        const char* what;
        void (*store)();
        bool seen;
    } cases[] = {
        {"nothing", [] {}, false},
        {"1", [] { PlayerPrefs::SetInt(PrivacyNoticeManager::INFO_POPUP_SEEN_KEY, 1); }, true},
        {"0", [] { PlayerPrefs::SetInt(PrivacyNoticeManager::INFO_POPUP_SEEN_KEY, 0); }, false},
        {"2", [] { PlayerPrefs::SetInt(PrivacyNoticeManager::INFO_POPUP_SEEN_KEY, 2); }, false},
        {"-1", [] { PlayerPrefs::SetInt(PrivacyNoticeManager::INFO_POPUP_SEEN_KEY, -1); }, false},
        {"text", [] { PlayerPrefs::SetString(PrivacyNoticeManager::INFO_POPUP_SEEN_KEY, "1"); }, false},
        {"float", [] { PlayerPrefs::SetFloat(PrivacyNoticeManager::INFO_POPUP_SEEN_KEY, 1.0f); }, false},
    };
    // The text and float rows store a one under another type; they expect false because an integer
    // read of such a key must fall back to the default 0.
    for (const auto& c : cases) {
        PlayerPrefs::DeleteAll();
        c.store();
        EXPECT_EQ(PrivacyNoticeManager::InfoPopupSeen(), c.seen) << c.what;
        // An unseen notice is asked for again.
        const Engine::RoutineHandle ask = PrivacyNoticeManager::AskConsentAsync(false);
        EXPECT_EQ(ask.IsDone(), c.seen) << c.what;
        // In the "1" row nothing is open and this does nothing. In the other rows it stores a 1,
        // which DeleteAll wipes before the next row.
        PrivacyNoticeManager::ClosePopup();
        Frames(2);
    }
    PrivacyNoticeManager::SetInfoPopupSeen(false);
    // The default of 9 tells a stored 0 from a missing key, which would read as 9.
    EXPECT_EQ(PlayerPrefs::GetInt(PrivacyNoticeManager::INFO_POPUP_SEEN_KEY, 9), 0);
}

TEST_F(PrivacyNoticeManagerTest, OpenKeepsOneNoticeAndCloseWithoutOneStoresNothing) {
    // With no notice open the close returns before it stores the flag, so the key must not even
    // exist afterwards.
    PrivacyNoticeManager::ClosePopup();
    EXPECT_FALSE(PlayerPrefs::HasKey(PrivacyNoticeManager::INFO_POPUP_SEEN_KEY));
    PrivacyNoticeManager::OpenPopup();
    const Ref<GameObject> notice = PrivacyNoticeManager::InfoPopup();
    // Opened again in the same frame and once more after a frame: both calls must stop at the
    // check for a live notice.
    PrivacyNoticeManager::OpenPopup();
    Frames(1);
    PrivacyNoticeManager::OpenPopup();
    EXPECT_EQ(PrivacyNoticeManager::InfoPopup(), notice);
    int notices = 0;
    for (Engine::Transform* child : Core::Internal::UIElements::CanvasTransform()->Children()) {
        // Each canvas child that carries the default popup component adds one, so a second notice
        // would show even if the shared reference still held the first.
        notices += static_cast<bool>(child->GetGameObject().GetComponent<DefaultPrivacyPopup>());
    }
    EXPECT_EQ(notices, 1);
}

TEST_F(PrivacyNoticeManagerTest, PrivacyPolicyOpensThePolicyPageAndKeepsTheNotice) {
    const Engine::RoutineHandle ask = PrivacyNoticeManager::AskConsentAsync(false);
    Frames(1);
    PressOnNotice("PrivacyPolicyButton");
    EXPECT_EQ(ClickSounds(), 1);
    EXPECT_EQ(Engine::Application::OpenedUrls(),
              std::vector<std::string>{"https://www.example.com/privacy-policy"});
    // Opening the policy is no answer: a frame later the notice is still open, the ask still waits
    // and the flag is unset.
    Frames(1);
    EXPECT_TRUE(PrivacyNoticeManager::InfoPopup());
    EXPECT_FALSE(ask.IsDone());
    EXPECT_FALSE(PrivacyNoticeManager::InfoPopupSeen());
}

TEST_F(PrivacyNoticeManagerTest, ADevelopersPopupReplacesTheDefaultOne) {
    // Without a canvas of its own the popup goes under the SDK canvas; with one it keeps no
    // parent. The second pass registers the same name again with the other builder.
    for (const bool ownCanvas : {false, true}) {
        Engine::Templates::Register(Engine::Template<GameObject>("TestNotice", [ownCanvas](GameObject& root) {
            root.AddComponent<Engine::RectTransform>();
            if (ownCanvas) root.AddComponent<Engine::Canvas>();
            return Ref<GameObject>(&root);
        }));
        Developer().CustomPrivacyPopup.name = "TestNotice";
        PrivacyNoticeManager::OpenPopup();
        const Ref<GameObject> notice = PrivacyNoticeManager::InfoPopup();
        ASSERT_TRUE(notice) << ownCanvas;
        EXPECT_EQ(notice->Name(), "TestNotice");
        EXPECT_EQ(notice->GetTransform().Parent(),
                  ownCanvas ? nullptr : Core::Internal::UIElements::CanvasTransform().Get());
        PrivacyNoticeManager::ClosePopup();
        Frames(1);
        EXPECT_FALSE(notice);
    }
    // Takes the name out again so that later tests cannot resolve it.
    Engine::Templates::Unregister("TestNotice");
}

TEST_F(PrivacyNoticeManagerTest, ANoticeThatCannotBePlacedIsReportedAndNotMarkedSeen) {
    Developer().CustomPrivacyPopup.name = "NoSuchNotice";
    const Engine::RoutineHandle ask = PrivacyNoticeManager::AskConsentAsync(false);
    // The failed open leaves the reference empty, so the ask ends at once instead of waiting for a
    // popup that nobody can close, and the flag stays unset for a later ask.
    EXPECT_TRUE(ask.IsDone());
    EXPECT_FALSE(PrivacyNoticeManager::InfoPopup());
    EXPECT_FALSE(PrivacyNoticeManager::InfoPopupSeen());
    EXPECT_EQ(LogLines("PRV"),
              std::vector<std::string>{"Privacy popup not opened: DeveloperData.CustomPrivacyPopup "
                                       "names no template ('NoSuchNotice')"});
}

}  // namespace
}  // namespace Zorv::Ostrel::Privacy::Internal
