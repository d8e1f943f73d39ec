/*
 * Builds a list of options on demand and turns a toggle change in one of its rows into a new
 * value. Show creates two temporary objects under the root canvas, a blocker and the list above
 * it; a row's toggle calls OnItemChanged, which goes through Set and then Hide. ClampValue bounds
 * the value when it is set, copied or the options are replaced, and RefreshShownValue then pushes
 * it to the caption. The _list reference doubles as the open flag: Show does nothing while it is
 * set, and OnItemChanged ignores calls once it is cleared.
 */
#include "engine/ui/widgets/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(DropdownItem, "Engine.DropdownItem", "Engine") { type.Base<Behaviour>(); }
RT_DEFINE_TYPE(Dropdown, "Engine.Dropdown", "Engine") { type.Base<Selectable>(); }

namespace {

// Equal to the initial _itemHeight in the class, so a rejected height falls back to what a new
// dropdown starts with.
constexpr float DefaultItemHeight = 40.0f;

// Covers the screen below the open list; a press on it closes the list.
class DropdownBlocker final : public Graphic, public IPointerDownHandler {
public:
    DropdownBlocker() = default;
    Ref<Dropdown> owner;

    void OnPointerDown(PointerEventData&) override {
        if (Dropdown* dropdown = owner.Get()) dropdown->Hide();
    }
};

Ref<RectTransform> RectOf(GameObject& object) {
    if (auto rect = object.GetComponent<RectTransform>()) return rect;
    return object.AddComponent<RectTransform>();
}

// Anchors on opposite corners with a zero size delta make the rect exactly as large as its parent,
// and it follows the parent's size.
void Stretch(RectTransform& rect) {
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
}

// A canvas of its own, drawn and hit above the rest.
void MakeTopCanvas(GameObject& object, const Canvas& root, int order) {
    auto canvas = object.AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    // The root's layer is kept so that the order alone decides what lies on top.
    canvas->SetSortingLayerID(root.SortingLayerID());
    canvas->SetSortingOrder(order);
    object.AddComponent<GraphicRaycaster>();
}

// Deactivating first takes the object off the screen at once, whenever the destruction itself
// happens. The caller's reference is cleared here, so IsExpanded() turns false immediately.
void Dismiss(Ref<GameObject>& object) {
    if (GameObject* live = object.Get()) {
        live->SetActive(false);
        Object::Destroy(live);
    }
    object = nullptr;
}

}  // namespace

