/*
 * Keeps the player's achievement and statistic counts. Awake loads the catalogue, SetAchievements
 * fills the counts from the stored texts, and game events change them through AddAchievement. That
 * raises two flags: one has the counts stored when the event ends, the other has Update send them
 * to the server, whose answer ApplySync merges. Entries are addressed by catalogue position
 * throughout, so the numbers in the event methods depend on the catalogue's order. If the
 * catalogue fails to load, the list stays empty and the methods do nothing with counts.
 */
#include "game/player/Achievements.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/Toast.h"
#include "game/round/GameConfig.h"
#include "game/server/UserAchievementsData.h"
#include "game/server/UserAchievementsRequest.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/data/OstrelJson.h"

RT_DEFINE_TYPE(Achievements, "Achievements", "Game") { type.Base<Engine::Behaviour>(); }

namespace {

using Zorv::Ostrel::GameData::Analytics;
using Zorv::Ostrel::GameData::EventParam;

// The bound of an entry's count: a catalogue's negative required count bounds it at 0.
std::int32_t RequiredOf(const AchievementData& entry) {
    // A required count of -5 gives 0, which makes the entry complete from the start, so
    // AddAchievement leaves it alone.
    return std::max<std::int32_t>(0, entry.requiredCount);
}

// Takes 64 bits so that callers can add two 32-bit numbers without overflow. A count of 9 plus 5
// with 10 required gives 10, and anything negative gives 0. RequiredOf is never below 0, which
// std::clamp needs for its bounds to be in order.
std::int32_t ClampCount(std::int64_t value, const AchievementData& entry) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, RequiredOf(entry)));
}

bool IsComplete(const AchievementData& entry) { return entry.currentCount >= RequiredOf(entry); }

bool IsStatistic(const AchievementData& entry) {
    return entry.name.starts_with(Achievements::STATISTIC_PREFIX);
}

// The engine's approximate float equality with 1.
bool ApproximatelyOne(float value) {
    // The gap must be under about one millionth, so 99 of 100, a ratio of 0.99, does not pass as
    // 1.
    return std::fabs(1.0f - value) < 0.000001f * std::max(1.0f, std::fabs(value));
}

// Splits at each bar and keeps empty items: "3||5" gives "3", "" and "5", and a bar at the end
// adds one empty item. Empty text gives no items at all. The views point into the caller's text,
// which has to outlive them.
std::vector<std::string_view> SplitItems(std::string_view text) {
    std::vector<std::string_view> items;
    if (text.empty()) return items;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return items;
}

// A stored item as a 32-bit integer: optional surrounding spaces and sign, then decimal digits only.
std::optional<std::int32_t> ParseItem(std::string_view item) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!item.empty() && isSpace(item.front())) item.remove_prefix(1);
    while (!item.empty() && isSpace(item.back())) item.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so the plus is removed by hand.
    if (!item.empty() && item.front() == '+') item.remove_prefix(1);
    if (item.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    // Rejects a number that does not fit, such as 3000000000, and one with anything after it: for
    // "12x" the parse stops at the x, before the item's end.
    if (error != std::errc() || end != item.data() + item.size()) return std::nullopt;
    return value;
}

}  // namespace

void Achievements::Awake() {
    // A second instance removes its own object and returns at once, without loading anything, so
    // the first one keeps its counts.
    if (_instance && _instance.Get() != this) {
        Engine::Object::DestroyImmediate(&GetGameObject());
        return;
    }
    _instance = Engine::Ref<Achievements>(this);
    LoadCatalogue();
}

void Achievements::OnDestroy() {
    // A duplicate destroyed in Awake also comes through here, and it must not clear the reference
    // to the instance that stays.
    if (_instance.Get() == this) _instance = nullptr;
}

void Achievements::Update() {
    // Unscaled, so a paused game (time scale 0) still syncs.
    _timePassed += Engine::Time::UnscaledDeltaTime();
    // The timer starts over even when nothing is pending, so a change waits for the end of the
    // running interval, not for a full one of its own.
    if (_timePassed <= SYNC_INTERVAL) return;
    _timePassed = 0.0f;
    if (!_changesPending) return;
    // Cleared before the request goes out, so a change made while it is under way raises the flag
    // again and gets a sync of its own.
    _changesPending = false;
    SyncAchievements();
}

