/*
 * Runs the consent platform through whole sessions on a headless engine: start, ready, notice or
 * preferences, answer, and a new start on the same files. The platform has its own thread, so
 * tests step frames and then wait for events before they read what was recorded. An answer is
 * checked in several places that must agree: the state file, the IAB preference keys, the decoded
 * consent string and the vendors the platform reports. Taps go through the real input path, while
 * TestControl answers or closes the screens directly. Table tests call Restart for each case,
 * because settings and files take effect at the next start.
 */
#include "sdks/consent/ConsentPlatform.h"

#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/render/ScreenCapture.h"
#include "engine/testing/ReadOnlyFolder.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Toggle.h"
#include "sdks/consent/ConsentPlatformFixture.h"
#include "sdks/consent/TcString.h"
#include "sdks/consent/TcfKeys.h"

namespace Sdks::Consent {
namespace {

namespace fs = std::filesystem;
using Engine::PlayerPrefs;
using Strings = std::vector<std::string>;

// Adds helpers for reading a stored answer, swapping the vendor list and reaching the toggles on
// the preferences screen.
class ConsentPlatformTest : public ConsentPlatformFixture {
protected:
    static TcModel DecodedTcString() {
        // A string that does not decode fails the test but gives an empty model, so the checks
        // that follow still run instead of std::get throwing.
        std::variant<TcModel, TcError> model = TcString::Decode(PlayerPrefs::GetString("IABTCF_TCString"));
        EXPECT_TRUE(std::holds_alternative<TcModel>(model));
        return std::holds_alternative<TcModel>(model) ? std::get<TcModel>(model) : TcModel{};
    }
    // Writes a vendor list into a private assets folder and points the platform at it.
    void UseVendorList(const std::string& text) {
        // Lies inside the data folder, so TearDown removes it. The setting outlasts Restart and
        // holds until the next test's SetUp or another call.
        const fs::path assets = _folder / "assets";
        WriteFile(assets / "consent" / "vendor_list.json", text);
        Engine::ResourcePath::SetAssetsFolder(assets);
    }
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> moved;
        // Before anything has been stored the folder may not exist, and the iterator would throw
        // on it.
        if (!fs::exists(_folder / "consent")) return moved;
        for (const fs::directory_entry& entry : fs::directory_iterator(_folder / "consent")) {
            // Searching backwards from position 0 can only match at the very start, so this asks
            // whether the name begins with the prefix.
            if (entry.path().filename().string().rfind("state.json.damaged-", 0) == 0)
                moved.push_back(entry.path());
        }
        return moved;
    }
    // Gives a null reference when no active object has this path, so callers test the result
    // before they use it, as the loop over the toggles does.
    static Engine::Ref<Engine::Toggle> ToggleAt(const std::string& path) {
        Engine::Ref<Engine::GameObject> object = Engine::ScenePath::FindActive(path);
        EXPECT_TRUE(object) << path;
        return object ? object->GetComponent<Engine::Toggle>() : Engine::Ref<Engine::Toggle>();
    }
};

// Auto asks the provider; only the listed countries, exactly in upper case, need consent. A provider that
// never answers leaves the country unknown when the region wait ends.
TEST_F(ConsentPlatformTest, RegionDecidesWhetherConsentIsRequired) {
    struct Case {
        Region region;
        std::optional<std::string> country;
        bool required;
    };
    // The codes are compared as they stand: "DEU", " DE" and "UK" do not count, although "DE" and
    // "GB" do. With Gdpr or None the country plays no part.
    const Case cases[] = {
        {Region::Auto, "DE", true},  {Region::Auto, "CH", true},          {Region::Auto, "GB", true},
        {Region::Auto, "IS", true},  {Region::Auto, "NO", true},          {Region::Auto, "LI", true},
        {Region::Auto, "BR", false}, {Region::Auto, "US", false},         {Region::Auto, "de", false},
        {Region::Auto, "", false},   {Region::Auto, "DEU", false},        {Region::Auto, " DE", false},
        {Region::Auto, "UK", false}, {Region::Auto, std::nullopt, false}, {Region::Gdpr, "US", true},
        {Region::Gdpr, "", true},    {Region::None, "DE", false},         {Region::None, std::nullopt, false},
    };
    for (const Case& test : cases) {
        const std::string label =
            std::to_string(static_cast<int>(test.region)) + " " + test.country.value_or("<pending>");
        // No case stores an answer, so in each one consent has to be collected exactly when it is
        // required.
        Restart();
        // Leaves the UI unset, so no notice opens. The pending Auto case becomes ready after the
        // region wait of 4 seconds, well inside the 10 that StartPlatform allows.
        StartPlatform(SettingsFor(test.region, test.country), kNotice, false);
        ASSERT_TRUE(ConsentPlatform::Shared().IsReady()) << label;
        EXPECT_EQ(ConsentPlatform::Shared().IsConsentRequired(), test.required) << label;
        EXPECT_EQ(ConsentPlatform::Shared().ShouldConsentBeCollected(), test.required) << label;
        // The default of -1 tells a key that is missing from one that was written as 0.
        EXPECT_EQ(PlayerPrefs::GetInt("IABTCF_gdprApplies", -1), test.required ? 1 : 0) << label;
    }
}

// Ready comes after the latency; in auto, a pending lookup holds it until the region wait is over, and an
// answer that arrives during the wait releases it at once.
TEST_F(ConsentPlatformTest, ReadyWaitsForTheLatencyAndThePendingRegion) {
    ConsentPlatform::Shared().Configure(SettingsFor(Region::Gdpr));
    ConsentPlatform::Shared().Initialize(kKey, kNotice);
    // The loop below stops after 19 frames, at 0.296875 seconds, just short of the 0.3 latency.
    const double start = Engine::Time::RealtimeSinceStartup();
    while (Engine::Time::RealtimeSinceStartup() - start < 0.29) Frames(1);
    TestControl::WaitForEvents();
    EXPECT_FALSE(ConsentPlatform::Shared().IsReady());
    EXPECT_FALSE(ConsentPlatform::Shared().IsConsentRequired()) << "nothing is answered before ready";
    // None, not an empty set: before ready the platform does not know the answer yet.
    EXPECT_EQ(ConsentPlatform::Shared().EnabledVendorIds(), std::nullopt);
    // The twentieth frame reaches 0.3125 seconds and passes the latency.
    Frames(2);
    TestControl::WaitForEvents();
    EXPECT_TRUE(ConsentPlatform::Shared().IsReady());
    EXPECT_EQ(Events(), Strings{"ready"});

    std::optional<std::string> country;
    Settings settings;
    // Captures by reference, so the test can make the lookup answer in the middle of the wait by
    // assigning country.
    settings.regionProvider = [&country] { return country; };
    Restart();
    ConsentPlatform::Shared().Configure(settings);
    ConsentPlatform::Shared().Initialize(kKey, kNotice);
    // The loop below takes 255 frames, to 3.984375 seconds; the region wait of 4.0 ends exactly on
    // frame 256.
    const double again = Engine::Time::RealtimeSinceStartup();
    while (Engine::Time::RealtimeSinceStartup() - again < 3.98) Frames(1);
    TestControl::WaitForEvents();
    EXPECT_FALSE(ConsentPlatform::Shared().IsReady()) << "still waiting on the region";
    Frames(3);
    TestControl::WaitForEvents();
    EXPECT_TRUE(ConsentPlatform::Shared().IsReady());
    // The lookup never answered, and an unknown country counts as one where consent does not
    // apply.
    EXPECT_FALSE(ConsentPlatform::Shared().IsConsentRequired());

    Restart();
    country.reset();
    ConsentPlatform::Shared().Configure(settings);
    ConsentPlatform::Shared().Initialize(kKey, kNotice);
    // One second: the latency is long over, so the pending country alone holds ready back.
    Frames(64);
    TestControl::WaitForEvents();
    EXPECT_FALSE(ConsentPlatform::Shared().IsReady());
    country = "FR";
    // One frame is enough, because the provider is asked again while the platform waits.
    Frames(1);
    TestControl::WaitForEvents();
    EXPECT_TRUE(ConsentPlatform::Shared().IsReady());
    EXPECT_TRUE(ConsentPlatform::Shared().IsConsentRequired());
}

// However slowly the platform's thread is scheduled, the frame in which ready is decided does not end
// before the listeners heard it; a scene load during the wait does not stop the timers.
TEST_F(ConsentPlatformTest, ListenersHearEventsWithinTheFrame) {
    ConsentPlatform::Shared().Configure(SettingsFor(Region::Gdpr));
    ConsentPlatform::Shared().SetupUI();
    ConsentPlatform::Shared().Initialize(kKey, kNotice);
    Frames(2);
    // Loaded while the latency is still running; the platform's timers must not go away with the
    // old scene.
    Engine::SceneManager::LoadScene("Second");
    int frames = 2;
    // Stops at one second, about three times the latency, so a lost timer fails the test instead
    // of hanging it.
    while (!ConsentPlatform::Shared().IsReady() && frames < 64) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(ConsentPlatform::Shared().IsReady());
    // Events is read straight after the frame. A wait before it would hide a frame that returned
    // before the listeners were called.
    EXPECT_EQ(Events(), (Strings{"ready", "noticeShown"})) << "no WaitForEvents needed";
    EXPECT_TRUE(TestControl::NoticeOpen());
}

TEST_F(ConsentPlatformTest, HeldReadyComesOnceReleased) {
    // Set before Initialize, so the latency runs out while ready is held.
    TestControl::HoldReady(true);
    ConsentPlatform::Shared().Configure(SettingsFor(Region::Gdpr));
    ConsentPlatform::Shared().Initialize(kKey, kNotice);
    // Two seconds, far beyond the latency of 0.3, so nothing but the hold can be keeping ready
    // back.
    Frames(128);
    TestControl::WaitForEvents();
    EXPECT_FALSE(ConsentPlatform::Shared().IsReady());
    EXPECT_TRUE(Events().empty());
    TestControl::HoldReady(false);
    Frames(1);
    TestControl::WaitForEvents();
    EXPECT_EQ(Events(), Strings{"ready"});
}

// One listener object is held once however often it is added; removing an unknown one changes nothing, and
// a removed one hears no more.
TEST_F(ConsentPlatformTest, ListenersAreHeldOnce) {
    // SetUp has already added this object. Were it held twice, each event would appear twice in
    // the list below.
    ConsentPlatform::Shared().AddEventListener(_listener);
    // A null listener must not disturb the events raised later.
    ConsentPlatform::Shared().AddEventListener(nullptr);
    ConsentPlatform::Shared().RemoveEventListener(std::make_shared<EventListener>());
    std::vector<std::string> second;
    std::mutex secondMutex;
    auto other = std::make_shared<EventListener>();
    other->ready = [&] {
        // Called on the platform's thread, so the vector is locked while it is written.
        std::lock_guard lock(secondMutex);
        second.push_back("ready");
    };
    // Thrown on the platform's thread, where it has to be caught for the next listener to be
    // called and the program to go on.
    other->noticeShown = [] { throw std::runtime_error("a listener that throws"); };
    ConsentPlatform::Shared().AddEventListener(other);
    // The recording listener now comes after the throwing one.
    ConsentPlatform::Shared().RemoveEventListener(_listener);
    ConsentPlatform::Shared().AddEventListener(_listener);
    StartPlatform(SettingsFor(Region::Gdpr));
    EXPECT_EQ(Events(), (Strings{"ready", "noticeShown"})) << "the throwing listener did not stop the others";
    EXPECT_EQ(second, Strings{"ready"});

    // Removed while the notice is still open, so the hidden and changed events of the answer below
    // have to pass it by.
    ConsentPlatform::Shared().RemoveEventListener(_listener);
    TestControl::AnswerAll();
    TestControl::WaitForEvents();
    EXPECT_EQ(Events(), (Strings{"ready", "noticeShown"}));
}

// The stored answer holds for the same notice and policy version until the lifetime is over.
TEST_F(ConsentPlatformTest, ShouldCollectFollowsTheStoredAnswer) {
    StartPlatform(SettingsFor(Region::Gdpr));
    ASSERT_TRUE(TestControl::NoticeOpen());
    TestControl::AnswerAll();
    TestControl::WaitForEvents();
    EXPECT_FALSE(ConsentPlatform::Shared().ShouldConsentBeCollected()) << "right after the answer";
    EXPECT_TRUE(ConsentPlatform::Shared().IsConsentRequired());
    // The text of a valid answer, from which each case below builds its own state file.
    const std::string answered = ReadFile(StatePath());

    struct Case {
        const char* what;
        std::string noticeId;
        int daysLater;
        int policyVersion;  // written into the stored answer; 4 is the list's
        bool collect;
    };
    // The lifetime is 365 days by default, so 364 days later the answer still holds and 366 days
    // later it does not. The notice id and the policy version each end it on their own.
    const Case cases[] = {
        {"same notice, next run", kNotice, 0, 4, false},   {"364 days later", kNotice, 364, 4, false},
        {"a new notice id", "another-notice", 0, 4, true}, {"a new policy version", kNotice, 0, 3, true},
        {"366 days later", kNotice, 366, 4, true},
    };
    for (const Case& test : cases) {
        Restart();
        // Parsed afresh for each case, so a changed policy version does not carry over to the
        // next.
        nlohmann::json state = nlohmann::json::parse(answered);
        state["policyVersion"] = test.policyVersion;
        // Written before the platform starts, since the stored answer is read on the way to ready.
        WriteFile(StatePath(), state.dump());
        // Lies over the fixture's pinned date until the end of this iteration; the next case
        // starts from the original day again.
        System::ScopedClock later(System::DateTime(2026, 3, 4, 5, 6, 7, System::DateTimeKind::Utc)
                                      .AddDays(static_cast<double>(test.daysLater)));
        StartPlatform(SettingsFor(Region::Gdpr), test.noticeId);
        EXPECT_EQ(ConsentPlatform::Shared().ShouldConsentBeCollected(), test.collect) << test.what;
        EXPECT_EQ(TestControl::NoticeOpen(), test.collect) << test.what;
        // The consent string is published only while the answer holds; one that has lapsed leaves
        // no key behind.
        EXPECT_EQ(PlayerPrefs::HasKey("IABTCF_TCString"), !test.collect) << test.what;
        // After ready the set exists, so it can be dereferenced; with no valid answer it is empty.
        EXPECT_EQ(ConsentPlatform::Shared().EnabledVendorIds()->empty(), test.collect) << test.what;
    }
}

// The keys after each kind of answer, read with the type the framework gives them: a key read as the
// other type gives the default.
TEST_F(ConsentPlatformTest, IabKeysAfterEachAnswer) {
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas in the table convert to because they capture
        // nothing.
        void (*answer)();
        // One character for each of the 11 purposes, purpose 1 first: agreeing to 1 and 3 gives
        // "10100000000".
        std::string purposes;
        std::string specialFeatures;
        // Numbers of the vendors in the consent string. Vendors whose name starts with "c:" have
        // none, so agreeing to all enables five names but gives three numbers.
        std::set<int> vendorIds;
        std::set<std::string> enabled;
    };
    const Case cases[] = {
        {"agree all",
         [] { TestControl::AnswerAll(); },
         "11111111111",
         "11",
         {755, 1001, 1002},
         {"google", "c:googleana-4TXnJigR", "test-ad-exchange", "test-measurement", "c:crash-reports"}},
        {"disagree all", [] { TestControl::AnswerNone(); }, "00000000000", "00", {}, {}},
        {"purposes 1 and 3 with google",
         [] {
             TestControl::Answer({1, 3}, {"google"});
         },
         "10100000000",
         "00",
         {755},
         {"google"}},
    };
    for (const Case& test : cases) {
        Restart();
        // The answer of the case before is still on disk and would keep the notice from opening.
        TestControl::ForgetAnswer();
        StartPlatform(SettingsFor(Region::Gdpr));
        ASSERT_TRUE(TestControl::NoticeOpen()) << test.what;
        EXPECT_FALSE(PlayerPrefs::HasKey("IABTCF_TCString")) << "no answer yet: " << test.what;
        test.answer();
        TestControl::WaitForEvents();

        // The defaults, -1 here and "-" for text, are values the platform does not write, so a
        // missing key cannot pass for a real one.
        EXPECT_EQ(PlayerPrefs::GetInt("IABTCF_CmpSdkID", -1), 300) << test.what;
        EXPECT_EQ(PlayerPrefs::GetInt("IABTCF_CmpSdkVersion", -1), 1) << test.what;
        EXPECT_EQ(PlayerPrefs::GetInt("IABTCF_PolicyVersion", -1), 4) << test.what;
        EXPECT_EQ(PlayerPrefs::GetInt("IABTCF_gdprApplies", -1), 1) << test.what;
        EXPECT_EQ(PlayerPrefs::GetInt("IABTCF_PurposeOneTreatment", -1), 0) << test.what;
        EXPECT_EQ(PlayerPrefs::GetInt("IABTCF_UseNonStandardTexts", -1), 0) << test.what;
        EXPECT_EQ(PlayerPrefs::GetString("IABTCF_PublisherCC", "-"), "AA") << test.what;
        EXPECT_EQ(PlayerPrefs::GetString("IABTCF_PurposeConsents", "-"), test.purposes) << test.what;
        // The answers give consent only; legitimate interest stays zero throughout, for purposes
        // and for vendors.
        EXPECT_EQ(PlayerPrefs::GetString("IABTCF_PurposeLegitimateInterests", "-"), "00000000000")
            << test.what;
        EXPECT_EQ(PlayerPrefs::GetString("IABTCF_SpecialFeaturesOptIns", "-"), test.specialFeatures)
            << test.what;
        const std::string vendors = PlayerPrefs::GetString("IABTCF_VendorConsents", "-");
        // The string runs up to the highest vendor number in the list, 1002, whatever the answer
        // was. The later lookup by position needs this length.
        ASSERT_EQ(vendors.size(), 1002u) << test.what;
        std::set<int> consented;
        for (std::size_t i = 0; i < vendors.size(); ++i) {
            // Position 0 stands for vendor 1, so a '1' at index 754 means vendor 755.
            if (vendors[i] == '1') consented.insert(static_cast<int>(i) + 1);
        }
        EXPECT_EQ(consented, test.vendorIds) << test.what;
        EXPECT_EQ(PlayerPrefs::GetString("IABTCF_VendorLegitimateInterests", "-"), std::string(1002, '0'))
            << test.what;

        // Decodes the published string and compares it with the same expectations, so the string
        // and the separate keys cannot drift apart.
        const TcModel model = DecodedTcString();
        EXPECT_EQ(model.cmpId, 300) << test.what;
        // Comes from the shipped vendor list, so a new list changes this number.
        EXPECT_EQ(model.vendorListVersion, 48) << test.what;
        EXPECT_EQ(model.policyVersion, 4) << test.what;
        EXPECT_EQ(model.consentLanguage, "EN") << test.what;
        EXPECT_TRUE(model.isServiceSpecific) << test.what;
        EXPECT_EQ(Internal::TcfKeys::Flags(model.purposeConsents, 11), test.purposes) << test.what;
        EXPECT_EQ(model.vendorConsents, test.vendorIds) << test.what;
        // The vendors that were shown to the user, which do not depend on the answer: the same
        // three even after a refusal.
        EXPECT_EQ(model.disclosedVendors, (std::set<int>{755, 1001, 1002})) << test.what;
        EXPECT_TRUE(model.vendorLegitimateInterests.empty() && model.purposeLegitimateInterests.empty());
        EXPECT_EQ(ConsentPlatform::Shared().EnabledVendorIds(), test.enabled) << test.what;

        // The state file must repeat the published string and also keep the custom vendors, which
        // the string has no room for.
        const nlohmann::json state = nlohmann::json::parse(ReadFile(StatePath()));
        EXPECT_EQ(state["tcString"], PlayerPrefs::GetString("IABTCF_TCString")) << test.what;
        EXPECT_EQ(state["vendors"].get<std::set<std::string>>(), test.enabled)
            << "custom ones too: " << test.what;
    }
}

