/*
 * Builds a ranking row entirely in code and lets a screen fill it afterwards. The template's
 * factory adds a ResultItem to a root object, and BuildRow creates the child parts and stores
 * references to them in that item. The setters write through these references and skip the ones
 * that are null, so the row must be built before its data is set. Clicks travel from the button
 * through one relay to whichever action is stored at that moment.
 */
#include "game/results/ResultItem.h"

#include <string_view>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/look/UiKit.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(ResultItem, "ResultItem", "Game") { type.Base<Engine::Behaviour>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;

// A part at `x` from the row's left edge, vertically centred `dy` above the middle.
Ref<RectTransform> Part(Engine::Transform& row, std::string name, float x, float dy, float width,
                        float height) {
    // Anchor and pivot both sit at the left middle, so `x` is the part's left edge, not its
    // centre: the level badge at 222, 28 wide, ends at 250.
    return UiKit::Rect(row, std::move(name), {0.0f, 0.5f}, {0.0f, 0.5f}, {x, dy}, {width, height},
                       {0.0f, 0.5f});
}

// Server data is shown as it is, cut with an ellipsis when it does not fit its line.
Ref<Engine::Text> DataLabel(RectTransform& rect, std::string_view style, std::string_view color,
                            Engine::TextAnchor alignment) {
    Ref<Engine::Text> label = UiKit::AddLabel(rect, "", style, color, alignment);
    // With rich text off, tags inside a player's name show as typed instead of styling the row.
    label->SetSupportRichText(false);
    label->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    label->SetVerticalOverflow(Engine::VerticalWrapMode::Ellipsis);
    return label;
}

}  // namespace

// The caller creates the item and passes it in, so a derived row can add its own component type
// and still use this layout.
Ref<RectTransform> ResultItem::BuildRow(Engine::GameObject& root, ResultItem& item, float height,
                                        bool extraLine) {
    Ref<RectTransform> holder = root.AddComponent<RectTransform>();
    // The anchors span the parent's width but meet at its top edge, so a size delta of 0 means
    // full width and `height` is the real height, which GetHolderSizeY relies on.
    holder->SetAnchorMin({0.0f, 1.0f});
    holder->SetAnchorMax({1.0f, 1.0f});
    holder->SetPivot({0.5f, 1.0f});
    holder->SetSizeDelta({0.0f, height});
    item._holder = holder;
    item._bgImage = UiKit::AddImage(*holder, "ui/row_other", Engine::Color::White());
    item._button = root.AddComponent<Zorv::Tovak::View::Button>();
    item._button->SetTargetGraphic(item._bgImage.Get());
    item._button->SetTransition(Engine::Transition::None);
    // A new row has no action, so it stays unclickable until SetOnClick provides one.
    item._button->SetInteractable(false);

    Engine::Transform& row = *holder;
    // Name and its extra line share the middle; without the line the name is centred.
    const float nameDy = extraLine ? 9.0f : 0.0f;
    item._indexText = DataLabel(*Part(row, "Index", 6.0f, 0.0f, 30.0f, 24.0f), "heading", "ink",
                                Engine::TextAnchor::MiddleCenter);
    Ref<RectTransform> icon = Part(row, "Icon", 38.0f, 0.0f, 28.0f, 28.0f);
    item._iconImage = UiKit::AddImage(*icon, "ui/cup_pro", Engine::Color::White());
    item._iconImage->SetPreserveAspect(true);
    // The picture stays out of pointer hit tests, so a press over it falls to the background
    // beneath.
    item._iconImage->SetRaycastTarget(false);
    // With an extra line the name spans -2 to 20 around the middle and the line -20 to -2, so the
    // two meet without overlapping.
    item._userNameText = DataLabel(*Part(row, "Name", 72.0f, nameDy, 146.0f, 22.0f), "body", "ink",
                                   Engine::TextAnchor::MiddleLeft);
    Ref<RectTransform> level = Part(row, "Level", 222.0f, 0.0f, 28.0f, 28.0f);
    item._levelBGImage = UiKit::AddImage(*level, "ui/level_2", Engine::Color::White());
    item._levelBGImage->SetRaycastTarget(false);
    item._levelText = DataLabel(*UiKit::Stretch(*level, "Number"), "caption", "onBackground",
                                Engine::TextAnchor::MiddleCenter);
    Ref<RectTransform> type = Part(row, "Type", 256.0f, 0.0f, 6.0f, 28.0f);
    item._gameTypeImage = UiKit::AddImage(*type, "ui/row_label_classic", Engine::Color::White());
    item._gameTypeImage->SetRaycastTarget(false);
    // The points end at the row's right edge, less a margin.
    Ref<RectTransform> points =
        UiKit::Rect(row, "Points", {1.0f, 0.5f}, {1.0f, 0.5f}, {-8.0f, 0.0f}, {62.0f, 24.0f}, {1.0f, 0.5f});
    // Points covers the strip from 70 to 8 units left of the right edge and the type label ends at
    // 262, so the two stay apart only in rows at least 332 wide.
    item._pointsText = DataLabel(*points, "heading", "ink", Engine::TextAnchor::MiddleRight);
    // A plain row gets no place for the line: building one only to destroy it costs every row of a list.
    if (!extraLine) return nullptr;
    return Part(row, "Extra", 72.0f, -11.0f, 146.0f, 18.0f);
}

