/*
 * Builds and drives one clickable word row of a list. The template's build function creates the
 * row's components and stores references to them in the item; the setters then work through those
 * references and do nothing to a part that is not wired. Placing the rows is left to the caller,
 * through SetPosition and GetSizeDelta.
 */
#include "game/gameplay/ResultWordListItem.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/look/UiKit.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(ResultWordListItem, "ResultWordListItem", "Game") { type.Base<Engine::Behaviour>(); }

const Engine::Template<ResultWordListItem>& ResultWordListItem::Template() {
    // A function-local static runs its initialiser once, so the template is built and registered
    // on the first call and later calls return the same object.
    static const Engine::Template<ResultWordListItem> value = [] {
        Engine::Template<ResultWordListItem> made("ResultWordListItem", [](Engine::GameObject& root) {
            Engine::Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
            // Both anchors lie on the container's top edge, from its left side to its right, so a
            // width delta of 0 gives the row the container's full width.
            rect->SetAnchorMin({0.0f, 1.0f});
            rect->SetAnchorMax({1.0f, 1.0f});
            rect->SetPivot({0.0f, 1.0f});
            rect->SetSizeDelta({0.0f, HEIGHT});
            // A clear face: the whole row is the button's target.
            Engine::Ref<Engine::Image> face = UiKit::AddImage(*rect, "", Engine::Color::Clear());
            Engine::Ref<ResultWordListItem> item = root.AddComponent<ResultWordListItem>();
            item->_rectTransform = rect;
            item->_button = root.AddComponent<Zorv::Tovak::View::Button>();
            item->_button->SetTargetGraphic(face.Get());
            // With no transition, the button's states leave the clear face as it is.
            item->_button->SetTransition(Engine::Transition::None);
            Engine::Ref<Engine::RectTransform> word =
                UiKit::Rect(*rect, "Word", {0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}, {-16.0f, 0.0f});
            item->_wordText =
                UiKit::AddLabel(*word, "", "body", "onBackground", Engine::TextAnchor::MiddleLeft);
            // Words are shown literally, without reading markup in them.
            item->_wordText->SetSupportRichText(false);
            item->_wordText->SetResizeTextForBestFit(true);
            item->_wordText->SetResizeTextMinSize(9);
            // The upper limit is the label's own font size, so best fit can only shrink a long
            // word, down to 9, and never enlarges a short one.
            item->_wordText->SetResizeTextMaxSize(static_cast<int>(item->_wordText->FontSize()));
            return item;
        });
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void ResultWordListItem::SetWord(std::string word) {
    // Kept even without a label, so GetWord still answers; the label gets its text from the stored
    // member because the argument has been moved from.
    _word = std::move(word);
    if (_wordText) _wordText->SetText(_word);
}

void ResultWordListItem::SetPosition(float x, float y) {
    if (_rectTransform) _rectTransform->SetAnchoredPosition({x, y});
}

void ResultWordListItem::SetButtonAction(const System::Action<>& action) {
    if (_button) _button->AddButtonClickListener(action);
}

void ResultWordListItem::SetColor(Engine::Color color) {
    if (_wordText) _wordText->SetColor(color);
}

Engine::Color ResultWordListItem::GetColor() const {
    return _wordText ? _wordText->Color() : Engine::Color{};
}

Engine::Vector2 ResultWordListItem::GetSizeDelta() const {
    // A row as built gives {0, 26}: x is the difference from the container's width, not the row's
    // width, so only y helps in stacking rows.
    return _rectTransform ? _rectTransform->SizeDelta() : Engine::Vector2{};
}