// Keys changed from outside, or left from an answer that no longer holds, do not survive the next ready.
TEST_F(ConsentPlatformTest, EveryReadyRewritesTheKeysFromTheStateFile) {
    StartPlatform(SettingsFor(Region::Gdpr));
    TestControl::Answer({1}, {"google"});
    TestControl::WaitForEvents();
    const std::string tcString = PlayerPrefs::GetString("IABTCF_TCString");

    // Written straight into the preferences, behind the platform's back; the state file still
    // holds the real answer.
    PlayerPrefs::SetString("IABTCF_PurposeConsents", "11111111111");
    PlayerPrefs::SetString("IABTCF_TCString", "edited");
    PlayerPrefs::SetInt("IABTCF_gdprApplies", 0);
    Restart();
    StartPlatform(SettingsFor(Region::Gdpr));
    // Back to purpose 1 alone, as in the stored answer.
    EXPECT_EQ(PlayerPrefs::GetString("IABTCF_PurposeConsents"), "10000000000");
    EXPECT_EQ(PlayerPrefs::GetString("IABTCF_TCString"), tcString);
    EXPECT_EQ(PlayerPrefs::GetInt("IABTCF_gdprApplies", -1), 1);

    // Where consent does not apply, no answer keys remain.
    Restart();
    // The stored answer is still on disk, but with consent not applying it must not show in the
    // keys.
    StartPlatform(SettingsFor(Region::None));
    EXPECT_EQ(PlayerPrefs::GetInt("IABTCF_gdprApplies", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("IABTCF_CmpSdkID", -1), 300);
    // These describe an answer and have to go, while the two keys checked above describe the
    // platform and stay.
    for (const char* key : {"IABTCF_TCString", "IABTCF_PurposeConsents", "IABTCF_VendorConsents",
                            "IABTCF_SpecialFeaturesOptIns", "IABTCF_PurposeLegitimateInterests",
                            "IABTCF_VendorLegitimateInterests"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    }
}

// An answer stores the state and the keys, closes, then raises the hidden events of the layers that were
// open, top first, and consent changed last; all from the platform's own thread.
TEST_F(ConsentPlatformTest, AnswerEventsComeInOrder) {
    struct Case {
        const char* what;
        bool preferencesFromNotice;
        bool preferencesAlone;
        Strings events;
    };
    // With preferences opened from the notice both layers are open, so two hidden events come, the
    // preferences' first. Each list ends with consent changed.
    const Case cases[] = {
        {"notice", false, false, {"ready", "noticeShown", "noticeHidden", "consentChanged"}},
        {"notice and preferences",
         true,
         false,
         {"ready", "noticeShown", "preferencesShown", "preferencesHidden", "noticeHidden", "consentChanged"}},
        {"preferences alone",
         false,
         true,
         {"ready", "preferencesShown", "preferencesHidden", "consentChanged"}},
    };
    for (const Case& test : cases) {
        Restart();
        // Without this the second case would find the answer of the first, and its notice would
        // not open.
        TestControl::ForgetAnswer();
        // With Region None no notice opens by itself, which leaves the preferences as the single
        // layer.
        StartPlatform(SettingsFor(test.preferencesAlone ? Region::None : Region::Gdpr));
        if (test.preferencesFromNotice) Tap("CmpNotice/LearnMore");
        if (test.preferencesAlone) {
            EXPECT_FALSE(TestControl::NoticeOpen()) << test.what;
            ConsentPlatform::Shared().ShowPreferences();
            TestControl::WaitForEvents();
        }
        EXPECT_EQ(TestControl::PreferencesOpen(), test.preferencesFromNotice || test.preferencesAlone)
            << test.what;
        // Cleared for each case, so the check below cannot pass on the value from the case before.
        _stateOnDiskAtChange = false;
        // Answers on the topmost open layer, the one a pointer can reach. Tap waits for the events
        // before it returns, so the list below is complete.
        Tap(test.preferencesFromNotice || test.preferencesAlone ? "CmpPreferences/AgreeAll"
                                                                : "CmpNotice/Agree");
        EXPECT_EQ(Events(), test.events) << test.what;
        EXPECT_TRUE(_stateOnDiskAtChange) << "stored before consent changed: " << test.what;
        EXPECT_TRUE(AllOnOtherThreads()) << test.what;
        EXPECT_FALSE(TestControl::NoticeOpen() || TestControl::PreferencesOpen()) << test.what;
        EXPECT_FALSE(Engine::ScenePath::FindActive("CmpNotice")) << test.what;
    }
}

TEST_F(ConsentPlatformTest, ClosingUnansweredStoresNothing) {
    StartPlatform(SettingsFor(Region::Gdpr));
    Tap("CmpNotice/LearnMore");
    // Closes both layers at once, though nothing was chosen on either.
    TestControl::CloseUnanswered();
    TestControl::WaitForEvents();
    EXPECT_EQ(Events(),
              (Strings{"ready", "noticeShown", "preferencesShown", "preferencesHidden", "noticeHidden"}));
    EXPECT_FALSE(fs::exists(StatePath()));
    EXPECT_FALSE(PlayerPrefs::HasKey("IABTCF_TCString"));
    EXPECT_TRUE(ConsentPlatform::Shared().ShouldConsentBeCollected());
    // An empty set, not none: the platform is ready, there is just no answer.
    EXPECT_EQ(ConsentPlatform::Shared().EnabledVendorIds(), std::set<std::string>{});

    // Nothing is open any more: the controls do nothing.
    TestControl::AnswerAll();
    TestControl::CloseUnanswered();
    TestControl::WaitForEvents();
    // Still the five events from above, so neither control raised anything.
    EXPECT_EQ(Events().size(), 5u);
    EXPECT_FALSE(fs::exists(StatePath()));
}

TEST_F(ConsentPlatformTest, SuppressedHiddenEventsLeaveOnlyConsentChanged) {
    // Set before the start; TestControl::Reset runs in SetUp and Restart, so a switch like this
    // belongs after them.
    TestControl::SuppressHiddenEvents(true);
    StartPlatform(SettingsFor(Region::Gdpr));
    Tap("CmpNotice/LearnMore");
    // Both layers are open here, so without the switch two hidden events would come before the
    // change.
    TestControl::AnswerNone();
    TestControl::WaitForEvents();
    EXPECT_EQ(Events(), (Strings{"ready", "noticeShown", "preferencesShown", "consentChanged"}));
}

// The notice comes by itself only once the UI is set up; SetupUI after ready brings it too.
TEST_F(ConsentPlatformTest, TheNoticeWaitsForSetupUi) {
    StartPlatform(SettingsFor(Region::Gdpr), kNotice, false);
    // Gives the notice ten frames in which it could wrongly appear.
    Frames(10);
    EXPECT_FALSE(TestControl::NoticeOpen());
    ConsentPlatform::Shared().SetupUI();
    // The platform is ready already, so the next frame opens the notice.
    Frames(1);
    TestControl::WaitForEvents();
    EXPECT_TRUE(TestControl::NoticeOpen());
    EXPECT_EQ(Events(), (Strings{"ready", "noticeShown"}));

    // Closed unanswered, it does not come back by itself in the same run.
    TestControl::CloseUnanswered();
    // Consent is still to be collected at this point, so only having been shown once keeps the
    // notice closed.
    Frames(10);
    EXPECT_FALSE(TestControl::NoticeOpen());
}

// Taps reach the notice's and the preferences' named objects; the toggles start from the stored answer,
// all off when there is none, and Save stores exactly what they say.
TEST_F(ConsentPlatformTest, PreferencesStartFromTheStoredAnswer) {
    StartPlatform(SettingsFor(Region::Gdpr));
    Tap("CmpNotice/LearnMore");
    ASSERT_TRUE(TestControl::PreferencesOpen());
    // A sample of the three kinds of rows: purposes, a special feature, and vendors both from the
    // list and custom.
    for (const char* path : {"CmpPreferences/Purpose1", "CmpPreferences/Purpose11", "CmpPreferences/Feature2",
                             "CmpPreferences/Vendor/google", "CmpPreferences/Vendor/c:googleana-4TXnJigR"}) {
        ASSERT_TRUE(ToggleAt(path)) << path;
        EXPECT_FALSE(ToggleAt(path)->IsOn()) << path;
    }
    Tap("CmpPreferences/Purpose3");
    EXPECT_TRUE(ToggleAt("CmpPreferences/Purpose3")->IsOn()) << "a tap on the row toggles it";
    // Set on the toggle itself instead of by a tap. Save reads the toggles' state, so the way it
    // was reached makes no difference.
    ToggleAt("CmpPreferences/Vendor/c:googleana-4TXnJigR")->SetIsOn(true);
    Tap("CmpPreferences/Save");
    EXPECT_EQ(ConsentPlatform::Shared().EnabledVendorIds(), std::set<std::string>{"c:googleana-4TXnJigR"});
    // The third character stands for purpose 3, the one that was tapped.
    EXPECT_EQ(PlayerPrefs::GetString("IABTCF_PurposeConsents"), "00100000000");
    EXPECT_EQ(DecodedTcString().vendorConsents, std::set<int>{})
        << "a custom vendor stays outside the string";

    Restart();
    StartPlatform(SettingsFor(Region::Gdpr));
    // The stored answer holds, so no notice opens by itself and the screen has to be asked for.
    ConsentPlatform::Shared().ShowPreferences();
    TestControl::WaitForEvents();
    EXPECT_TRUE(ToggleAt("CmpPreferences/Purpose3")->IsOn());
    EXPECT_FALSE(ToggleAt("CmpPreferences/Purpose1")->IsOn());
    EXPECT_TRUE(ToggleAt("CmpPreferences/Vendor/c:googleana-4TXnJigR")->IsOn());
    EXPECT_FALSE(ToggleAt("CmpPreferences/Vendor/google")->IsOn());
    // Ignores the toggles that are on and stores a full refusal.
    Tap("CmpPreferences/DisagreeAll");
    EXPECT_EQ(ConsentPlatform::Shared().EnabledVendorIds(), std::set<std::string>{});
    EXPECT_EQ(PlayerPrefs::GetString("IABTCF_PurposeConsents"), "00000000000");
}

// The screens' own canvas: above everything, scaled from 1080x1920 by width, kept across scene loads,
// with a dim that takes the pointer anywhere outside the card.
TEST_F(ConsentPlatformTest, TheNoticeSitsOnItsOwnCanvasOverADim) {
    StartPlatform(SettingsFor(Region::Gdpr));
    Engine::Ref<Engine::GameObject> canvasObject = Engine::ScenePath::FindActive("ConsentPlatformCanvas");
    ASSERT_TRUE(canvasObject);
    EXPECT_EQ(canvasObject->GetComponent<Engine::Canvas>()->SortingOrder(), 30000);
    const Engine::Ref<Engine::CanvasScaler> scaler = canvasObject->GetComponent<Engine::CanvasScaler>();
    EXPECT_EQ(scaler->ReferenceResolution(), (Engine::Vector2{1080.0f, 1920.0f}));
    // 0 scales by width alone; 1 would scale by height.
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 0.0f);
    Engine::Ref<Engine::GameObject> dim = Engine::ScenePath::FindActive("ConsentPlatformCanvas/NoticeLayer");
    ASSERT_TRUE(dim);
    EXPECT_NEAR(dim->GetComponent<Engine::Image>()->Color().a, 0.55f, 1e-6);

    // The canvas is not part of the scene, so loading another one must leave the notice open and
    // its buttons in place.
    Engine::SceneManager::LoadScene("Second");
    Frames(2);
    EXPECT_TRUE(TestControl::NoticeOpen());
    ASSERT_TRUE(Engine::ScenePath::FindActive("CmpNotice/Agree"));

    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{540, 960}}) {
        Engine::Screen::SetResolution(width, height);
        // Lets the layout settle at the new size before positions are read.
        Frames(2);
        // Three corners, two pixels in from the edges. The dim has to be hit there, or taps beside
        // the card would reach the game underneath.
        for (const Engine::Vector2 corner :
             {Engine::Vector2{2.0f, 2.0f}, Engine::Vector2{static_cast<float>(width) - 2.0f, 2.0f},
              Engine::Vector2{2.0f, static_cast<float>(height) - 2.0f}}) {
            Engine::GameObject* hit = Engine::EventSystem::RaycastTopmost(corner);
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->Name(), "NoticeLayer") << width;
        }
        for (const char* button : {"CmpNotice/Agree", "CmpNotice/Disagree", "CmpNotice/LearnMore"}) {
            const std::optional<Engine::Vector2> centre = Engine::ScenePath::ScreenCentre(button);
            ASSERT_TRUE(centre.has_value()) << button;
            // An object pushed off the screen would still have a centre, so the centre is checked
            // against the screen first.
            EXPECT_TRUE(centre->x > 0 && centre->x < width && centre->y > 0 && centre->y < height) << button;
            Engine::GameObject* hit = Engine::EventSystem::RaycastTopmost(*centre);
            ASSERT_NE(hit, nullptr) << button;
            // The topmost hit must be the button itself, neither its label nor the dim, for a tap
            // on its centre to work.
            EXPECT_EQ(std::string("CmpNotice/") + hit->Name(), button) << width;
        }
    }
}

