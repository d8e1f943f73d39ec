// The round screen's clock display: minutes and seconds of play left ("01:30"), or, without a time
// limit, the time played so far.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace Engine {
class Text;
}

class InGameTimer : public Engine::Behaviour {
public:
    RT_CLASS(InGameTimer);

    InGameTimer() = default;

    void UpdateView();
    // "MM:SS" of whole seconds: minutes below 60, both parts two digits; a negative time shows 00:00.
    static std::string FormatTime(std::int64_t seconds);

    const Engine::Ref<Engine::Text>& TimeText() const { return _timeText; }
    void SetTimeText(Engine::Ref<Engine::Text> text) { _timeText = std::move(text); }

private:
    Engine::Ref<Engine::Text> _timeText;
};
