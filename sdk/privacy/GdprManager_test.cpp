/*
 * Checks the consent manager from the location rule through to the popup's life on the canvas.
 * Tests of the rule put the base service in the slot and preset the lookup's answer, while popup
 * tests leave the slot empty so that the locator fills it. Time moves only when a test runs
 * frames, which separates what happens inside a call from what needs a later frame. Stored
 * preferences, console lines and live object references serve as the evidence.
 */
#include "sdk/privacy/GdprManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Template.h"
#include "runtime/Exception.h"
#include "sdk/core/UIElements.h"
#include "sdk/device/GeoLocation.h"
#include "sdk/privacy/BaseGdprManager.h"
#include "sdk/privacy/DefaultGdprPopup.h"
#include "sdk/privacy/GdprManagerPlaceholder.h"
#include "sdk/privacy/PrivacyTemplates.h"
#include "sdk/privacy/PrivacyTestScene.h"

namespace Zorv::Ostrel::Privacy {
namespace {

using Engine::GameObject;
using Engine::PlayerPrefs;
using Engine::Ref;
using Tools::GeoLocation;
using Tools::LocationData;

// The base rule with nothing overridden, as a platform that applies it (Android) runs it.
class RuledGdprManager final : public Internal::BaseGdprManager {};

// Adds to the shared privacy scene a way to place the device in a country and a count of the
// popups really on the canvas.
class GdprManagerTest : public Testing::PrivacyTestScene {
protected:
    // The rule in the slot and the lookup answering `country` (and `region`), stored by Init.
    static void LocateAt(const std::string& country, const std::string& region = "") {
        GdprManager::SetInstanceForTests(std::make_unique<RuledGdprManager>());
        // The answer has to be preset before Init, because the lookup delivers it inside that call
        // and the manager keeps what it received then.
        GeoLocation::SetLocationDataForTests(LocationData{country, region, true});
        GdprManager::Init();
    }
    static int PopupCount() {
        int count = 0;
        // Walks the canvas itself instead of asking the manager, whose single reference could not
        // reveal a second popup.
        for (Engine::Transform* child : Core::Internal::UIElements::CanvasTransform()->Children()) {
            if (child->GetGameObject().GetComponent<Internal::DefaultGdprPopup>()) ++count;
        }
        return count;
    }
};

// The near misses matter most: CA as a country is not the region CA of the US, lower case and a
// leading space do not match, and DEU is not DE. Both GB and UK are accepted. DE applies whether
// or not the location is IP based, so that field does not decide the rule.
TEST_F(GdprManagerTest, ApplicabilityIsTheCountryListOrCaliforniaMatchedExactly) {
    RuledGdprManager rule;
    Internal::GdprManagerPlaceholder placeholder;
    const struct {
        LocationData location;
        bool applies;
    } cases[] = {
        {{"US", "CA", true}, true}, {{"US", "NY", true}, false}, {{"CA", "", true}, false},
        {{"CH", "", true}, false},  {{"de", "", true}, false},   {{"", "", false}, false},
        {{"GB", "", true}, true},   {{"UK", "", true}, true},    {{"BR", "", true}, true},
        {{"DE", "", false}, true},  {{"us", "CA", true}, false}, {{"US", "ca", true}, false},
        {{"DEU", "", true}, false}, {{" DE", "", true}, false},  {{"US", "", false}, false},
    };
    for (const auto& c : cases) {
        const std::string what = c.location.CountryCode + "/" + c.location.Region;
        EXPECT_EQ(rule.IsGDPRApplicable(c.location), c.applies) << what;
        // The placeholder gets the same locations, including those where the base rule says yes.
        EXPECT_FALSE(placeholder.IsGDPRApplicable(c.location)) << what;
    }
    // The loop below would still pass if a country were dropped from the list, so the size is
    // pinned as well. Changing the list means changing this number.
    EXPECT_EQ(Internal::BaseGdprManager::GDPRCountries().size(), 33u);
    for (const std::string& country : Internal::BaseGdprManager::GDPRCountries()) {
        EXPECT_TRUE(rule.IsGDPRApplicable({country, "", true})) << country;
    }
}

TEST_F(GdprManagerTest, TheLookupAnswerIsKeptByInitAndEmptyBefore) {
    // Nothing has been requested yet, so the manager must report an empty country and not a
    // leftover from another test.
    EXPECT_EQ(GdprManager::LocationData().CountryCode, "");
    GeoLocation::SetLocationDataForTests(LocationData{"DE", "BY", true});
    GdprManager::Init();
    EXPECT_EQ(GdprManager::LocationData().CountryCode, "DE");
    EXPECT_EQ(GdprManager::LocationData().Region, "BY");
    EXPECT_TRUE(GdprManager::LocationData().IsIPBased);
}

// With a lookup running, the table holds all eight combinations of the other three inputs. With
// none running, three rows suffice to show that the first check wins, even over a stale,
// unconfident answer.
TEST_F(GdprManagerTest, TheHoldFollowsTheLookupAndTheStoredAnswersAge) {
    const struct {
        bool requesting;
        bool shouldRequest;
        bool fresh;
        bool confident;
        bool hold;
    } cases[] = {
        // No lookup running: never held.
        {false, true, false, false, false},
        {false, false, false, false, false},
        {false, true, true, true, false},
        // Asked here and the answer is stale: held until fresh.
        {true, true, false, false, true},
        {true, true, false, true, true},
        // Fresh, or not asked here: held only while the answer is not confident.
        {true, true, true, false, true},
        {true, true, true, true, false},
        {true, false, false, false, true},
        {true, false, false, true, false},
        {true, false, true, false, true},
        {true, false, true, true, false},
    };
    for (const auto& c : cases) {
        // With no status stored, DE calls for an ask and US without a region does not, so the
        // country alone sets this input.
        LocateAt(c.shouldRequest ? "DE" : "US");
        GeoLocation::SetIsRequestingForTests(c.requesting);
        GeoLocation::SetIsFreshForTests(c.fresh);
        GeoLocation::SetIsConfidentForTests(c.confident);
        // Confirms the row's premise first; otherwise a wrong location setup would show up as a
        // misleading hold result.
        ASSERT_EQ(GdprManager::ConsentShouldBeRequested(), c.shouldRequest);
        EXPECT_EQ(GdprManager::LoaderHoldRequired(), c.hold)
            << c.requesting << c.shouldRequest << c.fresh << c.confident;
    }
}

TEST_F(GdprManagerTest, ConsentIsRequestedWhereGdprAppliesUnlessTheStatusIsAnAnswer) {
    const struct {
        int stored;
        bool requestedWhereApplies;
    } cases[] = {{-1, true}, {0, true}, {1, false}, {2, false}, {7, true}};
    for (const auto& c : cases) {
        // The raw number is written past SetStatus so that values outside the enum can be tried
        // too.
        PlayerPrefs::SetInt(GdprManager::GDPR_STATUS_KEY, c.stored);
        // A number outside the enum reads as that number (the admin panel shows it).
        EXPECT_EQ(static_cast<int>(GdprManager::GetStatus()), c.stored);

        LocateAt("DE");
        // Cleared after the setup, so the exact comparison below sees only what the decision
        // itself logs.
        _console.Clear();
        EXPECT_EQ(GdprManager::ConsentShouldBeRequested(), c.requestedWhereApplies) << c.stored;
        EXPECT_EQ(LogLines("ADS"), std::vector<std::string>{"User region is DE"}) << c.stored;

        LocateAt("US", "NY");
        _console.Clear();
        // The location is judged before the status: even -1 and 7, which lead to an ask in DE,
        // give false here.
        EXPECT_FALSE(GdprManager::ConsentShouldBeRequested()) << c.stored;
        EXPECT_EQ(LogLines("ADS"), (std::vector<std::string>{"User region is US", "GDPR is not applicable"}))
            << c.stored;
    }
}

TEST_F(GdprManagerTest, AStoredStatusOfAnotherTypeReadsAsUnknown) {
    // The text holds 1, which as an integer would count as an answer and suppress the ask. Reading
    // Unknown and asking in FR therefore proves that the text was not converted.
    PlayerPrefs::SetString(GdprManager::GDPR_STATUS_KEY, "1");
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::Unknown);
    LocateAt("FR");
    EXPECT_TRUE(GdprManager::ConsentShouldBeRequested());
    // The same number as a float, replacing the text under the same key, must not be converted
    // either.
    PlayerPrefs::SetFloat(GdprManager::GDPR_STATUS_KEY, 1.0f);
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(GdprManager::HasBeenShownBefore());
}

TEST_F(GdprManagerTest, ApplyAndRevokeWorkWithoutAPopup) {
    const struct {
        void (*answer)();
        ConsentStatus status;
        const char* ccpa;
        const char* line;
    } cases[] = {
        {&GdprManager::ApplyConsent, ConsentStatus::Consented, "1YNN", "CCPA consent applied"},
        {&GdprManager::RevokeConsent, ConsentStatus::Denied, "1NYN", "CCPA consent revoked"},
    };
    for (const auto& c : cases) {
        // The reset lowers the clicked flag but leaves the preferences, so both calls are needed
        // to keep the first row's answer out of the second.
        GdprManager::ResetForTests();
        PlayerPrefs::DeleteAll();
        _console.Clear();
        // With no panel open, the answer still goes through the service's ClosePopup, which has to
        // cope with having nothing to close.
        ASSERT_FALSE(GdprManager::PrivacyPanel());
        c.answer();
        EXPECT_EQ(GdprManager::GetStatus(), c.status);
        EXPECT_EQ(PlayerPrefs::GetString(GdprManager::CCPA_STRING_KEY), c.ccpa);
        EXPECT_EQ(LogLines("ADS"), std::vector<std::string>{c.line});
        EXPECT_TRUE(GdprManager::ConsentButtonClicked());
        EXPECT_TRUE(GdprManager::HasBeenShownBefore());
        EXPECT_FALSE(GdprManager::PrivacyPanel());
    }
    // TCFHandled suppresses the ask like Consented does, yet it is no answer to this popup, so it
    // must not count as shown.
    GdprManager::SetStatus(ConsentStatus::TCFHandled);
    EXPECT_FALSE(GdprManager::HasBeenShownBefore());
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(GdprManagerTest, ASecondOpenPopupKeepsTheOneInstance) {
    GdprManager::OpenPopup();
    const Ref<GameObject> first = GdprManager::PrivacyPanel();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), Internal::PrivacyTemplates::GDPR_POPUP_TEMPLATE);
    EXPECT_EQ(first->GetTransform().Parent(), Core::Internal::UIElements::CanvasTransform().Get());
    // One repeat comes in the same frame and one after a frame has run, so the popup is reused
    // both when just created and when already settled.
    GdprManager::OpenPopup();
    Frames(1);
    GdprManager::OpenPopup();
    EXPECT_EQ(GdprManager::PrivacyPanel(), first);
    // An equal reference alone would miss an extra popup left on the canvas beside the first.
    EXPECT_EQ(PopupCount(), 1);
}

