/*
 * Schedules the reminder when the application pauses and cancels it on resume, with
 * _notificationID linking the two calls.
 */
#include "game/reminder/NotificationManager.h"

#include <string>

#include "runtime/TypeBuilder.h"
#include "sdk/data/Localization.h"
#include "sdk/device/NotificationManager.h"

RT_DEFINE_TYPE(NotificationManager, "NotificationManager", "Game") {
    type.Base<Engine::Behaviour>();
    RT_FIELD(_notificationID).Private();
}

void NotificationManager::OnApplicationPause(bool paused) {
    using Notifications = Zorv::Ostrel::Tools::NotificationManager;
    if (paused) {
        // No picture: the reminder is text only.
        _notificationID = Notifications::CreateRepeatingNotification(
            Localization::GetText(TITLE_KEY), Localization::GetText(TEXT_KEY), REPEAT_INTERVAL_DAYS,
            DELTA_MINUTES, std::string(REASON));
    } else {
        // The id is not cleared here, so it keeps its value until the next pause overwrites it.
        Notifications::CancelNotification(_notificationID);
    }
}
