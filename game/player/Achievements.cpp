#include "game/player/Achievements.h"

#include <utility>

#include "engine/GameObject.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(Achievements, "Achievements", "Game") { type.Base<Engine::Behaviour>(); }

void Achievements::Awake() {
    if (_instance && _instance.Get() != this) {
        Engine::Object::DestroyImmediate(&GetGameObject());
        return;
    }
    _instance = Engine::Ref<Achievements>(this);
}

void Achievements::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

void Achievements::AddWordFound(const std::string& word, std::int32_t roundScore, std::int32_t wordScore,
                                bool reverseFound, std::int32_t longestWordLength) {
    Log({"AddWordFound", word, {roundScore, wordScore, reverseFound ? 1 : 0, longestWordLength}});
}

void Achievements::AddGameEnd(std::int32_t rank, std::int32_t roundScore, std::int32_t scoreLeft,
                              std::int32_t wordsFound, std::int32_t wordsLeft) {
    Log({"AddGameEnd", "", {rank, roundScore, scoreLeft, wordsFound, wordsLeft}});
}

void Achievements::StartCallLogForTests(std::function<void(const Call&)> onCall) {
    _callLog.clear();
    _logging = true;
    _onCall = std::move(onCall);
}

void Achievements::StopCallLogForTests() {
    _logging = false;
    _callLog.clear();
    _onCall = {};
}

void Achievements::Log(Call call) {
    if (!_logging) return;
    _callLog.push_back(std::move(call));
    if (_onCall) _onCall(_callLog.back());
}
