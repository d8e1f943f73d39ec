// The game's play reminder: while the game is in the background a weekly local notification invites the
// player back, scheduled through the SDK's notifications at every pause and cancelled at every resume.
// It sits on the scene's "GlobalContainer" object, which lives for the whole run.
#pragma once

#include <string_view>

#include "engine/Behaviour.h"

class NotificationManager : public Engine::Behaviour {
public:
    RT_CLASS(NotificationManager);

    static constexpr std::string_view TITLE_KEY = "reminder_title";
    static constexpr std::string_view TEXT_KEY = "fb_sharefriend";
    static constexpr int REPEAT_INTERVAL_DAYS = 7;
    // Ten minutes before the player's usual session start.
    static constexpr int DELTA_MINUTES = -10;
    static constexpr std::string_view REASON = "call_for_game";

    NotificationManager() = default;

    // The id of the reminder last scheduled; 0 before the first pause or when nothing was scheduled.
    int NotificationID() const { return _notificationID; }

protected:
    // The engine's resume before the first Start cancels id 0, which changes nothing.
    void OnApplicationPause(bool paused) override;

private:
    int _notificationID = 0;
};