// At both phone sizes each screen's card lies inside the screen and every text fits its box at its own
// size: nothing had to shrink to fit, so nothing is cut off or squeezed.
TEST_F(ConsentPlatformTest, BothScreensFitAtPhoneSizes) {
    StartPlatform(SettingsFor(Region::Gdpr));
    // `scrolled`: the list's content, which runs past its viewport on purpose.
    const auto check = [](const std::string& card, const Strings& labels, int width, int height,
                          bool scrolled = false) {
        Engine::Ref<Engine::GameObject> cardObject = Engine::ScenePath::FindActive(card);
        ASSERT_TRUE(cardObject) << card;
        // Corner 0 serves as the lower left and corner 2 as the upper right, compared with the
        // screen's size in pixels.
        const auto corners = cardObject->GetComponent<Engine::RectTransform>()->GetWorldCorners();
        EXPECT_GE(corners[0].x, 0.0f) << card << " at " << width;
        EXPECT_LE(corners[2].x, static_cast<float>(width)) << card << " at " << width;
        // The scrolled content may be taller than the screen, so it is held to the width alone.
        if (!scrolled) {
            EXPECT_GE(corners[0].y, 0.0f) << card << " at " << width;
            EXPECT_LE(corners[2].y, static_cast<float>(height)) << card << " at " << width;
        }
        for (const std::string& label : labels) {
            Engine::Ref<Engine::GameObject> object = Engine::ScenePath::FindActive(card + "/" + label);
            ASSERT_TRUE(object) << label;
            const Engine::Ref<Engine::Text> text = object->GetComponent<Engine::Text>();
            ASSERT_TRUE(text) << label;
            // An empty label would fit at any size, so it is ruled out before the font size is
            // compared.
            EXPECT_FALSE(text->GetText().empty()) << label;
            // The applied size drops below the set one when a text had to shrink to fit its box.
            EXPECT_EQ(text->AppliedFontSize(), text->FontSize()) << card << "/" << label << " at " << width;
        }
    };
    // The notice comes first, because the preferences are opened from it and then lie over it.
    for (const bool preferences : {false, true}) {
        if (preferences) Tap("CmpNotice/LearnMore");
        for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{540, 960}}) {
            Engine::Screen::SetResolution(width, height);
            Frames(2);
            if (preferences) {
                check("PreferencesLayer/CmpPreferences",
                      {"Title", "Intro", "Save/Label", "AgreeAll/Label", "DisagreeAll/Label"}, width, height);
                // Checks the scrolling list under the same card name, found through its viewport,
                // with labels from each section.
                check("Viewport/CmpPreferences",
                      {"Purpose1/Label", "Purpose9/Label", "Feature2/Label", "Vendor/google/Label"}, width,
                      height, true);
            } else {
                check("CmpNotice",
                      {"Title", "Message", "Purposes", "Vendors", "Agree/Label", "Disagree/Label",
                       "LearnMore/Label"},
                      width, height);
            }
        }
    }
}