// Clears everything first and fills the members only after the last check, so a failure at any
// step leaves an empty list instead of a partly valid one. The other methods take the empty list
// to mean that nothing counts.
bool Achievements::LoadCatalogue() {
    _achievementData.clear();
    _achievementPositions.clear();
    _statisticPositions.clear();
    const std::string& assetName = _achievementsJson.name;
    // Logs the reason and returns false, so that each check below can end the method in one
    // statement.
    const auto fail = [&assetName](const std::string& why) {
        Engine::Console::Error("Achievements: the catalogue \"" + assetName + "\" " + why +
                               "; no achievement counts");
        return false;
    };
    const std::optional<std::string> text =
        assetName.empty() ? std::nullopt : Engine::Resources::LoadText(assetName, "json");
    if (!text) return fail("cannot be read");
    std::vector<std::shared_ptr<AchievementData>> entries;
    // The codec's errors and standard ones are caught separately because their messages are read
    // differently. Neither leaves this method, so bad text costs the counting but does not break
    // Awake.
    try {
        using Zorv::Ostrel::Tools::OstrelJson;
        entries = OstrelJson::ConvertTo<std::vector<std::shared_ptr<AchievementData>>>(
            OstrelJson::Deserialize(*text), OstrelJson::BINDING_FLAGS);
    } catch (const System::Exception& error) {
        return fail("does not read (" + error.Message() + ")");
    } catch (const std::exception& error) {
        return fail(std::string("does not read (") + error.what() + ")");
    }
    if (entries.size() != static_cast<std::size_t>(CATALOGUE_SIZE))
        return fail("holds " + std::to_string(entries.size()) + " entries, not " +
                    std::to_string(CATALOGUE_SIZE));
    for (std::int32_t position = 0; position < CATALOGUE_SIZE; ++position) {
        const std::shared_ptr<AchievementData>& entry = entries[static_cast<std::size_t>(position)];
        if (!entry) return fail("has no entry at " + std::to_string(position));
        // Fails for a statistic among the achievements as well as for an achievement among the
        // statistics, because the two groups are stored and sent as separate texts split at this
        // position.
        if (IsStatistic(*entry) != (position >= FIRST_STATISTIC))
            return fail("has the statistics elsewhere than at " + std::to_string(FIRST_STATISTIC) + " to " +
                        std::to_string(CATALOGUE_SIZE - 1) + " (entry " + std::to_string(position) + ")");
        entry->currentCount = 0;
    }
    _achievementData = std::move(entries);
    // Both lists are in ascending order. JoinCounts writes the items in this order and
    // SetAchievements and ApplySync read them back in it, so the order is part of the stored
    // format.
    for (std::int32_t position = 0; position < CATALOGUE_SIZE; ++position)
        (position < FIRST_STATISTIC ? _achievementPositions : _statisticPositions).push_back(position);
    return true;
}

// Replaces every count with the stored one. A stored "5|x|40" reads as 5, 0 and 40, each then held
// to its entry's bound, so a 40 where 25 is required becomes 25.
void Achievements::SetAchievements() {
    if (_achievementData.empty()) return;
    // Gathered over both texts, so that any number of bad items gives a single warning.
    bool badItem = false;
    // The items are views into `text`. The strings passed below live until their call to load
    // ends, which is long enough.
    const auto load = [this, &badItem](const std::vector<std::int32_t>& positions, const std::string& text) {
        const std::vector<std::string_view> items = SplitItems(text);
        // Runs over the positions and not the items: a short or empty text leaves the remaining
        // counts at 0 without a warning, and surplus items are ignored.
        for (std::size_t index = 0; index < positions.size(); ++index) {
            AchievementData& entry = *_achievementData[static_cast<std::size_t>(positions[index])];
            std::int32_t value = 0;
            if (index < items.size()) {
                const std::optional<std::int32_t> parsed = ParseItem(items[index]);
                if (parsed)
                    value = *parsed;
                else
                    badItem = true;
            }
            entry.currentCount = ClampCount(value, entry);
        }
    };
    load(_achievementPositions, PlayerPrefsManager::GetAchievements());
    load(_statisticPositions, PlayerPrefsManager::GetStats());
    if (badItem)
        Engine::Console::Warning(
            "Achievements: a stored count is not a number; it reads 0 until the counts are stored again");
}

