// A single-line text entry: focused by a click, a submit or selection, it takes the frame's typed
// text, paste and editing keys through its filter (content type, character limit), shows the text or
// the placeholder, and ends editing on Return or when it loses the selection.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/events/UiEvent.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/LineEditor.h"
#include "engine/ui/widgets/Selectable.h"

namespace Engine {

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public IUpdateSelectedHandler {
public:
    RT_CLASS(InputField);
    InputField() = default;

    const std::string& GetText() const { return _editor.Text(); }
    // Filtered like typing (content type, limit, single line); raises onValueChanged when it changes.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    Engine::ContentType ContentType() const { return _editor.GetContentType(); }
    void SetContentType(Engine::ContentType type);
    // Code points; 0 is no limit.
    int CharacterLimit() const { return _editor.CharacterLimit(); }
    void SetCharacterLimit(int limit);

    // Shows the text; the placeholder is enabled only while the text is empty.
    Text* TextComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* text);
    Text* Placeholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Text* placeholder);

    // In code points, 0 to the text's length.
    int CaretPosition() const { return static_cast<int>(_editor.Caret()); }
    void SetCaretPosition(int position);
    // A thin graphic the field places at the caret inside the text component and blinks while
    // focused (hidden otherwise); the field makes it a full-height child of the text.
    Graphic* CaretGraphic() const { return _caret.Get(); }
    void SetCaretGraphic(Graphic* caret);
    // Blinks per second of real time; 0 keeps the caret shown.
    float CaretBlinkRate() const { return _caretBlinkRate; }
    void SetCaretBlinkRate(float rate);
    float CaretWidth() const { return _caretWidth; }
    void SetCaretWidth(float width);
    // Where the caret stands, in the text component's local units from its rect's left edge.
    float CaretLocalX() const;

    bool IsFocused() const { return _focused; }
    // Starts editing (when active and interactable); the caret goes to the end.
    void ActivateInputField();
    // Ends editing, raising onEndEdit once.
    void DeactivateInputField();

    UiEvent<std::string>& OnValueChanged() { return _onValueChanged; }
    UiEvent<std::string>& OnEndEdit() { return _onEndEdit; }

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    // Takes the frame's keys and typed text while focused.
    void OnUpdateSelected(BaseEventData& eventData) override;

    // The content type, limit and text; listeners stay behind.
    void CopySettingsFrom(const InputField& source);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Places and blinks the caret after the frame's edits.
    void LateUpdate() override;

private:
    void Changed(bool notify);
    void UpdateLabel();
    void UpdateCaret();

    LineEditor _editor;
    Ref<Text> _textComponent;
    Ref<Text> _placeholder;
    Ref<Graphic> _caret;
    float _caretBlinkRate = 0.85f;
    float _caretWidth = 2.0f;
    // Real time of the last edit or caret move: the caret shows solid from there.
    double _blinkStart = 0.0;
    bool _focused = false;
    // The frame whose Return ended editing: a submit for the same key must not start it again.
    std::int64_t _endedOnFrame = -1;
    UiEvent<std::string> _onValueChanged;
    UiEvent<std::string> _onEndEdit;
};

}  // namespace Engine
