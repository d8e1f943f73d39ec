/*
 * Extends the ordinary ranking row with one more line of text. The template has BuildRow lay out
 * the shared parts, puts a caption label on the rect it returns and keeps it in the item for
 * SetExtraData to fill. The first call of Template() builds and registers the template.
 */
#include "game/results/AdvancedResultItem.h"

#include "engine/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/look/UiKit.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(AdvancedResultItem, "AdvancedResultItem", "Game") { type.Base<ResultItem>(); }

const Engine::Template<AdvancedResultItem>& AdvancedResultItem::Template() {
    static const Engine::Template<AdvancedResultItem> value = [] {
        Engine::Template<AdvancedResultItem> made("AdvancedResultItem", [](Engine::GameObject& root) {
            Engine::Ref<AdvancedResultItem> item = root.AddComponent<AdvancedResultItem>();
            Engine::Ref<Engine::RectTransform> extra = BuildRow(root, *item, HEIGHT, true);
            item->_extraDataText =
                UiKit::AddLabel(*extra, "", "caption", "inkMuted", Engine::TextAnchor::MiddleLeft);
            // The line ends in a player's word, so rich text is off and tags show as typed.
            item->_extraDataText->SetSupportRichText(false);
            item->_extraDataText->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
            item->_extraDataText->SetVerticalOverflow(Engine::VerticalWrapMode::Ellipsis);
            return item;
        });
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void AdvancedResultItem::SetExtraData(const std::string& text) {
    // Without a label the call does nothing.
    if (_extraDataText) _extraDataText->SetText(text);
}