TEST_F(GdprManagerTest, ClosePopupForgetsAtOnceAndDestroysOnALaterFrame) {
    GdprManager::OpenPopup();
    // This reference tests false once the object is destroyed, whereas the manager's is emptied by
    // the close, so the two moments can be told apart.
    const Ref<GameObject> panel = GdprManager::PrivacyPanel();
    ASSERT_TRUE(panel);
    GdprManager::Instance().ClosePopup();
    EXPECT_FALSE(GdprManager::PrivacyPanel());
    EXPECT_TRUE(panel);  // still there for the rest of this frame
    Frames(1);
    EXPECT_FALSE(panel);
    // Closing with nothing open does nothing; a new popup can open.
    GdprManager::Instance().ClosePopup();
    // A reference left over from the closed popup would make this call keep the old one instead of
    // opening another.
    GdprManager::OpenPopup();
    EXPECT_TRUE(GdprManager::PrivacyPanel());
}

TEST_F(GdprManagerTest, TheAskRunsOnlyWhenRequestedOrForcedAndOpensThePopupOnThePlaceholder) {
    // The located service off Android is the placeholder: nothing applies, so only a forced ask opens.
    GeoLocation::SetLocationDataForTests(LocationData{"DE", "", true});
    // DE would call for an ask under the base rule, so the automatic ask below ends only because
    // of the placeholder.
    GdprManager::Init();
    EXPECT_NE(dynamic_cast<Internal::GdprManagerPlaceholder*>(&GdprManager::Instance()), nullptr);
    const std::vector<std::string> info = _console.InfoLines();
    EXPECT_NE(std::find(info.begin(), info.end(), "Instance created: GdprManagerPlaceholder"), info.end());
    EXPECT_TRUE(_console.ErrorLines().empty());
    const Engine::RoutineHandle automatic = GdprManager::AskConsentAsync(false);
    // The routine runs up to its first wait inside the call, and here it returns before reaching
    // one.
    EXPECT_TRUE(automatic.IsDone());
    EXPECT_FALSE(GdprManager::PrivacyPanel());

    const Engine::RoutineHandle forced = GdprManager::AskConsentAsync(true);
    EXPECT_TRUE(GdprManager::PrivacyPanel());  // opened inside the call
    // Several frames without an answer show that the wait lasts as long as the popup is alive.
    Frames(3);
    EXPECT_FALSE(forced.IsDone());
    GdprManager::ApplyConsent();
    // The answer only raises a flag; the waiting routine sees it when it resumes on the next
    // frame.
    Frames(1);
    EXPECT_TRUE(forced.IsDone());
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::Consented);
}

