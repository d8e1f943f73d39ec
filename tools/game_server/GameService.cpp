/*
 * Answers the requests of a word game server: it hands out timed rounds, takes scores, keeps
 * ratings and experience, and builds leaderboards and profiles. Handle finds the language, then
 * runs Dispatch on a read snapshot or in a write transaction, and repeats a snapshot attempt in a
 * transaction when it turns out to need one. Dispatch checks the values, resolves the caller from
 * the sent udid, and works through the store. Rounds are not stored here: id and level are
 * computed from the clock, so a later submission can be checked against the same board.
 */
#include "tools/game_server/GameService.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace StandIn {

namespace {

using Json = nlohmann::ordered_json;

ServiceAnswer Error(int status, const std::string& subject, const std::string& reason) {
    return {status, "text/plain", "error: " + subject + ": " + reason};
}
ServiceAnswer JsonAnswer(const Json& json) { return {200, "application/json", json.dump()}; }
ServiceAnswer TextAnswer(std::string text) { return {200, "text/plain", std::move(text)}; }

// Thrown by a request answered on a snapshot that turns out to need the writer (a new player, a rating
// change); it is then answered again in a transaction.
struct NeedsWrite {};

// Lists the reads, so any other name counts as a write, unknown ones included. That choice matters
// twice: Handle picks snapshot or transaction by it, and Dispatch turns away public ids from
// whatever is a write.
bool IsWrite(const std::string& operation) {
    return operation != "info.php" && operation != "stat.php" && operation != "getProfile.php" &&
           operation != "high.php";
}

// "1|0|3" → {1, 0, 3}; "" → {}. nullopt for an item that is not a count 0..2147483647.
std::optional<std::vector<std::int32_t>> ParseCounts(const std::string& text) {
    std::vector<std::int32_t> counts;
    if (text.empty()) return counts;
    std::size_t start = 0;
    while (true) {
        auto end = text.find('|', start);
        // A trailing "|" leaves start equal to the text's size, which substr accepts; the empty
        // item then goes to ParseInt32 like any other.
        std::string_view item =
            std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
        auto value = RequestParser::ParseInt32(item);
        if (!value || *value < 0) return std::nullopt;
        counts.push_back(*value);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return counts;
}

// The inverse of ParseCounts: {1, 0, 3} gives "1|0|3" and an empty list gives "", so stored text
// can be parsed again.
std::string JoinCounts(const std::vector<std::int32_t>& counts) {
    std::string text;
    for (std::size_t i = 0; i < counts.size(); ++i) text += (i ? "|" : "") + std::to_string(counts[i]);
    return text;
}

// days since 1970-01-01 ↔ civil date, proleptic Gregorian.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Years are counted from March here, which puts the leap day at the end of the year, so
    // January and February belong to the year before. For 1970-01-01 this gives year 1969, era 4,
    // yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 first to round down;
    // yoe then stays in 0..399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Undoes DaysFromCivil but leaves out the day of the month, which the month boundaries do not
// need. Day 0 gives doe 135080, yoe 369, doy 306 and mp 10, hence month 1 and year 369 + 1600 + 1
// = 1970.
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2);
}

// floor rather than a plain cast keeps moments before 1970 in the right day: -1 second belongs to
// day -1, not day 0.
std::int64_t DayNumber(double now) { return static_cast<std::int64_t>(std::floor(now / 86400.0)); }

// Narrows by saturating, so a sum too large for int ends at INT_MAX instead of wrapping to a
// negative number.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Sums for one player over one period. The arrays are indexed directly by game mode, so element 0
// stays zero.
struct Totals {
    std::int64_t xp = 0;
    std::int64_t score[4] = {0, 0, 0, 0};  // by game mode 1..3
    // The mode 3 score before rounding; score[3] receives its rounded value once the modes have
    // been read.
    double idealist = 0;
    int played[4] = {0, 0, 0, 0};
};

}  // namespace

GameService::GameService(GameStore& store, const LevelCatalog& levels, double lookaheadSeconds,
                         std::uint64_t seed, ServiceLimits limits)
    : store_(store), levels_(levels), lookaheadSeconds_(lookaheadSeconds), limits_(limits), random_(seed) {}