// Sends both stored texts to the server. The player did not ask for this request, so it shows no
// loader and closes no popups when it fails.
void Achievements::SyncAchievements() {
    if (_achievementData.empty()) return;
    auto request = std::make_shared<UserAchievementsRequest>();
    request->showLoader = false;
    request->closePopupsAfterFail = CloseBehaviour::None;
    // The answer can arrive after this object is gone, so the callback holds a reference and tests
    // it before use.
    const Engine::Ref<Achievements> self(this);
    // The counts are copied now, when the request is made, so that ApplySync can later tell what
    // was added in the meantime.
    request->onSuccess.Add(System::Action<std::shared_ptr<UserAchievementsData>>(
        [self, sent = Counts()](std::shared_ptr<UserAchievementsData> data) {
            if (self && data) self->ApplySync(*data, sent);
        }));
    // These are the stored texts, not the live counts, and they match the copy above only if every
    // change has been stored. The event methods see to that by ending with CheckLocalChanges; a
    // direct call of AddAchievement needs one after it too.
    request->Request(
        {RequestArg(PlayerPrefsManager::GetAchievements()), RequestArg(PlayerPrefsManager::GetStats())});
}

// With the current counts passed as the sent ones, the change since is 0 for every entry, so the
// server's counts are taken as they are, within their bounds.
void Achievements::OnAchievementsUpdate(const UserAchievementsData& data) { ApplySync(data, Counts()); }

// Merges an answer into the live counts. If 5 was sent, the count is now 7 and the server says 6,
// the result is 6 + 2 = 8. A reset survives as well: 2 sent, 0 now and 2 from the server give 2 -
// 2 = 0.
void Achievements::ApplySync(const UserAchievementsData& data, const std::vector<std::int32_t>& sent) {
    // `sent` is indexed by catalogue position below, so it must have one item for each entry.
    if (_achievementData.empty() || sent.size() != _achievementData.size()) return;
    // The server's counts win, except for what changed here while the request was out: that is added on.
    const auto take = [this, &sent](const std::vector<std::int32_t>& positions,
                                    const std::vector<std::int32_t>& answer) {
        // A shorter answer leaves the remaining entries untouched, and a longer one has its
        // surplus ignored.
        const std::size_t reached = std::min(positions.size(), answer.size());
        for (std::size_t index = 0; index < reached; ++index) {
            const auto position = static_cast<std::size_t>(positions[index]);
            AchievementData& entry = *_achievementData[position];
            const std::int64_t server = ClampCount(answer[index], entry);
            const std::int64_t changedSince = static_cast<std::int64_t>(entry.currentCount) - sent[position];
            // An entry completed by this assignment brings up no toast and no analytics event;
            // only AddAchievement announces.
            entry.currentCount = ClampCount(server + changedSince, entry);
        }
    };
    take(_achievementPositions, data.achievements);
    take(_statisticPositions, data.stats);
    // Stores directly without raising _changesPending, so an answer does not set off another sync.
    StoreCounts();
}

// The one way game events change a count. The change may be negative, as RESET is used to break a
// streak, and the clamp keeps the result from going below 0.
void Achievements::AddAchievement(std::int32_t position, std::int32_t change) {
    // Also covers a catalogue that failed to load, since no position lies inside an empty list.
    if (position < 0 || static_cast<std::size_t>(position) >= _achievementData.size()) return;
    const std::shared_ptr<AchievementData>& entry = _achievementData[static_cast<std::size_t>(position)];
    // A complete entry ignores every further change, a reset included, so a finished streak is not
    // undone and is not announced again.
    if (IsComplete(*entry)) return;
    // Two flags because they are cleared at different times: this one by the timed server sync,
    // the next by CheckLocalChanges at the end of the event.
    _changesPending = true;
    _changesPendingLocal = true;
    entry->currentCount = ClampCount(static_cast<std::int64_t>(entry->currentCount) + change, *entry);
    // The entry was incomplete on entry, so getting past this line means that this very change
    // completed it.
    if (!IsComplete(*entry)) return;
    Analytics::LogEvent("achievement_earned",
                        {EventParam("achievement", entry->name), EventParam("index", position)});
    Toast::Show(entry);
}

// Lets one event change many entries but write the preferences once: a five-letter word alone
// raises at least six counts.
void Achievements::CheckLocalChanges() {
    if (!_changesPendingLocal) return;
    _changesPendingLocal = false;
    StoreCounts();
}

void Achievements::StoreCounts() {
    // Without this check, a catalogue that failed to load would overwrite the player's stored
    // counts with empty texts.
    if (_achievementData.empty()) return;
    PlayerPrefsManager::SetAchievements(AchievementsText());
    PlayerPrefsManager::SetStats(StatsText());
}

// Holds one count for each entry in catalogue order, so that an index is a position, as ApplySync
// expects.
std::vector<std::int32_t> Achievements::Counts() const {
    std::vector<std::int32_t> counts;
    counts.reserve(_achievementData.size());
    for (const auto& entry : _achievementData) counts.push_back(entry->currentCount);
    return counts;
}

