// Round data from the game server: two texts read as GameInfoData (the current and the next round), made
// current and cached in a mode and timer chosen by the input, then the clock stepped by the input's
// deltas. Nothing may crash; the words come out longest first and counted, the clock stays usable, and
// each step raises at most one tick, one end of play and one end of cycle, in that order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/round/GameConfig.h"
#include "game/round/WordEvaluator.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"
#include "sdk/data/OstrelJson.h"

namespace {

using Zorv::Ostrel::Tools::OstrelJson;

void Require(bool condition) {
    if (!condition) std::abort();
}

std::shared_ptr<GameInfoData> Read(const std::string& text) {
    try {
        return OstrelJson::Deserialize<std::shared_ptr<GameInfoData>>(text);
    } catch (const System::Exception&) {
        // The codec's clean refusals of malformed text.
        return nullptr;
    }
}

void CheckRound(const GameInfoData& data) {
    Require(std::isfinite(data.timeRemaining));
    Require(data.totalWordCounts.size() == 8);
    std::size_t counted = 0;
    std::size_t previousLength = SIZE_MAX;
    for (const std::string& word : data.words) {
        const std::size_t length = System::Text::Length(word);
        Require(length <= previousLength);
        previousLength = length;
        if (length >= 3 && length <= 10) ++counted;
    }
    std::size_t total = 0;
    for (std::int32_t count : data.totalWordCounts) {
        Require(count >= 0);
        total += static_cast<std::size_t>(count);
    }
    Require(total == counted);
}

std::vector<std::string> _events;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine::Ref<GameConfig> clock = [] {
        Engine::Ref<Engine::GameObject> object = Engine::GameObject::Create("GameConfig");
        return object->AddComponent<GameConfig>();
    }();
    GameConfig::ResetState();
    GameConfig::AddOnTimeRemainingChanged(System::Action<>([] { _events.push_back("tick"); }));
    GameConfig::AddOnGameEnded(System::Action<>([] { _events.push_back("ended"); }));
    GameConfig::AddOnGameDisposed(System::Action<>([] { _events.push_back("disposed"); }));

    FuzzedDataProvider input(data, size);
    const auto mode = static_cast<GameMode>(input.ConsumeIntegralInRange<int>(0, 2));
    const auto type = static_cast<GameType>(input.ConsumeIntegralInRange<int>(0, 2));
    static constexpr GameTimer timers[] = {GameTimer::Regular, GameTimer::Extended, GameTimer::Infinite};
    const GameTimer timer = timers[input.ConsumeIntegralInRange<int>(0, 2)];
    std::vector<double> deltas(input.ConsumeIntegralInRange<std::size_t>(0, 16));
    // Binary-exact deltas of up to 1024 s, as frames and suspensions give them.
    for (double& delta : deltas) delta = input.ConsumeIntegral<std::uint16_t>() / 64.0;
    const std::string currentText = input.ConsumeRandomLengthString();
    const std::string nextText = input.ConsumeRemainingBytesAsString();

    GameConfig::SetMode(GameMode::Solo);
    GameConfig::SetTime(timer);
    GameConfig::SetMode(mode);
    GameConfig::SetType(type);
    std::shared_ptr<GameInfoData> current = Read(currentText);
    GameConfig::SetData(current);
    if (current) {
        CheckRound(*current);
        if (mode == GameMode::Solo) Require(current->timeRemaining == static_cast<double>(timer));
    }
    std::shared_ptr<GameInfoData> next = Read(nextText);
    GameConfig::SetGameDataCache(next);
    if (GameConfig::NextData()) CheckRound(*GameConfig::NextData());

    for (std::size_t step = 0; step < deltas.size(); ++step) {
        if (step == deltas.size() / 2) GameConfig::ActivateNextData();
        _events.clear();
        clock->StepClock(deltas[step]);
        Require(_events.size() <= 3);
        if (!_events.empty()) Require(_events[0] == "tick");
        for (std::size_t i = 1; i < _events.size(); ++i) {
            Require(_events[i] != "tick" && _events[i] != _events[i - 1]);
        }
        if (_events.size() == 3) Require(_events[1] == "ended");
        Require(GameConfig::GetTimeRemaining() >= 0);
        Require(GameConfig::GetTimeRemaining() >= GameConfig::GetTimeRemainingUnclamped());
        Require(!std::isnan(GameConfig::GetTimePassed()));
    }

    for (GameType scored : {GameType::Classic, GameType::Rationalist, GameType::Idealist}) {
        Require(GameConfig::GetMaxPossibleScore(scored) >= 0);
    }
    Require(GameConfig::GetMaxPossibleScore(GameType::Idealist) <= 10);
    for (const std::string& word : GameConfig::GetWords()) {
        Require(WordEvaluator::IsValidWord(word));
        Require(WordEvaluator::GetWordScore(word) >= 0);
    }
    Require(GameConfig::GetWords().empty() ||
            !WordEvaluator::IsValidWord(GameConfig::GetWords()[0] + "\x01"));
    return 0;
}
