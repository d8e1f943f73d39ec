/*
 * Slides a popup by writing only its horizontal position, worked out in each hook from the
 * direction and the progress. The started hooks switch the touch blocker on and the completed
 * hooks switch it off, so they must come in pairs. A closed popup ends up inactive, and the next
 * OnStartedOpening activates it again.
 */
#include "game/popups/Popup.h"

#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(Popup, "Popup", "Game") { type.Base<Engine::Behaviour>(); }

void Popup::OnCreate() {
    _rectTransform = GetComponent<Engine::RectTransform>();
    Engine::Ref<Engine::GameObject> blocker = Engine::GameObject::Create("Blocker", &GetTransform());
    Engine::Ref<Engine::RectTransform> rect = blocker->AddComponent<Engine::RectTransform>();
    // Corner anchors with zero offsets make the blocker follow the popup's size.
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
    rect->SetLocalScale({1.0f, 1.0f, 1.0f});
    // Fully transparent, so it is never drawn, yet a pointer target that swallows every touch.
    Engine::Ref<Engine::Image> image = blocker->AddComponent<Engine::Image>();
    image->SetColor(Engine::Color::Clear());
    image->SetRaycastTarget(true);
    // Added last, so it lies over the popup's own widgets; inactive until a slide starts.
    rect->SetAsLastSibling();
    blocker->SetActive(false);
    _inputBlocker = blocker;
}

void Popup::OnStartedOpening() {
    if (_inputBlocker) _inputBlocker->SetActive(true);
    GetGameObject().SetActive(true);
    SetX(static_cast<float>(_animDirection) * OUT_OF_SCREEN_POSITION);
}

void Popup::WhileOpening(float progress) {
    // With direction 1, x runs 375, 187.5 at half progress, then 0; with -1 it comes from -375.
    SetX(static_cast<float>(_animDirection) * OUT_OF_SCREEN_POSITION * (1.0f - progress));
}

void Popup::OnCompletedOpening() {
    if (_inputBlocker) _inputBlocker->SetActive(false);
    SetX(0.0f);
    _animDirection = -1;
}

void Popup::OnStartedClosing() {
    if (_inputBlocker) _inputBlocker->SetActive(true);
    SetX(0.0f);
}

void Popup::WhileClosing(float progress) {
    // The sign is reversed, so direction 1 leaves towards -375, opposite the side that an opening
    // popup enters from.
    SetX(-static_cast<float>(_animDirection) * OUT_OF_SCREEN_POSITION * progress);
}

void Popup::OnCompletedClosing() {
    if (_inputBlocker) _inputBlocker->SetActive(false);
    GetGameObject().SetActive(false);
}

Engine::RectTransform& Popup::PopupRect() {
    // Looks before adding, so an existing rect is reused.
    if (!_rectTransform) _rectTransform = GetComponent<Engine::RectTransform>();
    if (!_rectTransform) _rectTransform = GetGameObject().AddComponent<Engine::RectTransform>();
    return *_rectTransform;
}

void Popup::SetX(float x) {
    Engine::RectTransform& rect = PopupRect();
    rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
}
