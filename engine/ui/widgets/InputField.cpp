/*
 * Edits one line of text held in _editor and mirrors it to a label, a placeholder and a blinking
 * caret. Selecting, pressing or submitting starts editing; OnUpdateSelected then feeds the frame's
 * input to the editor, and Changed refreshes the label before raising the event. _focused means
 * editing, which is narrower than being selected: Return ends editing while the field stays
 * selected. Editing ends through DeactivateInputField, which raises the end-edit event once for
 * each time editing was started.
 */
#include "engine/ui/widgets/InputField.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/TextLayout.h"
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
    // A new content type can alter the text already held, so this may raise the change event like
    // typing does.
    if (_editor.SetContentType(type)) Changed(true);
}

void InputField::SetCharacterLimit(int limit) {
    if (_editor.SetCharacterLimit(limit)) Changed(true);
}

void InputField::SetTextComponent(Text* text) {
    _textComponent = text;
    // What the user types is shown as typed: markup never takes effect, and the line never wraps.
    // Nor does it take the field's presses and clicks.
    if (text != nullptr) {
        text->SetSupportRichText(false);
        text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
        text->SetRaycastTarget(false);
    }
    UpdateLabel();
    UpdateCaret();
}

void InputField::SetCaretGraphic(Graphic* caret) {
    _caret = caret;
    UpdateCaret();
}

void InputField::SetCaretBlinkRate(float rate) {
    // A rate of 0 means no blinking: UpdateCaret then keeps the caret visible for as long as the
    // field is edited.
    _caretBlinkRate = rate > 0.0f && std::isfinite(rate) ? rate : 0.0f;
}

void InputField::SetCaretWidth(float width) {
    _caretWidth = width > 0.0f && std::isfinite(width) ? width : 2.0f;
}

float InputField::CaretLocalX() const {
    const Text* text = _textComponent.Get();
    if (text == nullptr) return 0.0f;
    const TextLayout& layout = text->Layout();
    if (layout.Lines().empty()) return 0.0f;
    const LaidOutLine& line = layout.Lines().front();
    const auto& glyphs = layout.Glyphs();
    const int caret = static_cast<int>(_editor.Caret());
    const int end = std::min(line.firstGlyph + line.glyphCount, static_cast<int>(glyphs.size()));
    float x = line.x;
    for (int index = std::max(line.firstGlyph, 0); index < end; ++index) {
        const LaidOutGlyph& glyph = glyphs[static_cast<std::size_t>(index)];
        // The caret stands at the left edge of the first glyph at or after its character index;
        // past the last glyph it takes that glyph's right edge. With three glyphs for characters 0
        // to 2, caret 1 gives glyph 1's left edge and caret 3 the end of glyph 2.
        if (glyph.character >= caret) return line.x + glyph.x;
        x = line.x + glyph.x + glyph.advance;
    }
    return x;
}

void InputField::UpdateCaret() {
    Graphic* caret = _caret.Get();
    if (caret == nullptr) return;
    Text* text = _textComponent.Get();
    bool shown = _focused && text != nullptr;
    if (shown && _caretBlinkRate > 0.0f) {
        const double period = 1.0 / _caretBlinkRate;
        // Visible for the first half of each period: at rate 2 the period is 0.5 s and the caret
        // shows for 0.25 s. Setting _blinkStart to now therefore makes it visible at once, and
        // unscaled time keeps it blinking while game time is paused.
        shown = std::fmod(Time::UnscaledTime() - _blinkStart, period) < period * 0.5;
    }
    if (shown) {
        auto* rect = dynamic_cast<RectTransform*>(&caret->GetTransform());
        if (rect != nullptr) {
            // Reparented before it is placed, as the anchors and position below are relative to
            // the label.
            if (rect->Parent() != &text->GetTransform()) rect->SetParent(&text->GetTransform());
            rect->SetAnchorMin({0.0f, 0.0f});
            rect->SetAnchorMax({0.0f, 1.0f});
            rect->SetPivot({0.5f, 0.5f});
            rect->SetSizeDelta({_caretWidth, 0.0f});
            rect->SetAnchoredPosition({CaretLocalX(), 0.0f});
        }
    }
    if (caret->IsEnabled() != shown) caret->SetEnabled(shown);
}

void InputField::LateUpdate() {
    // The second condition covers a caret still enabled when the field is not being edited, which
    // needs one more update to be hidden.
    if (_focused || (_caret && _caret->IsEnabled())) UpdateCaret();
}

void InputField::SetPlaceholder(Text* placeholder) {
    _placeholder = placeholder;
    UpdateLabel();
}

void InputField::SetCaretPosition(int position) {
    // Negative positions become 0 before the cast, which would otherwise turn them into huge
    // values.
    _editor.SetCaret(static_cast<std::size_t>(std::max(position, 0)));
    _blinkStart = Time::UnscaledTime();
    UpdateCaret();
}

void InputField::Changed(bool notify) {
    UpdateLabel();
    _blinkStart = Time::UnscaledTime();
    if (notify) _onValueChanged.Invoke(_editor.Text());
}

void InputField::UpdateLabel() {
    if (Text* text = _textComponent.Get()) text->SetText(_editor.Text());
    if (Text* placeholder = _placeholder.Get()) placeholder->SetEnabled(_editor.Text().empty());
}

void InputField::ActivateInputField() {
    if (_focused || !IsActiveAndEnabled() || !IsInteractable()) return;
    _focused = true;
    _editor.MoveEnd();
    _blinkStart = Time::UnscaledTime();
    SetTextInput(true);
    UpdateCaret();
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the event is raised, so a listener that calls this method again returns at
    // once and the event is not repeated.
    _focused = false;
    SetTextInput(false);
    UpdateCaret();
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

// A press on the field that is already the selected object (after Return ended editing) selects
// nothing new, so the press itself starts editing again.
void InputField::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData& eventData) {
    // The Return that ends editing can also arrive as a submit in the same frame; without the
    // frame check it would start editing again straight away.
    if (_focused || _endedOnFrame == Time::FrameCount()) return;
    ActivateInputField();
    if (_focused) eventData.Use();
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!_focused) return;
    const std::size_t caretBefore = _editor.Caret();
    const LineEditor::FrameResult result = _editor.ApplyFrameInput();
    if (_editor.Caret() != caretBefore) _blinkStart = Time::UnscaledTime();
    // The last change is announced before a submit ends editing, so listeners get the value change
    // first and the end-edit event second.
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
    // The type and limit go first so that the text is set under the copy's final rules. The editor
    // is called directly, so no change event is raised.
    _editor.SetContentType(source.ContentType());
    _editor.SetCharacterLimit(source.CharacterLimit());
    _editor.SetText(source.GetText());
    UpdateLabel();
}

}  // namespace Engine
