/*
 * Sizes the banner's area, colours its background and shows the close button only while someone
 * listens for it. Init comes first: it finds the rectangle SetSize works on, and without one
 * SetSize does nothing. Listeners may be added earlier, since Init sets the button from the list
 * it finds.
 */
#include "sdk/ads/BannerArea.h"

#include "engine/GameObject.h"
#include "engine/math/Mathf.h"
#include "runtime/TypeBuilder.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/SafeArea.h"
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(BannerArea, "Zorv.Ostrel.Monetization.Internal.BannerArea", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
}

Engine::Color BannerArea::BackgroundColor(std::string_view html) {
    // Unreadable colour text gives a transparent background instead of an error.
    return Engine::Color::ParseHtml(html).value_or(Engine::Color::Clear());
}

void BannerArea::Init() {
    _rectTransform = GetComponent<Engine::RectTransform>();
    if (_bg) _bg->SetColor(BackgroundColor(BannerConfig::BannerBackground().color));
    if (!_closeButton) return;
    _closeButton->OnClick().AddListener(RT_METHOD(this, BannerArea, OnCloseButtonClicked));
    ShowCloseButton(!_closeButtonListeners.IsEmpty());
}

void BannerArea::AddCloseButtonListener(const System::Action<>& listener) {
    _closeButtonListeners.Add(listener);
    ShowCloseButton(true);
}

void BannerArea::RemoveCloseButtonListener(const System::Action<>& listener) {
    _closeButtonListeners.Remove(listener);
    // The button stays while another listener remains.
    if (_closeButtonListeners.IsEmpty()) ShowCloseButton(false);
}

void BannerArea::OnCloseButtonClicked() {
    Tools::Internal::ListenerControlExtensions::SafeInvoke(_closeButtonListeners);
}

void BannerArea::ShowCloseButton(bool shown) {
    // The active state is set only when it differs, so repeated calls cause no needless switch.
    if (_closeButton && _closeButton->GetGameObject().IsActiveSelf() != shown) {
        _closeButton->GetGameObject().SetActive(shown);
    }
}

void BannerArea::SetSize(Engine::Vector2 size) {
    if (!_rectTransform) return;
    // Returning early leaves relativeHeight untouched; only scale and offsets are reset.
    if (Engine::Mathf::Approximately(size.y, 0.0f)) {
        _rectTransform->GetGameObject().GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        _rectTransform->SetOffsetMin({0.0f, 0.0f});
        _rectTransform->SetOffsetMax({0.0f, 0.0f});
        return;
    }
    relativeHeight = Sizing::Apply(*_rectTransform, size);
}

}  // namespace Zorv::Ostrel::Monetization::Internal
