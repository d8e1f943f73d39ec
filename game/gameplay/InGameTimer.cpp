/*
 * Turns the round's clock state in GameConfig into label text. Nothing is kept between calls, so
 * the time shown is as old as the last UpdateView.
 */
#include "game/gameplay/InGameTimer.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/text/Text.h"
#include "game/round/GameConfig.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(InGameTimer, "InGameTimer", "Game") { type.Base<Engine::Behaviour>(); }

void InGameTimer::UpdateView() {
    std::int64_t seconds = 0;
    if (GameConfig::Timer() == GameTimer::Infinite) {
        const double passed = GameConfig::GetTimePassed();
        // Converting NaN or infinity to an integer is undefined behaviour, so finiteness is tested
        // before the cast; such values show as 0.
        seconds = std::isfinite(passed) && passed > 0.0 ? static_cast<std::int64_t>(passed) : 0;
    } else {
        seconds = GameConfig::GetTimeRemaining() - GameConfig::BufferTime();
    }
    if (_timeText) _timeText->SetText(FormatTime(seconds));
}

std::string InGameTimer::FormatTime(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[8];
    // Whole hours drop out: 3725 s is 62 minutes, 62 % 60 = 2, giving "02:05".
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}
