/*
 * Runs the toast card on a hand-stepped clock and checks what it shows frame by frame: the slide,
 * the order of queued records, the texts, the icon fallback and the sound. The fixture boots a
 * headless host with a small English text table; a test queues records, builds a wired card with
 * MakeToast and moves time with Frames. The queue and the busy flag are static in Toast and
 * outlive a card, so SetUp and TearDown both reset them. The card checks its queue on its first
 * frame and then every 16 frames, which is where the frame counts come from.
 */
#include "game/popups/Toast.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/tween/TweenManager.h"
#include "game/look/SoundManager.h"
#include "sdk/data/Localization.h"
#include "sdk/data/StrStrDict.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;
using Zorv::Ostrel::GameData::Language;

// A sixteenth of a second is exact in binary floating point, so 16 steps add up to exactly 1.0 and
// the one-second checks and moves end on whole frames.
constexpr float kStep = 1.0f / 16.0f;

// The name and description are localization keys, not display text: a record named "first" gets
// the description key "first_desc", and ShowNext looks both up in the table from SetUp.
std::shared_ptr<AchievementData> Record(const std::string& name, const std::string& image) {
    auto data = std::make_shared<AchievementData>();
    data->name = name;
    data->description = name + "_desc";
    data->image = image;
    return data;
}

class ToastTest : public ::testing::Test {
public:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        _folder = fs::temp_directory_path() / ("toast_test_" + std::to_string(::getpid()));
        fs::create_directories(_folder);
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::World::Reset();
        Engine::Time::Reset();
        Toast::ResetForTests();
        Engine::SceneManager::RegisterScene("Game", [] {});
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        auto table = std::make_shared<Localization>();
        table->TextDict = std::make_shared<Zorv::Ostrel::Tools::Internal::StrStrDict>();
        table->TextDict->Set("first", "First word!");
        table->TextDict->Set("first_desc", "Find your first word");
        // "second_desc" gets no entry, so the second card's description has no text to find.
        table->TextDict->Set("second", "Second!");
        _tables.Add(Language::English, table);
        // Localization is handed the address of a fixture member, so TearDown must set it back to
        // null before the fixture goes.
        Localization::SetTablesForTests(&_tables);
    }
    void TearDown() override {
        _host->Shutdown();
        _host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        Toast::ResetForTests();
        Localization::ResetForTests();
        Localization::SetTablesForTests(nullptr);
        Engine::Application::SetSystemLanguage(std::nullopt);
        Engine::Resources::UnloadAll();
        Engine::PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    // The card as the scene template builds it: anchored top-centre, with icon, header and description.
    Ref<Toast> MakeToast() {
        Ref<Engine::GameObject> card = Engine::GameObject::Create("ToastCard");
        // Inactive until everything is wired, so the toast cannot start and take a record without
        // its card, icon and texts.
        card->SetActive(false);
        Ref<Engine::RectTransform> rect = card->AddComponent<Engine::RectTransform>();
        // With both anchors at the middle of the top edge, x = 0 is centred and y = -187 lies
        // below the top.
        rect->SetAnchorMin({0.5f, 1.0f});
        rect->SetAnchorMax({0.5f, 1.0f});
        // The fixture follows the newest card only: after a second MakeToast, CardX and the icon
        // and text members read the new one.
        _card = rect;
        Ref<Toast> toast = card->AddComponent<Toast>();
        _icon = Engine::GameObject::Create("Icon", &card->GetTransform())->AddComponent<Engine::Image>();
        _header = Engine::GameObject::Create("Header", &card->GetTransform())->AddComponent<Engine::Text>();
        _description =
            Engine::GameObject::Create("Description", &card->GetTransform())->AddComponent<Engine::Text>();
        toast->SetCard(rect);
        toast->SetIcon(_icon);
        toast->SetHeader(_header);
        toast->SetDescription(_description);
        card->SetActive(true);
        return toast;
    }
    // One step is one frame, so Frames(16) is one second of game time.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kStep);
    }
    float CardX() const { return _card->AnchoredPosition().x; }

    fs::path _folder;
    Engine::ManualClock _clock{kStep};
    std::unique_ptr<Engine::HeadlessHost> _host;
    Engine::Console::Capture _console;
    Localization::Tables _tables;
    Ref<Engine::RectTransform> _card;
    Ref<Engine::Image> _icon;
    Ref<Engine::Text> _header;
    Ref<Engine::Text> _description;
};