// Counts of 5, 0 and 12 give "5|0|12", the form SplitItems takes apart. A written number is never
// empty, so empty text marks the first item and no bar stands at either end.
std::string Achievements::JoinCounts(bool statistics) const {
    std::string text;
    for (std::int32_t position : statistics ? _statisticPositions : _achievementPositions) {
        if (!text.empty()) text += '|';
        text += std::to_string(_achievementData[static_cast<std::size_t>(position)]->currentCount);
    }
    return text;
}

std::string Achievements::AchievementsText() const { return JoinCounts(false); }
std::string Achievements::StatsText() const { return JoinCounts(true); }

void Achievements::AddWordFound(const std::string& word, std::int32_t roundScore, std::int32_t wordScore,
                                bool reverseFound, std::int32_t longestWordLength) {
    // Logged before anything is counted, so a test's callback still sees the counts from before
    // this word.
    Log({"AddWordFound", word, {roundScore, wordScore, reverseFound ? 1 : 0, longestWordLength}});
    const auto length = static_cast<std::int64_t>(System::Text::Length(word));
    const std::int64_t secondsLeft = GameConfig::GetTimeRemaining();
    const bool lastSeconds = secondsLeft <= 2;
    const auto add = [this](std::initializer_list<std::int32_t> positions) {
        for (std::int32_t position : positions) AddAchievement(position, 1);
    };

    // Every word counts here, whatever its length; words under 4 or over 10 letters add nothing in
    // the switch below.
    add({21, 22, 23, 24});
    switch (length) {
        case 4:
            if (word == "ZORV") add({36});
            if (reverseFound) add({37});
            break;
        // A five-letter word with 2 seconds left and its reverse already found raises 15, 16, 33
        // and 38, on top of the four entries for any word.
        case 5:
            add({15, 16});
            if (lastSeconds) add({33});
            if (reverseFound) add({38});
            break;
        case 6:
            add({3});
            break;
        case 7:
            add({4, 17, 18});
            if (lastSeconds) add({34});
            break;
        case 8:
            add({5});
            break;
        case 9:
            add({6, 19, 20});
            if (lastSeconds) add({35});
            break;
        case 10:
            add({7});
            break;
        default:
            break;
    }

    // Only the first score line that the word crosses counts.
    const std::int64_t after = roundScore;
    // The round score already includes this word: 140 after a 50-point word means 90 before it.
    const std::int64_t before = after - wordScore;
    // Reaching a line exactly counts, and starting on it does not. Going from 90 to 140 crosses
    // 100 and raises 9 and 13, while going from 40 to 110 crosses 50 first and raises only 8.
    const auto crosses = [after, before](std::int64_t line) { return after >= line && before < line; };
    if (crosses(50))
        add({8});
    else if (crosses(100))
        add({9, 13});
    else if (crosses(150))
        add({10, 14});
    else if (crosses(200))
        add({11});
    else if (crosses(250))
        add({12});

    // The limits are nested: a longest word found 8 seconds into the round raises 51, 52 and 53,
    // but not 54, which needs 6 seconds or less.
    if (length == longestWordLength) {
        const double timePassed = GameConfig::GetTimePassed();
        if (GameConfig::CYCLE_SECONDS - secondsLeft <= 30) add({51});
        if (timePassed <= 20.0) add({52});
        if (timePassed <= 10.0) add({53});
        if (timePassed <= 6.0) add({54});
    }
    CheckLocalChanges();
}