// An answer the disk refuses is not reported as a change: the screen closes and says so, the stored
// answer before it stays as it was, and consent is still to be collected.
TEST_F(ConsentPlatformTest, AnAnswerThatCannotBeStoredChangesNothing) {
    StartPlatform(SettingsFor(Region::Gdpr));
    TestControl::AnswerNone();
    TestControl::WaitForEvents();
    const std::string before = ReadFile(StatePath());

    Restart();
    // The stored answer belongs to the other notice id, so the notice opens again while that
    // answer is still on disk.
    StartPlatform(SettingsFor(Region::Gdpr), "another-notice");
    ASSERT_TRUE(TestControl::NoticeOpen());
    // Leaves only the events and console lines that the failed answer causes.
    ClearEvents();
    _console.Clear();
    {
        // Lasts until the end of this block, so the folder can be written again for the checks and
        // the cleanup.
        Engine::Testing::ReadOnlyFolder readOnly(StatePath().parent_path());
        TestControl::AnswerAll();
        TestControl::WaitForEvents();
    }
    // The notice closes, but without a consent changed event, which would promise an answer that
    // is not on disk.
    EXPECT_EQ(Events(), Strings{"noticeHidden"});
    EXPECT_FALSE(TestControl::NoticeOpen());
    // The old file must survive whole: a failed write may not leave half an answer in its place.
    EXPECT_EQ(ReadFile(StatePath()), before);
    EXPECT_EQ(_console.ErrorLines().size(), 1u);
    EXPECT_TRUE(ConsentPlatform::Shared().ShouldConsentBeCollected());
    EXPECT_FALSE(PlayerPrefs::HasKey("IABTCF_TCString"));
    EXPECT_EQ(ConsentPlatform::Shared().EnabledVendorIds(), std::set<std::string>{});
}