// The first card moves in for 16 frames, holds for 16 and moves out for 16, so it frees the queue
// at frame 48. Checks are 16 frames apart, and the second record is expected at the one on frame
// 64.
TEST_F(ToastTest, TwoQueuedToastsFollowEachOtherAndNeverMoveTogether) {
    Toast::Show(Record("first", "achievement_3"));
    Toast::Show(Record("second", "achievement_4"));
    MakeToast();
    Frames(1);  // Start: the first check takes the first record
    EXPECT_EQ("First word!", _header->GetText());
    EXPECT_EQ("Find your first word", _description->GetText());
    EXPECT_EQ((Engine::Vector2{410.0f, -187.0f}), _card->AnchoredPosition());
    EXPECT_TRUE(Toast::Busy());
    EXPECT_EQ(1u, Toast::Waiting());

    struct Sample {
        int frame;  // frames after the first check
        // Half-way through the entry, at frame 8, x is 410 * (1 - 0.75) = 102.5; half-way through
        // the exit, at frame 40, it is -410 * 0.75 = -307.5.
        float x;
        const char* header;
    };
    // One second is 16 frames; the moves ease out-quad, so half-way in time is three quarters of the way.
    const std::vector<Sample> samples = {
        {8, 102.5f, "First word!"},   {16, 0.0f, "First word!"},    {32, 0.0f, "First word!"},
        {40, -307.5f, "First word!"}, {48, -410.0f, "First word!"}, {63, -410.0f, "First word!"},
        {64, 410.0f, "Second!"},      {80, 0.0f, "Second!"},
    };
    int frame = 0;
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.frame);
        // Sample frames count from the first check, while Frames takes a difference: from 48 to 63
        // it steps 15, and one more step reaches the check at 64.
        Frames(sample.frame - frame);
        frame = sample.frame;
        EXPECT_NEAR(sample.x, CardX(), 1e-3f);
        EXPECT_EQ(sample.header, _header->GetText());
        // Between the first card's exit and the next check, nothing is on screen.
        EXPECT_EQ(!(frame >= 48 && frame < 64), Toast::Busy());
    }
    EXPECT_EQ(0u, Toast::Waiting());
    // A key without text shows the table's missing-text mark.
    EXPECT_EQ("%@", _description->GetText());
}

TEST_F(ToastTest, DestroyingTheToastMidCardFreesTheQueueForTheNextOne) {
    Toast::Show(Record("first", "achievement_3"));
    Toast::Show(Record("second", "achievement_4"));
    Ref<Toast> toast = MakeToast();
    // Nine frames past the first check, the card is still sliding in.
    Frames(10);
    ASSERT_TRUE(Toast::Busy());
    // OnDestroy stops the sequence before its closing callback, so it has to clear the busy flag
    // itself. The second record stays in the static queue for the next toast.
    Engine::Object::Destroy(&toast->GetGameObject());
    Frames(1);
    EXPECT_FALSE(Toast::Busy());
    EXPECT_EQ(1u, Toast::Waiting());

    MakeToast();
    Frames(1);
    EXPECT_EQ("Second!", _header->GetText());
    EXPECT_TRUE(Toast::Busy());
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(ToastTest, ACardDestroyedApartFromItsToastStillFreesTheQueue) {
    Toast::Show(Record("first", "achievement_3"));
    Toast::Show(Record("second", "achievement_4"));
    Ref<Toast> toast = MakeToast();
    // A card of its own under the toast's object, destroyed while it slides.
    Ref<Engine::GameObject> otherCard = Engine::GameObject::Create("OtherCard", &toast->GetTransform());
    Ref<Engine::RectTransform> otherRect = otherCard->AddComponent<Engine::RectTransform>();
    // Set before the first frame, so ShowNext slides this rectangle and not the one MakeToast
    // wired.
    toast->SetCard(otherRect);
    Frames(1);
    ASSERT_TRUE(Toast::Busy());
    Engine::Object::Destroy(otherCard);
    // This check finds the sequence inactive, calls Release and can take the second record in the
    // same pass. With its card gone, ShowNext still sets the texts, then releases at once without
    // a slide.
    Frames(16);  // the next check
    Frames(16);
    EXPECT_EQ("Second!", _header->GetText());
}

TEST_F(ToastTest, AMissingIconShowsTheDefaultBadge) {
    Toast::Show(Record("first", "no_such_icon"));
    MakeToast();
    Frames(1);
    ASSERT_TRUE(_icon->GetSprite());
    EXPECT_NE(std::string::npos, _icon->GetSprite()->Name().find("achievement_default"))
        << _icon->GetSprite()->Name();

    Toast::Show(Record("second", "achievement_4"));
    // The first record was taken one frame earlier, so 64 more frames reach the check that takes
    // the second.
    Frames(64);
    ASSERT_TRUE(_icon->GetSprite());
    EXPECT_NE(std::string::npos, _icon->GetSprite()->Name().find("achievement_4"))
        << _icon->GetSprite()->Name();
}

TEST_F(ToastTest, EachCardPlaysTheAchievementClipOnce) {
    // ShowNext asks for the SoundManager instance as it takes a record, so the manager has to
    // exist before the first frame.
    Ref<Engine::GameObject> soundObject = Engine::GameObject::Create("Sound");
    Ref<SoundManager> sound = soundObject->AddComponent<SoundManager>();
    sound->SetSoundSources({Engine::GameObject::Create("Effect", &soundObject->GetTransform())
                                ->AddComponent<Engine::AudioSource>()});
    sound->SetAchievementEarnedClip(Engine::AudioClip::Create("achievement", 4410, 1, 44100));
    sound->ControlSound(true);
    Engine::AudioPlayLog::Clear();
    Toast::Show(Record("first", "achievement_3"));
    Toast::Show(Record("second", "achievement_4"));
    MakeToast();
    // The second record is taken on frame 65 of these 80, so both cards have begun.
    Frames(80);
    int plays = 0;
    for (const auto& entry : Engine::AudioPlayLog::Entries())
        plays += entry.clip == "achievement" && entry.action == "play";
    EXPECT_EQ(2, plays);
    Engine::AudioPlayLog::Clear();
}

// The null check comes before Enqueue, so a refused record leaves the queue as it was.
TEST_F(ToastTest, ShowRefusesNull) {
    EXPECT_THROW(Toast::Show(nullptr), System::ArgumentNullException);
    EXPECT_EQ(0u, Toast::Waiting());
}

}  // namespace
