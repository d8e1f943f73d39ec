// Local notifications where the platform has none: the permission reads Accepted, nothing is shown or
// scheduled, and ids are still handed out and kept by the base's bookkeeping.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/device/BaseNotificationManager.h"

namespace Zorv::Ostrel::Tools::Internal {

class NotificationManagerPlaceholder final : public BaseNotificationManager {
    RT_CLASS(NotificationManagerPlaceholder);

public:
    void Init() override {}
    void CancelDisplayed() override {}
    void SendRepeatingNotificationInternal(const std::string&, const std::string&, int, int, int,
                                           const std::string&, int, const Engine::Texture2D*) override {}
    NotificationStatus GetPermissionStatus() override { return NotificationStatus::Accepted; }
    // Nothing was scheduled, so there is nothing to cancel: the base's line is not written either.
    void Cancel(int) override {}
};

}  // namespace Zorv::Ostrel::Tools::Internal
