/*
 * Fills a popup's root with a fixed-size card and puts the given name on it as a heading.
 */
#include "game/popups/PlainPopupTemplate.h"

#include "game/look/UiKit.h"

void PlainPopupTemplate::AddCard(Engine::GameObject& root, const std::string& name) {
    Engine::Ref<Engine::RectTransform> card =
        UiKit::Card(root.GetTransform(), "Card", {0.0f, 0.0f}, {300.0f, 120.0f});
    UiKit::Label(*card, "Name", name, "heading", "ink");
}
