/*
 * Registers the three fixture managers under their full type and assembly names, so that they can
 * be looked up by name. The Orvel and Broken types declare BaseAdManager as their base, while
 * Stray declares none and so is found without counting as a manager.
 */
#include "sdk/ads_fixture/AdManagerFixtures.h"

#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Monetization::Internal::Orvel {

RT_DEFINE_TYPE(OrvelAdManager, "Zorv.Ostrel.Monetization.Internal.Orvel.OrvelAdManager",
               "Ostrel.Mediation.Orvel.Core") {
    type.Base<BaseAdManager>();
}

OrvelAdManager::OrvelAdManager() {
    // Throwing before the increment keeps failed creations out of Instances.
    if (Unavailable) throw System::InvalidOperationException("the fixture manager is switched off");
    ++Instances;
}

}  // namespace Zorv::Ostrel::Monetization::Internal::Orvel

namespace Zorv::Ostrel::Monetization::Internal::Broken {

RT_DEFINE_TYPE(BrokenAdManager, "Zorv.Ostrel.Monetization.Internal.Broken.BrokenAdManager",
               "Ostrel.Mediation.Broken.Core") {
    type.Base<BaseAdManager>();
}

BrokenAdManager::BrokenAdManager() {
    throw System::InvalidOperationException("the mediation SDK is missing");
}

}  // namespace Zorv::Ostrel::Monetization::Internal::Broken

namespace Zorv::Ostrel::Monetization::Internal::Stray {

RT_DEFINE_TYPE(StrayAdManager, "Zorv.Ostrel.Monetization.Internal.Stray.StrayAdManager",
               "Ostrel.Mediation.Stray.Core") {}

}  // namespace Zorv::Ostrel::Monetization::Internal::Stray