// Round n covers the time from n * kCycleSeconds up to, but not including, (n + 1) *
// kCycleSeconds. Submission checks rebuild the start from the id by the same rule.
std::int64_t GameService::CycleAt(double now) {
    return static_cast<std::int64_t>(std::floor(now / kCycleSeconds));
}

// Maps a round id to a level by arithmetic alone, so the same id and level list give the same
// level at hand-out and at submission. With 10 levels, round 13 gives 3 * 9 = 27, index 7, and
// round 14 gives index 6. As 7919 is prime, consecutive rounds go through the whole list before
// repeating unless the count is a multiple of 7919. The list must not be empty, because its size
// is the divisor.
const Level& GameService::LevelOf(const LanguageLevels& language, std::int64_t gameId) {
    auto count = static_cast<std::int64_t>(language.levels.size());
    // Both factors are reduced before multiplying, which keeps the product below count squared.
    std::int64_t index = ((gameId % count) * (7919 % count)) % count;
    // The remainder takes the sign of gameId, so a negative id needs this shift: with 10 levels,
    // -3 gives -7, then 3.
    if (index < 0) index += count;
    return language.levels[static_cast<std::size_t>(index)];
}

// Picks the round a client should load at this moment. Within the lookahead before a cycle ends it
// is the next round, and the time left then runs to the end of that one. With a 100 second cycle
// and a 10 second lookahead, now = 195 gives left = 5, round 2 and 105 seconds. The level pointer
// refers into the language's list, which must outlive the result.
RoundInfo GameService::RoundAt(const LanguageLevels& language, double now) const {
    std::int64_t cycle = CycleAt(now);
    double left = static_cast<double>(cycle + 1) * kCycleSeconds - now;
    RoundInfo round;
    if (left <= lookaheadSeconds_) {
        round.gameId = cycle + 1;
        round.timeRemaining = kCycleSeconds + left;
    } else {
        round.gameId = cycle;
        round.timeRemaining = left;
    }
    round.level = &LevelOf(language, round.gameId);
    return round;
}

// Total experience at which a level begins: 0 for level 1, 100 for level 2, 300 for level 3, 600
// for level 4. The product is formed in 64 bits and then clamped.
int GameService::XpOfLevel(int level) {
    std::int64_t n = level;
    return ClampToInt(50 * n * (n - 1));
}

// Finds the highest level whose threshold has been reached: 299 gives 2, 300 gives 3. The cap of
// 10000 also ends the loop for xp = INT_MAX, where the clamped thresholds would compare as reached
// forever.
int GameService::LevelForXp(int xp) {
    int level = 1;
    while (level < 10000 && XpOfLevel(level + 1) <= xp) ++level;
    return level;
}

// Turns a place, as a fraction from 0 for first to 1 for last, into a rating step from +24 to -24.
// The middle of the field gains nothing, and 0.25 gives +12.
int GameService::RatingChange(double placeFraction) {
    double fraction = std::clamp(placeFraction, 0.0, 1.0);
    return static_cast<int>(std::lround(24.0 * (1.0 - 2.0 * fraction)));
}

// Formats through whole hundredths, so the decimal point is a dot in any locale. The sign is
// written separately because -0.05 has a whole part of 0, which would lose it; -0.001 rounds to 0
// and shows no minus. NaN and infinities become "0.00".
std::string GameService::TwoDecimals(double value) {
    if (!std::isfinite(value)) value = 0;
    long long cents = std::llround(value * 100.0);
    bool negative = cents < 0;
    // Negating in unsigned arithmetic stays defined even for the smallest long long, whose
    // positive counterpart does not fit the signed type.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents) : cents;
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) fraction = "0" + fraction;
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

std::string GameService::Cup(int place) {
    switch (place) {
        case 1:
            return "gold";
        case 2:
            return "silver";
        case 3:
            return "bronze";
        default:
            return "pro";
    }
}

// Days are blocks of 86400 seconds counted from 1970-01-01, so the boundaries ignore the players'
// local time zones.
double GameService::DayStart(double now) { return static_cast<double>(DayNumber(now)) * 86400.0; }

