/*
 * Keeps one clock reading in a static float from Start until Stop, which subtracts it from a
 * second reading and logs the difference.
 */
#include "sdk/core/LoadTimer.h"

#include "engine/Time.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventParam.h"

namespace Ostrel::Runtime::Tools::Misc {

void LoadTimer::Start() { _startTime = static_cast<float>(Engine::Time::RealtimeSinceStartup()); }

void LoadTimer::Stop() {
    // Without an earlier Start the stored value is 0, and this is the full time since startup.
    const float duration = static_cast<float>(Engine::Time::RealtimeSinceStartup()) - _startTime;
    Zorv::Ostrel::GameData::Analytics::LogEvent("load_time",
                                                {Zorv::Ostrel::GameData::EventParam("dur", duration)});
}

}  // namespace Ostrel::Runtime::Tools::Misc