TEST_F(GdprManagerTest, TheAskEndsWhenThePanelDisappearsUnansweredStoringNothing) {
    // A known earlier answer makes an unwanted write visible: storing either Consented or Unknown
    // would change it.
    GdprManager::SetStatus(ConsentStatus::Denied);
    const Engine::RoutineHandle ask = GdprManager::AskConsentAsync(true);
    const Ref<GameObject> panel = GdprManager::PrivacyPanel();
    ASSERT_TRUE(panel);
    Frames(2);
    EXPECT_FALSE(ask.IsDone());
    // Destroys the object directly, bypassing ClosePopup, so the manager still holds a reference
    // that has gone dead.
    Engine::Object::Destroy(panel);
    // Destruction and the routine's next look at the panel both need frames to run.
    Frames(2);
    EXPECT_TRUE(ask.IsDone());
    EXPECT_FALSE(GdprManager::ConsentButtonClicked());
    EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::Denied);
    EXPECT_FALSE(PlayerPrefs::HasKey(GdprManager::CCPA_STRING_KEY));
}

// Each row breaks the popup at a different point: no name, an unknown name, a template with no
// builder, and a builder that throws. In all four the ask must end inside the call, with one error
// and nothing stored.
TEST_F(GdprManagerTest, OpenPopupReportsATemplateItCannotPlaceAndTheAskEnds) {
    // A copy of the working template, kept because the rows below register broken ones under the
    // same name.
    const Engine::Template<GameObject> shipped =
        *Engine::Templates::Find<GameObject>(Internal::PrivacyTemplates::GDPR_POPUP_TEMPLATE);
    const struct {
        const char* what;
        std::string resourceName;
        bool registerEmpty;
        bool registerThrowing;
        std::string error;
    } cases[] = {
        {"unset", "", false, false, "Privacy popup not opened: ResourceData.PrivacyPanel is not set"},
        {"unknown", "NoSuchPanel", false, false,
         "Privacy popup not opened: ResourceData.PrivacyPanel names no template ('NoSuchPanel')"},
        {"empty", "OstrelPrivacyPanel", true, false,
         "Privacy popup not opened: ResourceData.PrivacyPanel names no template ('OstrelPrivacyPanel')"},
        {"throwing", "OstrelPrivacyPanel", false, true,
         "Privacy popup not opened: ResourceData.PrivacyPanel ('OstrelPrivacyPanel') failed: "
         "System.InvalidOperationException: broken template"},
    };
    for (const auto& c : cases) {
        Resource().PrivacyPanel.name = c.resourceName;
        if (c.registerEmpty) Engine::Templates::Register(Engine::Template<GameObject>(shipped.Name(), {}));
        if (c.registerThrowing) {
            Engine::Templates::Register(Engine::Template<GameObject>(shipped.Name(), [](GameObject& root) {
                // The child is attached before the throw, so the root count further down also
                // covers a popup that was only partly built.
                GameObject::Create("HalfBuilt", &root.GetTransform());
                throw System::InvalidOperationException("broken template");
                // Never reached, but it gives the lambda a Ref return type; with the throw alone
                // the type would be deduced as void.
                return Ref<GameObject>(&root);
            }));
        }
        // Taken before the ask, so any object the failed attempt leaves at the scene's root shows
        // as a difference.
        const int before = static_cast<int>(Engine::SceneManager::GetActiveScene().RootCount());
        _console.Clear();
        const Engine::RoutineHandle ask = GdprManager::AskConsentAsync(true);
        // No panel exists after the failed opening, so the wait loop is never entered and no frame
        // is needed.
        EXPECT_TRUE(ask.IsDone()) << c.what;
        EXPECT_FALSE(GdprManager::PrivacyPanel()) << c.what;
        const std::vector<std::string> errors = LogLines("PRV");
        ASSERT_EQ(errors.size(), 1u) << c.what;
        // Only the start of the line is compared, since further text may follow the expected
        // message.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.what << ": " << errors[0];
        EXPECT_EQ(Engine::SceneManager::GetActiveScene().RootCount(), before) << c.what;
        EXPECT_EQ(GdprManager::GetStatus(), ConsentStatus::Unknown) << c.what;
        // Puts the working template back before the next row registers its own variant.
        Engine::Templates::Register(shipped);
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Privacy