double GameService::WeekStart(double now) {
    std::int64_t days = DayNumber(now);
    // Adding 7 and taking the remainder again handles days before 1970: day -4, a Sunday, gives -1
    // at first and then 6, so its week starts on day -10.
    std::int64_t sinceMonday = ((days + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
    return static_cast<double>(days - sinceMonday) * 86400.0;
}

// Goes through the calendar because months differ in length: the year and month of today are
// converted back with day 1.
double GameService::MonthStart(double now) {
    std::int64_t year = 0;
    unsigned month = 1;
    CivilFromDays(DayNumber(now), year, month);
    return static_cast<double>(DaysFromCivil(year, month, 1)) * 86400.0;
}

double GameService::NextMonthStart(double now) {
    std::int64_t year = 0;
    unsigned month = 1;
    CivilFromDays(DayNumber(now), year, month);
    // December has to carry into January of the following year, as DaysFromCivil expects a month
    // in 1..12.
    if (++month > 12) {
        month = 1;
        ++year;
    }
    return static_cast<double>(DaysFromCivil(year, month, 1)) * 86400.0;
}

// Writes two random draws as 32 hex digits in groups of 8-4-4-4-12, 36 characters in all. It does
// not check whether the id is taken; EnsurePlayer does that.
std::string GameService::NewPublicId() {
    static const char* kHex = "0123456789abcdef";
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    {
        // The generator is shared state that changes on each draw, so both draws are made under
        // the lock. The text is built after it is released.
        std::lock_guard lock(randomMutex_);
        high = random_();
        low = random_();
    }
    std::string id;
    for (int i = 0; i < 32; ++i) {
        // A reference is needed here, because the shift below uses up the word one digit at a
        // time, starting from its lowest four bits.
        std::uint64_t& word = i < 16 ? high : low;
        id += kHex[word & 0xF];
        word >>= 4;
        if (i == 7 || i == 11 || i == 15 || i == 19) id += '-';
    }
    return id;
}

// Returns the player with this secret id or creates one. A new public id must match neither a
// public nor a secret id of the language: Dispatch looks a udid up as a secret first, so a shared
// value would lead to the wrong player.
PlayerRow GameService::EnsurePlayer(const std::string& language, const std::string& udid, double now) {
    if (auto found = store_.FindBySecret(language, udid)) return *found;
    std::string publicId = NewPublicId();
    while (store_.FindByPublic(language, publicId) || store_.FindBySecret(language, publicId))
        publicId = NewPublicId();
    return store_.CreatePlayer(language, udid, publicId, now);
}

// Chooses how a request meets the store and turns exceptions into a 503 answer. The operation
// resultv2.php counts as a write but is tried on a snapshot first, since it writes only when the
// caller is new or has a rating change pending.
ServiceAnswer GameService::Handle(const ParsedRequest& request, double now) {
    const LanguageLevels* language = levels_.Find(request.language);
    if (!language) return Error(404, "route", "unknown language");
    try {
        // Reads answer on a snapshot of their own beside the writer; only what writes takes the writer.
        if (!IsWrite(request.operation) || request.operation == "resultv2.php") {
            try {
                // The snapshot lives inside the inner try, so it is gone before the transaction
                // below begins. NeedsWrite is not a std::exception and has to be caught here; the
                // second run passes writable = true, under which it is not thrown.
                GameStore::Snapshot snapshot(store_);
                return Dispatch(request, *language, now, false);
            } catch (const NeedsWrite&) {
            }
        }
        GameStore::Transaction transaction(store_);
        ServiceAnswer answer = Dispatch(request, *language, now, true);
        // Errors leave without a commit. A refusal sent with status 200, such as a nick that is
        // taken, is committed, which keeps a player created along the way.
        if (answer.status == 200) transaction.Commit();
        return answer;
    } catch (const std::exception&) {
        return Error(503, "store", "unavailable");
    }
}

// Runs one operation against whichever view of the store Handle has opened. Each branch checks its
// values, then calls ensureCaller, and only after that uses seen or rowId, because both
// dereference caller. A second run after NeedsWrite starts from the top and looks the caller up
// afresh.
ServiceAnswer GameService::Dispatch(const ParsedRequest& request, const LanguageLevels& language, double now,
                                    bool writable) {
    const std::string& op = request.operation;
    const std::string& code = language.code;

    // Values first, so a malformed request changes nothing, not even the player list.
    auto intValue = [&](const char* name, int low, int high) -> std::optional<int> {
        auto value = RequestParser::ParseInt32(request.Value(name));
        if (!value || *value < low || *value > high) return std::nullopt;
        return *value;
    };
    auto rangeError = [](const char* name, int low, int high) {
        return Error(400, name,
                     "expected a whole number " + std::to_string(low) + ".." + std::to_string(high));
    };
    // A decimal comma, as in "0,5", gets a message of its own; other bad input gets the expected
    // range.
    auto doubleError = [](const std::string& name, const std::string& text, const std::string& range) {
        if (text.find(',') != std::string::npos) return Error(400, name, "\",\" is not a decimal point");
        return Error(400, name, "expected a number " + range);
    };

    // Who is asking: the secret id of a player, a public id (read-only), or someone new.
    std::optional<PlayerRow> caller = store_.FindBySecret(code, request.udid);
    bool publicCaller = false;
    if (!caller) {
        if (auto other = store_.FindByPublic(code, request.udid)) {
            // Unknown operations count as writes too, so with a public id they end here with 403
            // rather than at the 404 below.
            if (IsWrite(op)) return Error(403, "udid", "a public id cannot write");
            caller = other;
            publicCaller = true;
        }
    }
    auto ensureCaller = [&]() -> std::optional<ServiceAnswer> {
        if (caller) return std::nullopt;
        // Must come before the room check and the creation, as a snapshot run may not add a
        // player.
        if (!writable) throw NeedsWrite{};
        // The limit applies to newcomers alone; players already known are served even when the
        // language is full.
        if (store_.PlayerCount(code) >= limits_.playersPerLanguage)
            return Error(503, "udid", "the language has no room for players");
        caller = EnsurePlayer(code, request.udid, now);
        return std::nullopt;
    };
    auto seen = [&] {
        // Looking at someone through their public id must not make that player appear active.
        if (!publicCaller) store_.Touch(caller->id, now);
    };
    // A row shows the player's public id, except the caller's own row, which carries the id it sent.
    auto rowId = [&](const PlayerRow& player) {
        return player.id == caller->id ? request.udid : player.publicId;
    };

    // The JSON type keeps insertion order, so keys go out in the order they are written here and
    // in the other branches. The round id is sent as text, the remaining time as a number.
    if (op == "info.php") {
        if (auto failed = ensureCaller()) return *failed;
        seen();
        RoundInfo round = RoundAt(language, now);
        Json json;
        json["gameID"] = std::to_string(round.gameId);
        json["board"] = round.level->board;
        json["words"] = round.level->words;
        json["timeRemaining"] = round.timeRemaining;
        return JsonAnswer(json);
    }

    if (op == "stat.php") {
        if (auto failed = ensureCaller()) return *failed;
        seen();
        return TextAnswer(std::to_string(store_.CountSeenSince(code, now - kSeenWindow)));
    }

    if (op == "submit.php") {
        auto gameId = RequestParser::ParseInt32(request.Value("gameid"));
        if (!gameId || *gameId < 0) return Error(400, "gameid", "not a round id");
        // The limits below come from the board of the round named in the request, not from the
        // current one, since a submission may arrive after the next cycle has begun.
        const Level& level = LevelOf(language, *gameId);
        // Boards with a small maximum still allow up to 100: a maximum of 40 gives a limit of 100,
        // one of 2500 stays 2500.
        int scoreLimit = std::max(level.classicMaximum, 100);
        auto xp = intValue("xp", 0, scoreLimit);
        if (!xp) return rangeError("xp", 0, scoreLimit);
        auto classic = intValue("classicscore", 0, scoreLimit);
        if (!classic) return rangeError("classicscore", 0, scoreLimit);
        int wordCount = static_cast<int>(level.words.size());
        auto words = intValue("totalwords", 0, wordCount);
        if (!words) return rangeError("totalwords", 0, wordCount);
        const std::string& longest = request.Value("longestword");
        // An empty longest word is accepted; any other must match a word of the board exactly.
        if (!longest.empty() &&
            std::find(level.words.begin(), level.words.end(), longest) == level.words.end())
            return Error(400, "longestword", "not a word of the board");
        const std::string& timeText = request.Value("longestwordtime");
        auto time = RequestParser::ParseDouble(timeText);
        if (!time || *time < 0 || *time > 90000) return doubleError("longestwordtime", timeText, "0..90000");
        if (request.Value("levelcheck") != "1") return Error(400, "levelcheck", "expected 1");
        auto mode = intValue("gamemode", 1, 3);
        if (!mode) return rangeError("gamemode", 1, 3);
        if (!request.Value("cds").empty()) return Error(400, "cds", "expected empty");
        if (!request.Value("tid").empty()) return Error(400, "tid", "expected empty");

        double roundStart = static_cast<double>(*gameId) * kCycleSeconds;
        // The window opens kSubmitEarly before the playing time is over and closes kSubmitLate
        // after the cycle ends. A round handed out early through the lookahead therefore cannot be
        // submitted before it has been played.
        if (now < roundStart + kPlaySeconds - kSubmitEarly || now > roundStart + kCycleSeconds + kSubmitLate)
            return Error(409, "gameid", "outside the round's submission window");
        if (auto failed = ensureCaller()) return *failed;
        // One submission per player and round, whatever the game mode. This needs the caller's id,
        // so it has to follow ensureCaller.
        if (store_.Submission(caller->id, *gameId)) return Error(409, "gameid", "already submitted");
        if (store_.SubmissionCount(code, *gameId) >= limits_.submissionsPerRound)
            return Error(503, "gameid", "the round has no room for submissions");

        SubmissionRow row;
        row.playerId = caller->id;
        row.gameId = *gameId;
        row.gameMode = *mode;
        row.xp = *xp;
        row.classicScore = *classic;
        row.totalWords = *words;
        row.longestWord = longest;
        // The fraction is cut off, not rounded: 12.9 is stored as 12.
        row.longestWordTime = static_cast<int>(*time);
        row.time = now;
        store_.AddSubmission(code, row);
        // Added in 64 bits and clamped, so experience stops at INT_MAX. With 250 stored and 60
        // sent the total is 310, which is level 3; the player was at level 2, so levelup is true
        // and the next level begins at 600.
        int totalXp = ClampToInt(std::int64_t{caller->xp} + *xp);
        int newLevel = LevelForXp(totalXp);
        store_.SetProgress(caller->id, totalXp, newLevel);
        seen();
        Json json;
        json["levelup"] = newLevel > caller->level;
        json["level"] = newLevel;
        json["xp"] = totalXp;
        json["xpofnextlevel"] = XpOfLevel(newLevel + 1);
        return JsonAnswer(json);
    }

    if (op == "resultv2.php") {
        auto gameId = RequestParser::ParseInt32(request.Value("gameid"));
        if (!gameId || *gameId < 0) return Error(400, "gameid", "not a round id");
        auto mode = intValue("gamemode", 1, 3);
        if (!mode) return rangeError("gamemode", 1, 3);
        if (auto failed = ensureCaller()) return *failed;

        int total = static_cast<int>(store_.RoundCount(code, *gameId, *mode));
        // Stays -1 when the caller has no submission for this round or made it in another mode.
        int myRank = -1;
        double rating = caller->rating;
        std::optional<SubmissionRow> mine = store_.Submission(caller->id, *gameId);
        if (mine && mine->gameMode == *mode) {
            myRank = static_cast<int>(store_.RoundPlace(code, *mine));
            // The flag makes a submission count once toward the rating, at the standing of the
            // first request that finds it unapplied. It is shared with setRating.php, so whichever
            // comes first applies the change. Later requests find it set and can be answered on
            // the snapshot.
            if (!mine->ratingApplied) {
                if (!writable) throw NeedsWrite{};
                // Rank 1 of 5 gives 0 and +24, rank 3 gives 0.5 and no change, rank 5 gives 1 and
                // -24. A lone player gets 0, which also avoids dividing by zero.
                int change = total > 1 ? RatingChange(static_cast<double>(myRank - 1) / (total - 1)) : 0;
                // The rating does not fall below zero: 10 with a change of -24 becomes 0.
                rating = std::max(0.0, rating + change);
                store_.SetRating(caller->id, rating);
                store_.MarkRatingApplied(mine->id);
            }
        }
        // The list is capped, so the caller may be missing from it; myRank and totalPlayers come
        // from separate queries and still describe the whole round.
        auto rows = store_.RoundTop(code, *gameId, *mode, kMaxResultRows);
        seen();
        Json results = Json::array();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SubmissionRow& row = rows[i].first;
            const PlayerRow* player = &rows[i].second;
            Json item;
            item["classicScore"] = row.classicScore;
            item["cup"] = Cup(static_cast<int>(i) + 1);
            item["gameMode"] = row.gameMode;
            item["gameid"] = row.gameId;
            // This key carries the stored longest word time, and rationalScore below carries the
            // word count.
            item["idealistScore"] = row.longestWordTime;
            item["level"] = player->level;
            item["longestWord"] = row.longestWord;
            item["nick"] = player->nick;
            item["rationalScore"] = row.totalWords;
            item["udid"] = rowId(*player);
            results.push_back(std::move(item));
        }
        Json json;
        json["stats"] = Json{{"totalPlayers", total}, {"myRank", myRank}, {"myRating", rating}};
        json["results"] = std::move(results);
        return JsonAnswer(json);
    }

    // Applies a place fraction reported by the client to the latest submission, whatever its round
    // or mode. If there is none, or its rating has been applied already, the stored rating is
    // returned with changed set to false.
    if (op == "setRating.php") {
        const std::string& perText = request.Value("per");
        auto per = RequestParser::ParseDouble(perText);
        if (!per || *per < 0 || *per > 1) return doubleError("per", perText, "0..1");
        if (auto failed = ensureCaller()) return *failed;
        double rating = caller->rating;
        bool changed = false;
        std::optional<SubmissionRow> last = store_.LastSubmission(caller->id);
        if (last && !last->ratingApplied) {
            rating = std::max(0.0, rating + RatingChange(*per));
            store_.SetRating(caller->id, rating);
            store_.MarkRatingApplied(last->id);
            changed = true;
        }
        seen();
        return JsonAnswer(Json{{"changed", changed}, {"rating", TwoDecimals(rating)}});
    }

    if (op == "high.php") {
        auto mode = intValue("gamemode", 0, 3);
        if (!mode) return rangeError("gamemode", 0, 3);
        auto frame = intValue("timeframe", 0, 2);
        if (!frame) return rangeError("timeframe", 0, 2);
        if (*mode == 0 && *frame != 0) return Error(400, "timeframe", "the rating list has only 0");
        if (auto failed = ensureCaller()) return *failed;
        seen();
        Json results = Json::array();
        // Rank 0 and score "0" are what a caller without an entry in the chosen period gets.
        int rank = 0;
        int total = 0;
        std::string score = "0";
        auto addRow = [&](const PlayerRow& player, const std::string& text, int place) {
            Json item;
            item["udid"] = rowId(player);
            item["nick"] = player.nick;
            item["score"] = text;
            item["cup"] = Cup(place);
            // The avatar is sent as text here, while getProfile.php sends it as a number.
            item["avatar"] = std::to_string(player.avatar);
            item["level"] = player.level;
            results.push_back(std::move(item));
        };
        // Mode 0 ranks players by rating and has no period. The other modes rank period entries,
        // where the caller may have none.
        if (*mode == 0) {
            total = static_cast<int>(store_.PlayerCount(code));
            rank = static_cast<int>(store_.RatingPlace(code, caller->rating, caller->id));
            score = TwoDecimals(caller->rating);
            std::vector<PlayerRow> top = store_.TopByRating(code, kMaxLeaderboardRows);
            for (std::size_t i = 0; i < top.size(); ++i)
                addRow(top[i], TwoDecimals(top[i].rating), static_cast<int>(i) + 1);
        } else {
            // The request's 0, 1 and 2 are used directly as PeriodFrame values, and the next line
            // picks the start of the day, week or month by the same numbers, so the two must stay
            // in step.
            auto period = static_cast<PeriodFrame>(*frame);
            double from = *frame == 0 ? DayStart(now) : *frame == 1 ? WeekStart(now) : MonthStart(now);
            auto text = [&](double value) {
                // Mode 3 scores keep their fraction and the others are whole: 7.5 becomes "7.50"
                // in mode 3 and "8" elsewhere.
                return *mode == 3 ? TwoDecimals(value) : std::to_string(std::llround(value));
            };
            total = static_cast<int>(store_.PeriodCount(code, *mode, period, from));
            if (auto entry = store_.PeriodEntry(caller->id, *mode, period, from)) {
                rank = static_cast<int>(store_.PeriodPlace(code, *mode, period, from, *entry));
                score = text(entry->score);
            }
            auto top = store_.PeriodTop(code, *mode, period, from, kMaxLeaderboardRows);
            for (std::size_t i = 0; i < top.size(); ++i)
                addRow(top[i].second, text(top[i].first.score), static_cast<int>(i) + 1);
        }
        Json json;
        json["rank"] = rank;
        json["total"] = total;
        json["score"] = score;
        json["results"] = std::move(results);
        return JsonAnswer(json);
    }

    if (op == "getProfile.php") {
        if (auto failed = ensureCaller()) return *failed;
        seen();
        // With a public id the caller is the player being looked at, so the same code serves one's
        // own profile and someone else's.
        const PlayerRow& player = *caller;
        // Gathers the three modes of one period. Experience is added up across modes, while scores
        // and games played stay separate.
        auto sum = [&](PeriodFrame frame, double from) {
            Totals totals;
            for (int type = 1; type <= 3; ++type) {
                PeriodTotals period = store_.PlayerTotals(player.id, type, frame, from);
                totals.xp += period.xp;
                totals.played[type] = period.played;
                if (type == 3)
                    totals.idealist = period.score;
                else
                    totals.score[type] = static_cast<std::int64_t>(std::llround(period.score));
            }
            totals.score[3] = static_cast<std::int64_t>(std::llround(totals.idealist));
            return totals;
        };
        // The start lies far before any real time, so it excludes nothing from the all-time
        // totals.
        Totals all = sum(PeriodFrame::AllTime, -1e300);
        Totals day = sum(PeriodFrame::Day, DayStart(now));
        Totals week = sum(PeriodFrame::Week, WeekStart(now));
        Totals month = sum(PeriodFrame::Month, MonthStart(now));
        int rank = static_cast<int>(store_.RatingPlace(code, player.rating, player.id));
        Json json;
        json["nick"] = player.nick;
        json["xp"] = player.xp;
        json["dailyscore"] = ClampToInt(day.xp);
        json["weeklyScore"] = ClampToInt(week.xp);
        json["monthlyScore"] = ClampToInt(month.xp);
        json["gamesPlayed"] = all.played[1] + all.played[2] + all.played[3];
        json["singleGamesPlayed"] = 0;
        json["level"] = player.level;
        // A number here, not a name as in the lists: the rank itself for places 1 to 3, otherwise
        // 0.
        json["cup"] = rank >= 1 && rank <= 3 ? rank : 0;
        for (int type = 1; type <= 3; ++type)
            json["scoreType" + std::to_string(type)] = ClampToInt(all.score[type]);
        for (int type = 1; type <= 3; ++type) json["playedType" + std::to_string(type)] = all.played[type];
        // The suffixes complete keys such as "scoreType2Week". Scores and games played use
        // separate loops, which puts the period scores ahead of the period counts in the output.
        const std::pair<const char*, const Totals*> periods[] = {
            {"Day", &day}, {"Week", &week}, {"Month", &month}};
        for (const auto& [suffix, totals] : periods)
            for (int type = 1; type <= 3; ++type)
                json["scoreType" + std::to_string(type) + suffix] = ClampToInt(totals->score[type]);
        for (const auto& [suffix, totals] : periods)
            for (int type = 1; type <= 3; ++type)
                json["playedType" + std::to_string(type) + suffix] = totals->played[type];
        json["rating"] = TwoDecimals(player.rating);
        json["avatar"] = player.avatar;
        // Together with the next value this gives the span of the current level: a level 3 player
        // gets 600 here and 300 below.
        json["xpofnextlevel"] = XpOfLevel(player.level + 1);
        json["xpofcurrentlevel"] = XpOfLevel(player.level);
        json["rank"] = rank;
        json["v2stats"] = player.stats;
        return JsonAnswer(json);
    }

    if (op == "setAvatar.php") {
        auto avatar = intValue("avatar", 1, 999);
        if (!avatar) return rangeError("avatar", 1, 999);
        if (auto failed = ensureCaller()) return *failed;
        store_.SetAvatar(caller->id, *avatar);
        seen();
        return JsonAnswer(Json{{"success", true}, {"avatar", *avatar}});
    }

    if (op == "udidsave.php") {
        const std::string& nick = request.Value("nick");
        std::string problem = RequestParser::NickProblem(nick);
        if (!problem.empty()) return Error(400, "nick", problem);
        if (auto failed = ensureCaller()) return *failed;
        seen();
        // Has to come before the lookup by nick, which would find the caller's own row and refuse
        // an unchanged name.
        if (nick == caller->nick) return JsonAnswer(Json{{"success", true}});
        // "PLAYER" + a number names new players; nobody may take one, or a later player's default clashes.
        bool reserved =
            nick.size() > 6 && nick.compare(0, 6, "PLAYER") == 0 &&
            std::all_of(nick.begin() + 6, nick.end(), [](char c) { return c >= '0' && c <= '9'; });
        // "PLAYER7" is reserved, while "PLAYER" and "PLAYER7a" are not. SetNick can still refuse a
        // name, and that is reported the same way as one already taken.
        if (reserved || store_.FindByNick(code, nick) || !store_.SetNick(caller->id, nick))
            return JsonAnswer(Json{{"success", false}});
        return JsonAnswer(Json{{"success", true}});
    }

    if (op == "getudid.php") {
        const std::string& nick = request.Value("nick");
        if (auto failed = ensureCaller()) return *failed;
        seen();
        // An empty nick names no old-app player: a plain "no".
        if (auto udid = nick.empty() ? std::nullopt : store_.ClaimLegacy(code, nick))
            return JsonAnswer(Json{{"status", true}, {"udid", *udid}});
        // A failed claim keeps the same keys with an empty udid and status 200, so the client
        // reads one shape in both cases.
        return JsonAnswer(Json{{"status", false}, {"udid", ""}});
    }

    if (op == "syncAchievements.php") {
        auto achievements = ParseCounts(request.Value("ach"));
        // This tests whether parsing failed, not whether the list is empty: an empty "ach" is
        // valid and replaces the stored counts with none.
        if (!achievements) return Error(400, "ach", "expected counts 0..2147483647 joined by \"|\"");
        if (achievements->size() > 128) return Error(400, "ach", "more than 128 counts");
        auto stats = ParseCounts(request.Value("stats"));
        if (!stats) return Error(400, "stats", "expected counts 0..2147483647 joined by \"|\"");
        if (stats->size() > 32) return Error(400, "stats", "more than 32 counts");
        if (auto failed = ensureCaller()) return *failed;
        // The sent counts replace the stored ones: the client resets streak counts, and keeping the larger
        // stored value would hand a reset streak back to it.
        store_.SetSync(caller->id, JoinCounts(*achievements), JoinCounts(*stats));
        seen();
        // An empty first part would not read back as a count, so it is sent as one zero; an empty second
        // part is left out with its comma, which would not read back either.
        std::string text = achievements->empty() ? "0" : JoinCounts(*achievements);
        // Counts "1|0" with stats "4" are answered as "1|0,4", and two empty lists as "0". The
        // zero exists in the answer alone; the store receives the empty text.
        if (!stats->empty()) text += "," + JoinCounts(*stats);
        return TextAnswer(text);
    }

    // An unknown name reaches this point without ensureCaller having run, so no player is created
    // for it.
    return Error(404, "route", "unknown operation");
}

}  // namespace StandIn