void Dropdown::SetOptions(std::vector<OptionData> options) {
    _options = std::move(options);
    // Must follow the assignment, since the clamp reads the new list: value 2 with a single new
    // option becomes 0.
    _value = ClampValue(_value);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    // Appending leaves existing indices valid, so the value needs no clamp. The caption can still
    // change: with no options it was blank, and the first text added now shows.
    for (const std::string& text : texts) _options.push_back(OptionData{text, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    _options.clear();
    _value = 0;
    RefreshShownValue();
}

int Dropdown::ClampValue(int value) const {
    // The lower bound of 0 covers an empty list, where size - 1 would be -1 and std::clamp would
    // get a range that is upside down. With three options, 10 becomes 2 and -3 becomes 0.
    const int last = std::max(static_cast<int>(_options.size()) - 1, 0);
    return std::clamp(value, 0, last);
}

void Dropdown::Set(int value, bool notify) {
    value = ClampValue(value);
    // Compared after clamping, so an out-of-range request that lands on the current value raises
    // nothing.
    if (value == _value) return;
    _value = value;
    // The value and caption are both up to date before listeners run, so a listener reads the new
    // state.
    RefreshShownValue();
    if (notify) _onValueChanged.Invoke(_value);
}

// The caption only shows the value: the dropdown under it takes the presses and clicks.
void Dropdown::SetCaptionText(Text* text) {
    _captionText = text;
    if (text != nullptr) text->SetRaycastTarget(false);
    RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* image) {
    _captionImage = image;
    if (image != nullptr) image->SetRaycastTarget(false);
    RefreshShownValue();
}

namespace {
// Without a sprite the image is disabled, not left as a blank box. A null image is fine: neither a
// caption image nor a row picture is required.
void ShowImage(Image* image, const std::shared_ptr<Sprite>& sprite) {
    if (image == nullptr) return;
    image->SetSprite(sprite);
    image->SetEnabled(sprite != nullptr);
}
}  // namespace

void Dropdown::RefreshShownValue() {
    // With no options the value is 0 and fails this test, so the caption text is emptied and the
    // caption image disabled.
    const OptionData* shown = static_cast<std::size_t>(_value) < _options.size()
                                  ? &_options[static_cast<std::size_t>(_value)]
                                  : nullptr;
    if (Text* caption = _captionText.Get()) caption->SetText(shown != nullptr ? shown->text : std::string());
    ShowImage(_captionImage.Get(), shown != nullptr ? shown->image : nullptr);
}

void Dropdown::SetItemHeight(float height) {
    // NaN fails the comparison and infinity fails isfinite, so both fall back to the default along
    // with zero and negatives.
    _itemHeight = height > 0.0f && std::isfinite(height) ? height : DefaultItemHeight;
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnDisable() {
    // The list and blocker are children of the root canvas, not of the dropdown, so they would
    // stay on screen if they were not closed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnDestroy() { Hide(); }

void Dropdown::Show() {
    // A click on an open dropdown ends here: it neither closes the list nor builds a second one.
    if (_list || !IsActiveAndEnabled() || !IsInteractable()) return;
    Ref<Canvas> parentCanvas = GetComponentInParent<Canvas>();
    if (!parentCanvas) return;
    // The root canvas, not the nearest one, is the parent, so the blocker can stretch over the
    // whole canvas area.
    const Canvas& root = parentCanvas->RootCanvas();
    Transform& rootTransform = root.GetTransform();
    const float scale = root.ScaleFactor();

    _blocker = GameObject::Create("Blocker", &rootTransform);
    Stretch(*RectOf(*_blocker));
    // One below the list's order, so presses on rows reach the list and presses elsewhere reach
    // the blocker.
    MakeTopCanvas(*_blocker, root, ListSortingOrder - 1);
    auto blocker = _blocker->AddComponent<DropdownBlocker>();
    blocker->SetColor(Color::Clear());
    blocker->owner = this;

    _list = GameObject::Create("Dropdown List", &rootTransform);
    auto listRect = RectOf(*_list);
    MakeTopCanvas(*_list, root, ListSortingOrder);
    _list->AddComponent<Image>()->SetColor(Color::White());

    // Under the dropdown, as wide as it; above it when only that side has room. When neither has,
    // the larger side takes a list cut to fit that scrolls.
    const float contentHeight = _itemHeight * static_cast<float>(_options.size());
    Vector2 lowerLeft{0.0f, 0.0f};
    Vector2 upperRight{0.0f, 0.0f};
    // World corners are in pixels and are divided by the scale to get canvas units: at scale 2 a
    // lower edge at 580 px becomes 290. Corner 0 is the lower left, corner 2 the upper right.
    if (const auto* own = dynamic_cast<const RectTransform*>(&GetTransform())) {
        const auto corners = own->GetWorldCorners();
        lowerLeft = {corners[0].x / scale, corners[0].y / scale};
        upperRight = {corners[2].x / scale, corners[2].y / scale};
    }
    const auto* rootRect = dynamic_cast<const RectTransform*>(&rootTransform);
    const float screenTop = rootRect != nullptr ? rootRect->Rect().height : 0.0f;
    const float spaceBelow = std::max(lowerLeft.y, 0.0f);
    const float spaceAbove = std::max(screenTop - upperRight.y, 0.0f);
    // Three rows of 25 need 75 units: with 20 below and 460 above, the list goes above. Twenty
    // rows need 500: with 290 below and 190 above neither side fits, and the larger one, below,
    // wins.
    const bool above = contentHeight > spaceBelow && (contentHeight <= spaceAbove || spaceAbove > spaceBelow);
    const float room = above ? spaceAbove : spaceBelow;
    // Cut to the room on the chosen side, but not under one row, and not taller than the content.
    // Content 500 in room 290 gives 290; content 75 in room 10 with rows of 25 gives 25.
    const float height = std::min(contentHeight, std::max(room, std::min(contentHeight, _itemHeight)));
    listRect->SetAnchorMin({0.0f, 0.0f});
    listRect->SetAnchorMax({0.0f, 0.0f});
    // The pivot is the edge that touches the dropdown, so the list grows away from it: the bottom
    // edge when above, the top edge when below.
    listRect->SetPivot({0.0f, above ? 0.0f : 1.0f});
    listRect->SetAnchoredPosition({lowerLeft.x, above ? upperRight.y : lowerLeft.y});
    listRect->SetSizeDelta({upperRight.x - lowerLeft.x, height});

    auto contentObject = GameObject::Create("Content", &_list->GetTransform());
    auto content = RectOf(*contentObject);
    // Hung from the list's top edge at full content height; whatever exceeds the list's own height
    // is masked and reached by scrolling.
    content->SetAnchorMin({0.0f, 1.0f});
    content->SetAnchorMax({1.0f, 1.0f});
    content->SetPivot({0.5f, 1.0f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    content->SetSizeDelta({0.0f, contentHeight});
    _list->AddComponent<RectMask>();
    auto scroll = _list->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetViewport(listRect);
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);

    // The listeners hold a Ref and look it up on each call, so a toggle that outlives the dropdown
    // does nothing.
    Ref<Dropdown> self(this);
    for (int index = 0; index < static_cast<int>(_options.size()); ++index) {
        Ref<DropdownItem> item = BuildItem(*content, index);
        if (!item) continue;
        Ref<RectTransform> row = RectOf(item->GetGameObject());
        row->SetAnchorMin({0.0f, 1.0f});
        row->SetAnchorMax({1.0f, 1.0f});
        row->SetPivot({0.5f, 1.0f});
        // The row's top edge is measured down from the content's top: with rows of 25, index 2
        // sits at -50.
        row->SetAnchoredPosition({0.0f, -_itemHeight * static_cast<float>(index)});
        row->SetSizeDelta({0.0f, _itemHeight});
        const OptionData& option = _options[static_cast<std::size_t>(index)];
        if (Text* text = item->text.Get()) text->SetText(option.text);
        ShowImage(item->image.Get(), option.image);
        if (Toggle* toggle = item->toggle.Get()) {
            // Set without notifying and before the listener is added, so that opening the list
            // does not count as a pick.
            toggle->SetIsOnWithoutNotify(index == _value);
            toggle->OnValueChanged().AddListener(System::Action<bool>([self, index](bool isOn) {
                if (Dropdown* dropdown = self.Get()) dropdown->OnItemChanged(index, isOn);
            }));
        }
        _items.push_back(item);
    }
    // The chosen option in view: at the top of the list where the content allows.
    if (contentHeight > height) {
        const float offset = _itemHeight * static_cast<float>(_value);
        // Position 1 is the top and 0 the bottom. With 500 of content in a list of 290, 210 can
        // scroll: value 4 has offset 100 and gives about 0.52, while value 19 has offset 475 and
        // clamps to 0. The check above also keeps the divisor from being zero.
        scroll->SetVerticalNormalizedPosition(
            std::clamp(1.0f - offset / (contentHeight - height), 0.0f, 1.0f));
    }
}

// Makes one row, from the template when there is one. Show places it afterwards and fills in the
// text, sprite and toggle state, so none of that is set here.
Ref<DropdownItem> Dropdown::BuildItem(RectTransform& content, int index) {
    if (!_itemTemplate.IsEmpty()) return Instantiate(_itemTemplate, &content);
    auto row = GameObject::Create("Item " + std::to_string(index), &content);
    // Called for its effect: it gives the row a RectTransform before graphics and children are
    // added.
    RectOf(*row);
    auto background = row->AddComponent<Image>();
    auto toggle = row->AddComponent<Toggle>();
    // The background is also what a press on the row hits, as the checkmark, picture and label all
    // opt out of raycasts.
    toggle->SetTargetGraphic(background.Get());

    auto check = GameObject::Create("Item Checkmark", &row->GetTransform());
    auto checkRect = RectOf(*check);
    checkRect->SetAnchorMin({0.0f, 0.5f});
    checkRect->SetAnchorMax({0.0f, 0.5f});
    // Sizes are fractions of the row height. At 40 the checkmark is 16 wide around x 20, the
    // picture 28 wide around 56 (42 to 70), and the label starts at 76 with a picture or 40
    // without.
    checkRect->SetAnchoredPosition({_itemHeight * 0.5f, 0.0f});
    checkRect->SetSizeDelta({_itemHeight * 0.4f, _itemHeight * 0.4f});
    auto mark = check->AddComponent<Image>();
    mark->SetRaycastTarget(false);
    mark->SetColor({0.14f, 0.08f, 0.28f, 1.0f});
    toggle->SetGraphic(mark.Get());

    // The picture, when the option has one, sits between the check and the label.
    const bool hasImage = _options[static_cast<std::size_t>(index)].image != nullptr;
    Ref<Image> picture;
    if (hasImage) {
        auto imageObject = GameObject::Create("Item Image", &row->GetTransform());
        auto imageRect = RectOf(*imageObject);
        imageRect->SetAnchorMin({0.0f, 0.5f});
        imageRect->SetAnchorMax({0.0f, 0.5f});
        imageRect->SetAnchoredPosition({_itemHeight * 1.4f, 0.0f});
        imageRect->SetSizeDelta({_itemHeight * 0.7f, _itemHeight * 0.7f});
        picture = imageObject->AddComponent<Image>();
        picture->SetRaycastTarget(false);
        picture->SetPreserveAspect(true);
    }

    auto label = GameObject::Create("Item Label", &row->GetTransform());
    auto labelRect = RectOf(*label);
    Stretch(*labelRect);
    labelRect->SetOffsetMin({_itemHeight * (hasImage ? 1.9f : 1.0f), 0.0f});
    labelRect->SetOffsetMax({-_itemHeight * 0.25f, 0.0f});

    auto item = row->AddComponent<DropdownItem>();
    item->toggle = toggle;
    // The label must not take the row's clicks (text handles clicks for its links).
    item->text = label->AddComponent<Text>();
    item->text->SetRaycastTarget(false);
    item->image = picture;
    return item;
}

void Dropdown::OnItemChanged(int index, bool isOn) {
    if (!_list) return;
    // A click on the row already chosen turns its toggle off: the pick still stands.
    if (!isOn && static_cast<std::size_t>(index) < _items.size()) {
        if (DropdownItem* item = _items[static_cast<std::size_t>(index)].Get()) {
            // Without notifying, since an ordinary change would call back into this method.
            if (Toggle* toggle = item->toggle.Get()) toggle->SetIsOnWithoutNotify(true);
        }
    }
    // Picking the current value raises nothing here, yet the list still closes. Listeners run
    // while the list is open; if one of them closes it, the Hide below returns early.
    Set(index, true);
    Hide();
}

void Dropdown::Hide() {
    if (!_list && !_blocker) return;
    _items.clear();
    Dismiss(_list);
    Dismiss(_blocker);
}

void Dropdown::CopySettingsFrom(const Dropdown& source) {
    Selectable::CopySettingsFrom(source);
    _itemTemplate = source._itemTemplate;
    _itemHeight = source._itemHeight;
    _options = source._options;
    // The options are copied first because the clamp reads them. The value is assigned directly,
    // so no event is raised.
    _value = ClampValue(source._value);
    RefreshShownValue();
}

std::vector<Toggle*> Dropdown::ListItems() const {
    std::vector<Toggle*> toggles;
    toggles.reserve(_items.size());
    for (const Ref<DropdownItem>& item : _items) {
        // Rows without a toggle are left out, so with such a template the result can be shorter
        // than the option list.
        if (item && item->toggle) toggles.push_back(item->toggle.Get());
    }
    return toggles;
}

}  // namespace Engine
