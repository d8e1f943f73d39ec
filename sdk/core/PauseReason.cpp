#include "sdk/core/PauseReason.h"

#include "runtime/Enum.h"

namespace Zorv::Ostrel::Core {

RT_DEFINE_ENUM(PauseReason, "Zorv.Ostrel.Core.PauseReason", "Ostrel.Core") {
    type.Flags();
    RT_ENUM_MEMBER(None);
    RT_ENUM_MEMBER(Unknown);
    RT_ENUM_MEMBER(User).Preferred();
    RT_ENUM_MEMBER(Interstitial);
    RT_ENUM_MEMBER(RewardedVideo);
    RT_ENUM_MEMBER(NativeConsent);
    RT_ENUM_MEMBER(InAppRating);
    RT_ENUM_MEMBER(NotificationConsent);
    RT_ENUM_MEMBER(Share);
    RT_ENUM_MEMBER(Internal);
    RT_ENUM_MEMBER(All);
}

}  // namespace Zorv::Ostrel::Core