// Counts a finished round. Rank matters only online, while the rounds played, the 100 and 150
// point streaks and the ratios count in every mode.
void Achievements::AddGameEnd(std::int32_t rank, std::int32_t roundScore, std::int32_t scoreLeft,
                              std::int32_t wordsFound, std::int32_t wordsLeft) {
    Log({"AddGameEnd", "", {rank, roundScore, scoreLeft, wordsFound, wordsLeft}});
    const auto add = [this](std::initializer_list<std::int32_t> positions) {
        for (std::int32_t position : positions) AddAchievement(position, 1);
    };
    // Resets go through AddAchievement too, so they set a streak still in progress back to 0 but
    // leave a completed one as it is.
    const auto reset = [this](std::initializer_list<std::int32_t> positions) {
        for (std::int32_t position : positions) AddAchievement(position, RESET);
    };

    add({39, 40, 41, 42});
    switch (GameConfig::Mode()) {
        case GameMode::Solo:
            add({0});
            break;
        case GameMode::PassAndPlay:
            add({2});
            break;
        case GameMode::Online: {
            add({1});
            // Strictly over: a round of exactly 1000 points does not count.
            if (roundScore > 1000) add({28});
            const GameType type = GameConfig::Type();
            // Takes the positions for all three game types and adds only those of the round's own
            // type; any other type adds none. The statistics at 62 to 64 span all types and are
            // added with the rank.
            const auto byType = [&add, type](std::initializer_list<std::int32_t> classic,
                                             std::initializer_list<std::int32_t> rationalist,
                                             std::initializer_list<std::int32_t> idealist) {
                switch (type) {
                    case GameType::Classic:
                        add(classic);
                        break;
                    case GameType::Rationalist:
                        add(rationalist);
                        break;
                    case GameType::Idealist:
                        add(idealist);
                        break;
                    default:
                        break;
                }
            };
            // A rank below 1 is no place at all: no rank line applies.
            if (rank == 1) {
                // First place is also a top 3 and a top 10 finish, so it raises all four streaks,
                // the five first-place counts and all three statistics over all types.
                add({29, 30, 31, 32, 57, 58, 59, 60, 61, 62, 63, 64});
                byType({65, 66, 67}, {68, 69, 70}, {71, 72, 73});
            } else if (rank >= 2 && rank <= 3) {
                // Second and third keep the top 10 and top 3 streaks going, but break the two
                // streaks of first places at 31 and 32.
                add({29, 30, 63, 64});
                if (rank == 3) add({56});
                reset({31, 32});
                byType({66, 67}, {69, 70}, {72, 73});
            } else if (rank >= 4 && rank <= 10) {
                // Ranks 4 to 10 carry on only the top 10 streak.
                add({29, 64});
                if (rank == 10) add({55});
                reset({30, 31, 32});
                byType({67}, {70}, {73});
            } else if (rank > 10) {
                // Breaks all four streaks. Rounds in the other modes do not get here, so playing
                // them between online rounds leaves a streak intact.
                reset({29, 30, 31, 32});
            }
            break;
        }
        default:
            break;
    }

    // AddWordFound raises these streaks when a word crosses 100 or 150; a round that ends below
    // the line breaks them here. A round of 120 keeps 13 and resets 14.
    if (roundScore < 100)
        reset({13, 14});
    else if (roundScore < 150)
        reset({14});

    // Ratios of nothing (a zero denominator) count nothing.
    const auto ratioLines = [&add](std::int64_t part, std::int64_t rest, std::int32_t first) {
        // Summed in 64 bits, so two large 32-bit values cannot overflow.
        const std::int64_t whole = part + rest;
        if (whole == 0) return;
        const float ratio = static_cast<float>(part) / static_cast<float>(whole);
        // The steps add up: 9 words found and 3 left give 9 / 12 = 0.75, which raises `first` and
        // `first + 1`. The last step needs practically everything found.
        if (ratio >= 0.5f) add({first});
        if (ratio >= 0.75f) add({first + 1});
        if (ratio >= 0.9f) add({first + 2});
        if (ApproximatelyOne(ratio)) add({first + 3});
    };
    // Words use positions 43 to 46 and score uses 47 to 50, four in a row for each, as ratioLines
    // expects.
    ratioLines(wordsFound, wordsLeft, 43);
    ratioLines(roundScore, scoreLeft, 47);
    CheckLocalChanges();
}

void Achievements::AddShare(std::string_view shareType) {
    // The type must match exactly, in lower case; any other value counts nothing.
    if (shareType == "facebook")
        AddAchievement(25, 1);
    else if (shareType == "twitter")
        AddAchievement(26, 1);
    else if (shareType == "friend")
        AddAchievement(27, 1);
    CheckLocalChanges();
}

// Starts with an empty log, so calls from an earlier recording do not show up in the new one.
void Achievements::StartCallLogForTests(std::function<void(const Call&)> onCall) {
    _callLog.clear();
    _logging = true;
    _onCall = std::move(onCall);
}

void Achievements::StopCallLogForTests() {
    _logging = false;
    _callLog.clear();
    // Dropping the callback also releases whatever it captured, so nothing of a finished test is
    // called later.
    _onCall = {};
}

void Achievements::Log(Call call) {
    if (!_logging) return;
    _callLog.push_back(std::move(call));
    // The callback gets a reference into the log, so it should copy what it wants to keep: the
    // entry is gone once the log is cleared.
    if (_onCall) _onCall(_callLog.back());
}