// A state file that does not parse, has another version or holds a string that does not decode is moved
// aside (kept, never deleted) with one warning, and counts as no answer.
TEST_F(ConsentPlatformTest, AnUnreadableStateFileIsMovedAside) {
    StartPlatform(SettingsFor(Region::Gdpr));
    TestControl::AnswerAll();
    TestControl::WaitForEvents();
    // A valid file, from which the damaged ones below differ in one field each.
    nlohmann::json good = nlohmann::json::parse(ReadFile(StatePath()));

    nlohmann::json otherVersion = good;
    otherVersion["version"] = 2;
    nlohmann::json badString = good;
    badString["tcString"] = "not-a-tc-string";
    nlohmann::json wrongKind = good;
    wrongKind["purposes"] = "all";
    // The last text is well-formed JSON nested 300 deep, so it is refused for its depth or shape,
    // not for its syntax.
    const std::string cases[] = {"{ not json",        "",
                                 otherVersion.dump(), badString.dump(),
                                 wrongKind.dump(),    std::string(300, '[') + std::string(300, ']')};
    for (const std::string& text : cases) {
        Restart();
        // Removes what the case before left, so the single moved file counted below belongs to
        // this one.
        for (const fs::path& old : MovedAside()) fs::remove(old);
        WriteFile(StatePath(), text);
        // Cleared after the restart, so exactly the lines of this start are counted.
        _console.Clear();
        StartPlatform(SettingsFor(Region::Gdpr));
        EXPECT_TRUE(ConsentPlatform::Shared().ShouldConsentBeCollected()) << text;
        EXPECT_FALSE(PlayerPrefs::HasKey("IABTCF_TCString")) << text;
        EXPECT_FALSE(fs::exists(StatePath())) << text;
        const std::vector<fs::path> moved = MovedAside();
        ASSERT_EQ(moved.size(), 1u) << text;
        // Moved, not rewritten: the content stays as it was, byte for byte.
        EXPECT_EQ(ReadFile(moved[0]), text);
        EXPECT_EQ(_console.WarningLines().size(), 1u) << text;
        EXPECT_TRUE(_console.ErrorLines().empty()) << text;
    }
}

