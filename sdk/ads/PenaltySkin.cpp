#include "sdk/ads/PenaltySkin.h"

#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(PenaltySkin, "Zorv.Ostrel.Tools.Internal.PenaltySkin", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
}

void PenaltySkin::ActivateSoftBanner() { Show(true); }

void PenaltySkin::ActivateHardBanner() { Show(false); }

void PenaltySkin::DeactivateAll() { GetGameObject().SetActive(false); }

void PenaltySkin::Show(bool soft) {
    // The banner going away is switched off first, so both are never on together.
    const Engine::Ref<Engine::GameObject>& on = soft ? _softBanner : _hardBanner;
    const Engine::Ref<Engine::GameObject>& off = soft ? _hardBanner : _softBanner;
    if (off) off->SetActive(false);
    if (on) on->SetActive(true);
    GetGameObject().SetActive(true);
}

}  // namespace Zorv::Ostrel::Tools::Internal
