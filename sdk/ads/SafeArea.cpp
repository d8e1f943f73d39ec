/*
 * Sizes the bottom strip and switches the skin laid over it. Init must run before SetSize, which
 * does nothing while the rectangle is unset. The Sizing functions do the arithmetic in the
 * rectangle's own units and keep no state; SafeArea stores the share they return and fits the skin
 * to the result.
 */
#include "sdk/ads/SafeArea.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "runtime/TypeBuilder.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/device/NativeData.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(SafeArea, "Zorv.Ostrel.Monetization.Internal.SafeArea", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
}

void SafeArea::Init() {
    _rectTransform = GetComponent<Engine::RectTransform>();
    // The settings are read once here; a later change to them has no effect until Init runs again.
    _softPenaltyActive = BannerConfig::BannerBackground().softPenalty;
    _hardPenaltyActive = BannerConfig::BannerBackground().hardPenalty;
}

void SafeArea::ChangeSkin(Tools::Penalty status) {
    if (!_penaltySkin) return;
    const bool severe = status == Tools::Penalty::Red || status == Tools::Penalty::Black;
    if (severe && _hardPenaltyActive) {
        _penaltySkin->ActivateHardBanner();
    } else if ((severe || status == Tools::Penalty::Yellow) && _softPenaltyActive) {
        _penaltySkin->ActivateSoftBanner();
    } else {
        _penaltySkin->DeactivateAll();
    }
}

void SafeArea::SetSize(Engine::Vector2 size) {
    if (!_rectTransform) return;
    relativeHeight = Sizing::Apply(*_rectTransform, size);
    // The skin stands in for the banner, so it keeps to the banner's part above the inset.
    if (!_penaltySkin) return;
    Engine::Ref<Engine::RectTransform> skinRect = _penaltySkin->GetComponent<Engine::RectTransform>();
    if (!skinRect) return;
    // Comes after Apply because the inset is divided by the scale, which Apply resets.
    skinRect->SetOffsetMin({0.0f, Sizing::Inset(*_rectTransform)});
    skinRect->SetOffsetMax({0.0f, 0.0f});
}

float Sizing::Apply(Engine::RectTransform& rect, Engine::Vector2 size) {
    // Reset first, because the lossy scale read next includes it: a leftover 2 would halve the
    // computed height.
    rect.GetGameObject().GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    const float scale = rect.LossyScale().y;
    const float screenHeight = static_cast<float>(Engine::Screen::Height());
    float target = 0.0f;
    if (size.x != 0.0f || size.y != 0.0f) {
        // Screen pixels divided by the scale give canvas units: 1080 / 320 * 48 = 162, or 81 units
        // at a canvas scale of 2.
        target = static_cast<float>(Engine::Screen::Width()) / size.x * size.y / scale;
    }
    // A zero width or a collapsed canvas gives no usable height: the strip stays closed.
    if (!std::isfinite(target) || target < 0.0f) target = 0.0f;
    rect.SetOffsetMin({0.0f, 0.0f});
    rect.SetOffsetMax({0.0f, target});
    // Measured before the inset is added below; read later, the share would include it.
    const auto corners = rect.GetWorldCorners();
    const float relative = screenHeight > 0.0f ? (corners[1].y - corners[0].y) / screenHeight : 0.0f;
    const float inset = Inset(rect);
    if (inset > 0.0f) rect.SetOffsetMax({0.0f, target + inset});
    return std::isfinite(relative) ? relative : 0.0f;
}

float Sizing::Inset(const Engine::RectTransform& rect) {
    const float inset = Tools::NativeData::SafeArea().y / rect.LossyScale().y;
    return std::isfinite(inset) && inset > 0.0f ? inset : 0.0f;
}

}  // namespace Zorv::Ostrel::Monetization::Internal