// A vendor list that is missing, malformed, too deep or repeats a vendor makes initialize raise an error
// naming the file; ready never comes.
TEST_F(ConsentPlatformTest, VendorListErrorsNameTheFile) {
    // Read from the shipped folder by its full path, because the cases below point the platform's
    // assets elsewhere.
    const std::string good = ReadFile(ShippedAssets() / "consent" / "vendor_list.json");
    nlohmann::json repeated = nlohmann::json::parse(good);
    repeated["vendors"].push_back(repeated["vendors"][0]);
    nlohmann::json noVersion = nlohmann::json::parse(good);
    noVersion.erase("tcfPolicyVersion");
    // Valid JSON whose brackets lie 301 levels deep, counting the outer object.
    std::string deep =
        "{\"vendorListVersion\": 1, \"x\": " + std::string(300, '[') + std::string(300, ']') + "}";
    const std::optional<std::string> cases[] = {
        std::nullopt,     std::string("{\"vendorListVersion\": "), deep, repeated.dump(), noVersion.dump(),
        std::string("[]")};
    for (const std::optional<std::string>& text : cases) {
        Restart();
        if (text) {
            UseVendorList(*text);
        } else {
            // A folder that does not exist stands for the missing list.
            Engine::ResourcePath::SetAssetsFolder(_folder / "no-assets");
        }
        // Returns soon after the error is recorded, without waiting out the 10 seconds.
        StartPlatform(SettingsFor(Region::Gdpr));
        EXPECT_FALSE(ConsentPlatform::Shared().IsReady()) << text.value_or("<missing>");
        ASSERT_EQ(Errors().size(), 1u) << text.value_or("<missing>");
        EXPECT_NE(Errors()[0].find("consent/vendor_list.json"), std::string::npos) << Errors()[0];
        EXPECT_EQ(Events(), Strings{"error"});
    }
    // The list at its deepest allowed nesting is read.
    Restart();
    nlohmann::json deepest = nlohmann::json::parse(good);
    // 255 arrays inside the list's own object make 256 levels, which must still be accepted.
    std::string nested = std::string(255, '[') + std::string(255, ']');
    std::string text = deepest.dump();
    // Inserted just before the closing brace of the whole document, so the list gains one more
    // field and stays valid.
    text.insert(text.size() - 1, ",\"padding\":" + nested);
    UseVendorList(text);
    StartPlatform(SettingsFor(Region::Gdpr));
    EXPECT_TRUE(ConsentPlatform::Shared().IsReady()) << (Errors().empty() ? "" : Errors()[0]);
}

