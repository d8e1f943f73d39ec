// What the round being played is (mode, game type, solo time limit, the current and the next round) and
// the round clock. The state is static and shared by every screen of a round; the one GameConfig
// component in the game's scene counts the clock down each frame on the real (unscaled) frame time and
// raises the tick, end-of-play and end-of-cycle events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "game/round/GameInfoData.h"
#include "game/round/GameMode.h"
#include "game/round/GameTimer.h"
#include "game/round/GameType.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

class GameConfig : public Engine::Behaviour {
public:
    RT_CLASS(GameConfig);

    // The game server's online cycle: play, then BufferTime seconds of results and fetching ahead.
    static constexpr std::int32_t CYCLE_SECONDS = 120;
    static constexpr std::int32_t ONLINE_BUFFER_SECONDS = 30;
    // Words of these lengths are counted and scored; others stay in the list but count for nothing.
    static constexpr int MIN_WORD_LENGTH = 3;
    static constexpr int MAX_WORD_LENGTH = 10;
    // Round data whose timeRemaining is not finite or lies beyond this many seconds either way reads as
    // 0; no round runs longer than the infinite solo timer.
    static constexpr double MAX_TIME_REMAINING = 2147483647.0;

    GameConfig() = default;

    static GameMode Mode() { return _Mode; }
    static GameType Type() { return _Type; }
    static GameTimer Timer() { return _Timer; }
    // End of play, as seconds left of the cycle: 30 online, 0 otherwise, and 0 until the first SetMode.
    static std::int32_t BufferTime() { return _BufferTime; }

    // Online also sets Timer to 90 s and BufferTime to 30 s; any other mode sets BufferTime to 0.
    static void SetMode(GameMode mode);
    static void SetType(GameType type) { _Type = type; }
    // Ignored while Mode is Online, whose play time is the server's.
    static void SetTime(GameTimer timer);

    // Makes the round current: words sorted longest first and counted, and in a solo round the clock set
    // to Timer. Null leaves no round current, which stops the clock.
    static void SetData(std::shared_ptr<GameInfoData> data);
    // Online only: stores the next round, prepared as SetData does, and re-times the current round from
    // its timeRemaining. A round with the current gameID (the server has not moved on yet) only re-times
    // the clock and is not stored, so the old board is never replayed. Null is ignored.
    static void SetGameDataCache(std::shared_ptr<GameInfoData> next);
    // Makes the stored next round current, its clock carrying on from the current one (+120 s), and
    // returns true; false, changing nothing, when none is stored.
    static bool ActivateNextData();

    // The current and the stored next round; null when there is none.
    static const std::shared_ptr<GameInfoData>& Data() { return _Data; }
    static const std::shared_ptr<GameInfoData>& NextData() { return _NextData; }

    // Whole seconds left, never below 0; 0 with no current round.
    static std::int64_t GetTimeRemaining();
    // Whole seconds left, negative once the cycle is over; 0 with no current round.
    static std::int64_t GetTimeRemainingUnclamped();
    // Seconds since the round's start; 0 with no current round.
    static double GetTimePassed();
    // The round's objective for the current Type: Classic the sum of the word scores, Rationalist the
    // number of words, Idealist the longest word's length, all over words of 3..10 letters only. 0 with no
    // words or no round.
    static std::int32_t GetMaxPossibleScore() { return GetMaxPossibleScore(_Type); }
    static std::int32_t GetMaxPossibleScore(GameType type);
    // The current round's words (longest first), board, id and counts; empty with no current round.
    static const std::vector<std::string>& GetWords();
    static const std::string& GetBoard();
    static const std::string& GetGameID();
    static const std::vector<std::int32_t>& GetWordCounts();

    // Raised on every change of the whole second (once per step, however many seconds it crossed).
    static void AddOnTimeRemainingChanged(const System::Action<>& listener) {
        _OnTimeRemainingChanged.Add(listener);
    }
    static void RemoveOnTimeRemainingChanged(const System::Action<>& listener) {
        _OnTimeRemainingChanged.Remove(listener);
    }
    // Raised when the clock reaches BufferTime: play is over.
    static void AddOnGameEnded(const System::Action<>& listener) { _OnGameEnded.Add(listener); }
    static void RemoveOnGameEnded(const System::Action<>& listener) { _OnGameEnded.Remove(listener); }
    // Raised when the clock reaches 0: the round's cycle is over.
    static void AddOnGameDisposed(const System::Action<>& listener) { _OnGameDisposed.Add(listener); }
    static void RemoveOnGameDisposed(const System::Action<>& listener) { _OnGameDisposed.Remove(listener); }

    // Back to the state of a fresh run: Online, Classic, Regular, BufferTime 0, no rounds, no listeners.
    static void ResetState();

    // One clock step of `unscaledDelta` real seconds, as Update takes each frame. A negative or non-finite
    // delta is ignored. Handlers run through the framework's safe invocation: in a debug build the first
    // failure escapes from here.
    void StepClock(double unscaledDelta);
    // Whether the current round's end of play has been passed. The flag belongs to the round it was set
    // in, so a new round (SetData, ActivateNextData) can end even when its first step lands past the
    // buffer, after the application was suspended.
    bool PassedGameEnded() const;

protected:
    void Update() override;

private:
    // Sorts longest first (the reverse of a stable sort by length), counts the lengths and makes an
    // unusable timeRemaining 0.
    static void Prepare(GameInfoData& data);

    static inline GameMode _Mode = GameMode::Online;
    static inline GameType _Type = GameType::Classic;
    static inline GameTimer _Timer = GameTimer::Regular;
    static inline std::int32_t _BufferTime = 0;
    static inline std::shared_ptr<GameInfoData> _Data;
    static inline std::shared_ptr<GameInfoData> _NextData;
    static inline System::Chain<System::Action<>> _OnTimeRemainingChanged;
    static inline System::Chain<System::Action<>> _OnGameEnded;
    static inline System::Chain<System::Action<>> _OnGameDisposed;

    bool _passedGameEnded = false;
    std::weak_ptr<GameInfoData> _passedGameEndedRound;
};
