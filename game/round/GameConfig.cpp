/*
 * Keeps the current and the next round in static state and turns frame time into whole-second
 * events. A round enters through SetData, or through SetGameDataCache followed by
 * ActivateNextData; both ways run Prepare first, so the getters and the maximum score can rely on
 * sorted words and finished counts. SetMode and SetTime belong before SetData, which copies the
 * timer into a solo round's clock. Update feeds StepClock, which compares the rounded-up seconds
 * before and after a step and raises events only where a boundary was crossed.
 */
#include "game/round/GameConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Time.h"
#include "framework/SafeListenerExtensions.h"
#include "game/round/WordEvaluator.h"
#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(GameConfig, "GameConfig", "Game") { type.Base<Engine::Behaviour>(); }

namespace {

using Zorv::Tovak::Tools::SafeListenerExtensions;

// The ceiling as a 64-bit count that saturates instead of overflowing; NaN gives 0. ceil(-0.3) is -0,
// which converts to 0.
std::int64_t CeilToInt64(double seconds) {
    // NaN has to leave first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(seconds)) return 0;
    const double ceiling = std::ceil(seconds);
    constexpr double limit = 9223372036854775807.0;  // 2^63, the first value that no longer fits
    if (ceiling >= limit) return std::numeric_limits<std::int64_t>::max();
    if (ceiling < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(ceiling);
}

}  // namespace

void GameConfig::SetMode(GameMode mode) {
    if (mode == GameMode::Online) {
        _Timer = GameTimer::Regular;
        _BufferTime = ONLINE_BUFFER_SECONDS;
    } else {
        // The timer is left alone, so after Online it is still Regular until SetTime picks
        // another.
        _BufferTime = 0;
    }
    _Mode = mode;
}

void GameConfig::SetTime(GameTimer timer) {
    if (_Mode == GameMode::Online) return;
    _Timer = timer;
}

void GameConfig::Prepare(GameInfoData& data) {
    if (!std::isfinite(data.timeRemaining) || std::fabs(data.timeRemaining) > MAX_TIME_REMAINING) {
        data.timeRemaining = 0.0;
    }
    // Lengths once, in code points, so the sort never re-decodes a word.
    std::vector<std::pair<std::size_t, std::string>> sized;
    sized.reserve(data.words.size());
    // std::move is only a cast here; the string is emptied when the pair is built inside
    // emplace_back, after Length has already read it.
    for (std::string& word : data.words) sized.emplace_back(System::Text::Length(word), std::move(word));
    std::stable_sort(sized.begin(), sized.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    // Reversing also flips words of equal length: ABCD, XYZ, ABC sorts to XYZ, ABC, ABCD and ends
    // as ABCD, ABC, XYZ.
    std::reverse(sized.begin(), sized.end());

    std::vector<std::int32_t> counts(MAX_WORD_LENGTH - MIN_WORD_LENGTH + 1, 0);
    data.words.clear();
    for (auto& [length, word] : sized) {
        // The range is checked before the subtraction because the length is unsigned: 2 - 3 would
        // wrap to a huge index.
        if (length >= static_cast<std::size_t>(MIN_WORD_LENGTH) &&
            length <= static_cast<std::size_t>(MAX_WORD_LENGTH)) {
            ++counts[length - MIN_WORD_LENGTH];
        }
        data.words.push_back(std::move(word));
    }
    data.totalWordCounts = std::move(counts);
}

void GameConfig::SetData(std::shared_ptr<GameInfoData> data) {
    if (data) {
        Prepare(*data);
        if (_Mode == GameMode::Solo) data->timeRemaining = static_cast<double>(_Timer);
    }
    _Data = std::move(data);
}

void GameConfig::SetGameDataCache(std::shared_ptr<GameInfoData> next) {
    if (_Mode != GameMode::Online || !next) return;
    const bool sameRound = _Data && _Data->gameID == next->gameID;
    Prepare(*next);
    if (_Data) {
        const double serverTime = next->timeRemaining;
        // A time below BufferTime is taken as it stands; from BufferTime up it is read as one
        // cycle ahead. Online, 12 stays 12, 125 becomes 5 and exactly 30 becomes -90.
        _Data->timeRemaining = serverTime < _BufferTime ? serverTime : serverTime - CYCLE_SECONDS;
    }
    if (!sameRound) _NextData = std::move(next);
}

bool GameConfig::ActivateNextData() {
    if (!_NextData) return false;
    // Without a current round there is no running cycle to carry on from: the server's time stands.
    if (_Data) _NextData->timeRemaining = _Data->timeRemaining + CYCLE_SECONDS;
    _Data = std::move(_NextData);
    _NextData = nullptr;
    return true;
}

std::int64_t GameConfig::GetTimeRemaining() {
    if (!_Data) return 0;
    return CeilToInt64(std::max(0.0, _Data->timeRemaining));
}

std::int64_t GameConfig::GetTimeRemainingUnclamped() {
    if (!_Data) return 0;
    return CeilToInt64(_Data->timeRemaining);
}

double GameConfig::GetTimePassed() {
    if (!_Data) return 0.0;
    // Online the full span is 90 + 30 = 120 s, so 30 s left means 90 s have passed.
    return static_cast<double>(_Timer) + static_cast<double>(_BufferTime) - _Data->timeRemaining;
}

std::int32_t GameConfig::GetMaxPossibleScore(GameType type) {
    if (!_Data) return 0;
    const std::vector<std::int32_t>& counts = _Data->totalWordCounts;
    std::int64_t total = 0;
    for (std::size_t slot = 0; slot < counts.size(); ++slot) {
        const std::int64_t length = static_cast<std::int64_t>(slot) + MIN_WORD_LENGTH;
        switch (type) {
            case GameType::Rationalist:
                total += counts[slot];
                break;
            case GameType::Idealist:
                // Slots run from short to long, so the last non-empty one leaves the longest
                // length.
                if (counts[slot] > 0) total = length;
                break;
            case GameType::Classic:
            default:
                total += counts[slot] * WordEvaluator::GetWordScore(length);
                break;
        }
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

const std::vector<std::string>& GameConfig::GetWords() {
    static const std::vector<std::string> none;
    return _Data ? _Data->words : none;
}

const std::string& GameConfig::GetBoard() {
    static const std::string none;
    return _Data ? _Data->board : none;
}

const std::string& GameConfig::GetGameID() {
    static const std::string none;
    return _Data ? _Data->gameID : none;
}

const std::vector<std::int32_t>& GameConfig::GetWordCounts() {
    static const std::vector<std::int32_t> none;
    return _Data ? _Data->totalWordCounts : none;
}

void GameConfig::ResetState() {
    _Mode = GameMode::Online;
    _Type = GameType::Classic;
    _Timer = GameTimer::Regular;
    _BufferTime = 0;
    _Data = nullptr;
    _NextData = nullptr;
    _OnTimeRemainingChanged = {};
    _OnGameEnded = {};
    _OnGameDisposed = {};
}

bool GameConfig::PassedGameEnded() const {
    // The weak pointer does not keep an old round alive. Once that round is gone lock() gives
    // null, and the test of _Data keeps null from matching null.
    return _passedGameEnded && _Data && _passedGameEndedRound.lock() == _Data;
}

void GameConfig::Update() { StepClock(Engine::Time::UnscaledDeltaTime()); }

void GameConfig::StepClock(double unscaledDelta) {
    if (!_Data || !std::isfinite(unscaledDelta) || unscaledDelta < 0.0) return;
    // Handlers may replace the round; the step finishes on the round and the values it started with.
    const std::shared_ptr<GameInfoData> round = _Data;
    round->previousFrameTimeRemaining = round->timeRemaining;
    round->timeRemaining -= unscaledDelta;
    const double remaining = round->timeRemaining;
    const std::int64_t now = CeilToInt64(remaining);
    const std::int64_t before = CeilToInt64(round->previousFrameTimeRemaining);
    // Ticks stop below zero, but the step from 0 to -1 still counts: -0.25 s to -1.125 s ticks,
    // -1.125 s to -2.5 s does not.
    if (now == before || (now < 0 && before < 0)) return;

    // A flag left by an earlier round does not hold for this one.
    if (_passedGameEndedRound.lock() != round) _passedGameEnded = false;

    SafeListenerExtensions::SafeInvoke(_OnTimeRemainingChanged);

    bool checkEnded = true;
    // Reached only when the whole second changed, so a clock moved above the buffer clears the
    // flag at its next tick there, not at once.
    if (remaining > _BufferTime) {
        _passedGameEnded = false;
    } else if (_passedGameEnded) {
        checkEnded = false;
    }
    if (checkEnded && now <= _BufferTime && _BufferTime < before) {
        // Set before the handlers run, so they already see PassedGameEnded as true, and an
        // escaping exception cannot make the same end fire twice.
        _passedGameEnded = true;
        _passedGameEndedRound = round;
        SafeListenerExtensions::SafeInvoke(_OnGameEnded);
    }
    if (now <= 0 && 0 < before) SafeListenerExtensions::SafeInvoke(_OnGameDisposed);
}
