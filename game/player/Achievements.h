// The achievement counter that the round screen reports to: each newly found word and each finished
// round. For now it applies no counting rules; it keeps a call log that tests read.
// One per scene: a second one destroys its own object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

class Achievements : public Engine::Behaviour {
public:
    RT_CLASS(Achievements);

    Achievements() = default;

    static Engine::Ref<Achievements> Instance() { return _instance; }

    // A newly found valid word: the round score after it, its own score, whether its reverse was found
    // before and the round's longest word length.
    void AddWordFound(const std::string& word, std::int32_t roundScore, std::int32_t wordScore,
                      bool reverseFound, std::int32_t longestWordLength);
    // A finished round: rank (10000 outside online play), round score, score left, words found and left.
    void AddGameEnd(std::int32_t rank, std::int32_t roundScore, std::int32_t scoreLeft,
                    std::int32_t wordsFound, std::int32_t wordsLeft);

    // For tests: what reached the counter, in order, while recording.
    struct Call {
        std::string method;                 // "AddWordFound" or "AddGameEnd"
        std::string word;                   // AddWordFound only
        std::vector<std::int64_t> numbers;  // the other arguments in order; a flag as 0 or 1
    };
    // Starts an empty log; `onCall`, when given, runs after each call is logged (a test can look at the
    // caller's state at that moment).
    static void StartCallLogForTests(std::function<void(const Call&)> onCall = {});
    static void StopCallLogForTests();
    static const std::vector<Call>& CallLogForTests() { return _callLog; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void Log(Call call);

    static inline Engine::Ref<Achievements> _instance;
    static inline bool _logging = false;
    static inline std::vector<Call> _callLog;
    static inline std::function<void(const Call&)> _onCall;
};