// The key is only checked for presence and, like the notice id, never reaches a log line or an event.
TEST_F(ConsentPlatformTest, NeitherTheKeyNorTheNoticeIdIsLogged) {
    // Makes the next Initialize fail with this text although key and list are in order.
    TestControl::FailNextInitialize("load failed");
    ConsentPlatform::Shared().Configure(SettingsFor(Region::Gdpr));
    ConsentPlatform::Shared().Initialize(kKey, kNotice);
    RunUntilReady();
    EXPECT_EQ(Errors(), Strings{"load failed"}) << "the test failure replaces ready";

    // Clears the events but not the console, so the search at the end covers the lines of all
    // three runs.
    Restart();
    ConsentPlatform::Shared().Configure(SettingsFor(Region::Gdpr));
    ConsentPlatform::Shared().Initialize("", kNotice);
    RunUntilReady();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("API key"), std::string::npos);

    Restart();
    // Puts the key's text into the damaged file, so a warning that quoted the file's content would
    // give it away.
    WriteFile(StatePath(), "{ broken " + std::string(kKey));
    StartPlatform(SettingsFor(Region::Gdpr));
    TestControl::AnswerAll();
    TestControl::WaitForEvents();
    // Without any entry the loop below would check nothing and pass.
    ASSERT_FALSE(_console.Entries().empty()) << "the broken state file was reported";
    for (const Engine::Console::Entry& entry : _console.Entries()) {
        EXPECT_EQ(entry.text.find(kKey), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find(kNotice), std::string::npos) << entry.text;
    }
    for (const std::string& message : Errors()) EXPECT_EQ(message.find(kKey), std::string::npos);
    // Reads the new file written by the answer, not the damaged one, which was moved aside.
    EXPECT_EQ(ReadFile(StatePath()).find(kKey), std::string::npos) << "not in the state file";
}

