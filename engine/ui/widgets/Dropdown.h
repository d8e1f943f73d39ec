// A picker of one option among several: shows the chosen option's text, and a click opens the list of
// options on a canvas of its own above everything, over a full-screen blocker; a pick sets the value
// and closes, a press outside the list closes.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/events/UiEvent.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/DropdownItem.h"
#include "engine/ui/widgets/Selectable.h"

namespace Engine {

class GameObject;
class RectTransform;

class Dropdown : public Selectable,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
public:
    RT_CLASS(Dropdown);
    Dropdown() = default;

    struct OptionData {
        OptionData() = default;
        OptionData(std::string optionText, std::shared_ptr<Sprite> optionImage = nullptr)
            : text(std::move(optionText)), image(std::move(optionImage)) {}
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    const std::vector<OptionData>& Options() const { return _options; }
    // The value is clamped into the new list and the caption refreshed (no event).
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    // The chosen option's index, 0 to the option count - 1 (0 when there are none).
    int Value() const { return _value; }
    // Clamped; raises onValueChanged when the value changes.
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    UiEvent<int>& OnValueChanged() { return _onValueChanged; }

    // Show the chosen option's text and image (the image is enabled only while the option has one).
    Text* CaptionText() const { return _captionText.Get(); }
    void SetCaptionText(Text* text);
    Image* CaptionImage() const { return _captionImage.Get(); }
    void SetCaptionImage(Image* image);
    void RefreshShownValue();

    // Builds each row of the list; rows are laid out top-down, ItemHeight() canvas units each. Without
    // one the dropdown builds plain rows.
    void SetItemTemplate(Template<DropdownItem> itemTemplate) { _itemTemplate = std::move(itemTemplate); }
    float ItemHeight() const { return _itemHeight; }
    // Positive and finite, else the default of 40.
    void SetItemHeight(float height);

    bool IsExpanded() const { return static_cast<bool>(_list); }
    // Opens the list (active and interactable dropdowns under a canvas only).
    void Show();
    // Closes the list; the rows are gone from ListItems() at once.
    void Hide();
    // The shown rows' toggles in option order (empty while closed), so a caller can switch some off.
    std::vector<Toggle*> ListItems() const;
    // The open list's root, or null.
    GameObject* List() const { return _list.Get(); }
    GameObject* Blocker() const { return _blocker.Get(); }

    // Copies the options, value, item template and height; listeners and the open list stay behind.
    void CopySettingsFrom(const Dropdown& source);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;

    // Sorting order of the list's canvas; the blocker's lies just below.
    static constexpr int ListSortingOrder = 30000;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(int value, bool notify);
    void OnItemChanged(int index, bool isOn);
    Ref<DropdownItem> BuildItem(RectTransform& content, int index);
    int ClampValue(int value) const;

    std::vector<OptionData> _options;
    int _value = 0;
    Ref<Text> _captionText;
    Ref<Image> _captionImage;
    Template<DropdownItem> _itemTemplate;
    float _itemHeight = 40.0f;
    UiEvent<int> _onValueChanged;

    Ref<GameObject> _list;
    Ref<GameObject> _blocker;
    std::vector<Ref<DropdownItem>> _items;
};

}  // namespace Engine
