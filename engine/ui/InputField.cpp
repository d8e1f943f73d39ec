/*
 * Holds the text in `_editor` and passes changes on to a label, a placeholder and listeners. The
 * notifying setters and typed input meet in Changed, which refreshes the label before it raises
 * the event. Select, left click and submit lead to ActivateInputField; a typed submit, deselect
 * and disable lead to DeactivateInputField, which raises the end event. `_focused` joins the two:
 * input is applied only while it is set.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Time.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(InputField, "Engine.InputField", "Engine") { type.Base<Selectable>(); }

namespace {
// The on-screen keyboard and IME of the desktop host; nothing to do headless.
void SetTextInput(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}
}  // namespace

void InputField::SetText(std::string_view text) {
    if (_editor.SetText(text)) Changed(true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    if (_editor.SetText(text)) Changed(false);
}

void InputField::SetContentType(Engine::ContentType type) {
    if (_editor.SetContentType(type)) Changed(true);
}

void InputField::SetCharacterLimit(int limit) {
    if (_editor.SetCharacterLimit(limit)) Changed(true);
}

void InputField::SetTextComponent(Text* text) {
    _textComponent = text;
    UpdateLabel();
}

void InputField::SetPlaceholder(Text* placeholder) {
    _placeholder = placeholder;
    UpdateLabel();
}

void InputField::SetCaretPosition(int position) {
    // Clamped before the cast: -1 would otherwise become a huge unsigned position.
    _editor.SetCaret(static_cast<std::size_t>(std::max(position, 0)));
}

void InputField::Changed(bool notify) {
    UpdateLabel();
    if (notify) _onValueChanged.Invoke(_editor.Text());
}

void InputField::UpdateLabel() {
    if (Text* text = _textComponent.Get()) text->SetText(_editor.Text());
    // The hint shows only while the text is empty; either component may be unset.
    if (Text* placeholder = _placeholder.Get()) placeholder->SetEnabled(_editor.Text().empty());
}

void InputField::ActivateInputField() {
    if (_focused || !IsActiveAndEnabled() || !IsInteractable()) return;
    _focused = true;
    _editor.MoveEnd();
    SetTextInput(true);
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the event, so a listener that disables or deselects the field returns early
    // above and the end is raised once.
    _focused = false;
    SetTextInput(false);
    _onEndEdit.Invoke(_editor.Text());
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData& eventData) {
    // A submit event in the frame whose typed submit ended the editing must not focus the field
    // again.
    if (_focused || _endedOnFrame == Time::FrameCount()) return;
    ActivateInputField();
    if (_focused) eventData.Use();
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!_focused) return;
    const LineEditor::FrameResult result = _editor.ApplyFrameInput();
    if (result.changed) Changed(true);
    if (result.submitted) {
        _endedOnFrame = Time::FrameCount();
        DeactivateInputField();
    }
    eventData.Use();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::CopySettingsFrom(const InputField& source) {
    Selectable::CopySettingsFrom(source);
    // Type and limit go first, so the copied text is taken in under the source's rules; no change
    // event is raised.
    _editor.SetContentType(source.ContentType());
    _editor.SetCharacterLimit(source.CharacterLimit());
    _editor.SetText(source.GetText());
    UpdateLabel();
}

}  // namespace Engine