// Draws the notice and, over it, the preferences, headless, into screenshots/cmp_notice.png and
// screenshots/cmp_preferences.png (1080x1920) and the same names ending in _540x960 beside the test
// program, for a person to look at.
TEST_F(ConsentPlatformTest, Screenshots) {
    // A camera with the theme's background colour gives the screens something to stand on in the
    // picture.
    Engine::GameObject::Create("Main Camera")
        ->AddComponent<Engine::Camera>()
        ->SetBackgroundColor(Theme::Current()->PaletteColor("backgroundBottom"));
    StartPlatform(SettingsFor(Region::Gdpr));
    ASSERT_TRUE(TestControl::NoticeOpen());
    // Linux's link to the running program, so the pictures land beside it whatever the working
    // directory is.
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    fs::create_directories(folder);
    for (const char* screen : {"cmp_notice", "cmp_preferences"}) {
        if (std::string(screen) == "cmp_preferences") {
            Tap("CmpNotice/LearnMore");
            // Switches one toggle on, so the picture shows both states.
            Tap("CmpPreferences/Purpose2");
        }
        for (const auto& [width, height, suffix] :
             {std::tuple{1080, 1920, ""}, std::tuple{540, 960, "_540x960"}}) {
            Engine::Screen::SetResolution(width, height);
            Frames(2);
            const fs::path shot = folder / (std::string(screen) + suffix + ".png");
            // An old picture would make the check for the file pass even if nothing was drawn.
            fs::remove(shot);
            Engine::ScreenCapture::CaptureScreenshot(shot.string());
            // The capture is only asked for above; a frame has to run, and the write has to
            // finish, before the file can be checked.
            Frames(1);
            Engine::ScreenCapture::AwaitWrites();
            EXPECT_TRUE(fs::exists(shot)) << shot;
        }
    }
}

}  // namespace
}  // namespace Sdks::Consent