const Engine::Template<ResultItem>& ResultItem::Template() {
    // The static's initializer runs on the first call only, so the template is registered once and
    // later calls return the same object.
    static const Engine::Template<ResultItem> value = [] {
        Engine::Template<ResultItem> made("ResultItem", [](Engine::GameObject& root) {
            Ref<ResultItem> item = root.AddComponent<ResultItem>();
            BuildRow(root, *item, HEIGHT, false);
            return item;
        });
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void ResultItem::SetIcon(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (!_iconImage) return;
    _iconImage->GetGameObject().SetActive(sprite != nullptr);
    // A null sprite leaves the previous one on the hidden image; the next real sprite shows the
    // object again and replaces it.
    if (sprite) _iconImage->SetSprite(sprite);
}

void ResultItem::SetGameType(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (_gameTypeImage) _gameTypeImage->SetSprite(sprite);
}

void ResultItem::SetBG(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (_bgImage) _bgImage->SetSprite(sprite);
}

void ResultItem::SetLevelBG(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (_levelBGImage) _levelBGImage->SetSprite(sprite);
}

void ResultItem::SetUserName(const std::string& name) {
    if (_userNameText) _userNameText->SetText(name);
}

// The text arrives already formatted, separators included, and is shown unchanged.
void ResultItem::SetPoints(const std::string& points) {
    if (_pointsText) _pointsText->SetText(points);
}

void ResultItem::SetLevel(std::int32_t level) {
    if (_levelText) _levelText->SetText(std::to_string(level));
}

void ResultItem::SetIndex(std::int32_t index) {
    if (_indexText) _indexText->SetText(std::to_string(index));
}

void ResultItem::SetTextColors(Engine::Color color) {
    for (const Ref<Engine::Text>& text : {_userNameText, _pointsText, _indexText}) {
        if (text) text->SetColor(color);
    }
}

void ResultItem::SetOnClick(const System::Action<>& action) {
    // The action is stored before the button check, and a later call overwrites only this field:
    // after actions A and then B, one click runs B once.
    _onClick = action;
    if (!_button) return;
    // The button cannot drop its listeners, so it keeps one relay for good and the action changes behind it.
    if (!_relayAdded) {
        _button->AddButtonClickListener(System::Action<>(this, &ResultItem::OnButtonClicked));
        _relayAdded = true;
    }
    _button->SetInteractable(!action.IsNull());
}

void ResultItem::OnButtonClicked() {
    // The relay stays attached after the action is cleared, so it has to tolerate an empty one.
    if (!_onClick.IsNull()) _onClick();
}

void ResultItem::SetPosition(float x, float y) {
    // The pivot is the row's top edge and y grows upwards, so rows further down need negative
    // values: the third of rows packed 44 high sits at -88.
    if (_holder) _holder->SetAnchoredPosition({x, y});
}

float ResultItem::GetHolderSizeY() const { return _holder ? _holder->SizeDelta().y : 0.0f; }
