/*
 * Builds and drives a heading row that holds a small chip with a caption. The template's build
 * function wires the row's rectangle and label into the component, and the setters reach them
 * through those references, skipping a missing one. The row has no button of its own; the caller
 * places it by SetPosition and reads its height from GetSizeDelta.
 */
#include "game/gameplay/ResultWordListTitle.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/look/UiKit.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(ResultWordListTitle, "ResultWordListTitle", "Game") { type.Base<Engine::Behaviour>(); }

const Engine::Template<ResultWordListTitle>& ResultWordListTitle::Template() {
    // Initialised once, on the first call, which is also when the template gets registered; the
    // returned reference stays valid afterwards because the object is static.
    static const Engine::Template<ResultWordListTitle> value = [] {
        Engine::Template<ResultWordListTitle> made("ResultWordListTitle", [](Engine::GameObject& root) {
            Engine::Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
            rect->SetAnchorMin({0.0f, 1.0f});
            rect->SetAnchorMax({1.0f, 1.0f});
            rect->SetPivot({0.0f, 1.0f});
            // The width delta is 0 because the anchors already span the container; only the height
            // is set here.
            rect->SetSizeDelta({0.0f, HEIGHT});
            Engine::Ref<ResultWordListTitle> title = root.AddComponent<ResultWordListTitle>();
            title->_rectTransform = rect;
            // The chip sits inside the row, clear of the rows above and below.
            Engine::Ref<Engine::RectTransform> chip = UiKit::Rect(*rect, "Chip", {0.0f, 0.0f}, {0.0f, 1.0f},
                                                                  {4.0f, 0.0f}, {84.0f, -4.0f}, {0.0f, 0.5f});
            // The chip is decoration, so it is taken out of pointer hit testing and does not catch
            // touches meant for something else.
            UiKit::AddImage(*chip, "ui/capsule", "chip")->SetRaycastTarget(false);
            title->_titleText = UiKit::Label(*chip, "Title", "", "caption", "onBackground");
            title->_titleText->SetSupportRichText(false);
            // A longer name of a length ("7 Buchstaben") shrinks to stay on the chip's one line.
            title->_titleText->SetResizeTextForBestFit(true);
            title->_titleText->SetResizeTextMinSize(9);
            // Capped at the label's own font size, so fitting only ever shrinks the title, to 9 at
            // the least.
            title->_titleText->SetResizeTextMaxSize(static_cast<int>(title->_titleText->FontSize()));
            return title;
        });
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void ResultWordListTitle::SetTitle(std::string title) {
    // The title is handed on and not kept here, so without a label it is lost.
    if (_titleText) _titleText->SetText(std::move(title));
}

void ResultWordListTitle::SetPosition(float x, float y) {
    if (_rectTransform) _rectTransform->SetAnchoredPosition({x, y});
}

Engine::Vector2 ResultWordListTitle::GetSizeDelta() const {
    // A heading as built gives {0, 22}; x is not its real width, which comes from the anchors.
    return _rectTransform ? _rectTransform->SizeDelta() : Engine::Vector2{};
}
