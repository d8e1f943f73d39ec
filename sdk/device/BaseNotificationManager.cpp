/*
 * Keeps the set of scheduled ids in step with the platform's scheduling and deletes stored picture
 * files. Scheduling cancels a known id, calls the platform's method, then records the id;
 * cancelling takes it out again.
 */
#include "sdk/device/BaseNotificationManager.h"

#include <filesystem>
#include <system_error>

#include "engine/Application.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(BaseNotificationManager, "Zorv.Ostrel.Tools.Internal.BaseNotificationManager", "Ostrel.Core") {
    type.Abstract();
}

void BaseNotificationManager::Cancel(int uniqueId) {
    // Remove reports whether the id was known, so an unknown id leaves no log line.
    if (!NotificationSet.Remove(uniqueId)) return;
    Core::Log::Info(Core::Internal::Tag::NOTIFICATION,
                    "Cancelled notification with unique id: " + std::to_string(uniqueId));
}

void BaseNotificationManager::SendRepeatingNotification(const std::string& title, const std::string& text,
                                                        int repeatInterval, int deltaMinutes,
                                                        int avgSessionStartMinute, const std::string& intent,
                                                        int uniqueId, const Engine::Texture2D* bigPicture) {
    // Cancel is virtual, so an implementation's own cancel runs here before the new schedule is
    // made.
    if (NotificationSet.Contains(uniqueId)) Cancel(uniqueId);
    SendRepeatingNotificationInternal(title, text, repeatInterval, deltaMinutes, avgSessionStartMinute,
                                      intent, uniqueId, bigPicture);
    // Added last: if the platform call throws, the id is not recorded as scheduled.
    NotificationSet.Add(uniqueId);
}

void BaseNotificationManager::RemoveBigPictures() {
    const std::filesystem::path folder = Engine::Application::DataFolder();
    // With n_img_0.png and n_img_1.png present, both go and the walk ends at number 2.
    for (int number = 0;; ++number) {
        const std::filesystem::path picture =
            folder / (std::string(_BIG_PICTURE_PREFIX) + std::to_string(number) + ".png");
        std::error_code error;
        // A file that cannot be removed ends the walk as a missing one does: the next resume tries again.
        if (!std::filesystem::remove(picture, error)) return;
    }
}

}  // namespace Zorv::Ostrel::Tools::Internal
