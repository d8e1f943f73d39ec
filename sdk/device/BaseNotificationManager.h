// Local notifications on one platform: the NotificationManager facade forwards to the one implementation
// the service locator picks. The base keeps the bookkeeping every platform shares (the switch, the ids
// scheduled in this run, the big-picture files); implementations do the platform work.
#pragma once

#include <string>
#include <string_view>

#include "runtime/HashSet.h"
#include "runtime/TypeRegistration.h"
#include "sdk/device/NotificationStatus.h"

namespace Engine {
class Texture2D;
}

namespace Zorv::Ostrel::Tools::Internal {

class BaseNotificationManager {
    RT_CLASS(BaseNotificationManager);

public:
    // Big pictures are stored in the data folder as this prefix, a number from 0 and ".png".
    static constexpr std::string_view _BIG_PICTURE_PREFIX = "n_img_";

    virtual ~BaseNotificationManager() = default;

    // The remote switch; on until the remote setting is read.
    bool Enabled = true;
    // The unique ids scheduled in this run.
    System::HashSet<int> NotificationSet;

    virtual void Init() = 0;
    // Clears the notifications the system shows right now.
    virtual void CancelDisplayed() = 0;
    // The platform's scheduling; what the interval, delta and average start minute mean for the schedule
    // is the implementation's. The picture may be null and is only read during the call.
    virtual void SendRepeatingNotificationInternal(const std::string& title, const std::string& text,
                                                   int repeatInterval, int deltaMinutes,
                                                   int avgSessionStartMinute, const std::string& intent,
                                                   int uniqueId, const Engine::Texture2D* bigPicture) = 0;
    virtual NotificationStatus GetPermissionStatus() = 0;
    // Forgets a known id with one Info line under "NOTI"; an unknown id does nothing. Implementations
    // call it from their own cancel.
    virtual void Cancel(int uniqueId);

    // Replaces an id already scheduled in this run: Cancel first, then schedule and keep the id.
    void SendRepeatingNotification(const std::string& title, const std::string& text, int repeatInterval,
                                   int deltaMinutes, int avgSessionStartMinute, const std::string& intent,
                                   int uniqueId, const Engine::Texture2D* bigPicture);
    // Deletes the picture files numbered 0, 1, 2, ..., stopping at the first number without a file.
    void RemoveBigPictures();
};

}  // namespace Zorv::Ostrel::Tools::Internal
