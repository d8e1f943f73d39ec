#include "game/popups/PlainPopupTemplate.h"

#include "game/look/UiKit.h"

void PlainPopupTemplate::Stretch(Engine::GameObject& root) {
    Engine::Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
}

void PlainPopupTemplate::AddCard(Engine::GameObject& root, const std::string& name) {
    Engine::Ref<Engine::RectTransform> card =
        UiKit::Card(root.GetTransform(), "Card", {0.0f, 0.0f}, {300.0f, 120.0f});
    UiKit::Label(*card, "Name", name, "heading", "ink");
}
