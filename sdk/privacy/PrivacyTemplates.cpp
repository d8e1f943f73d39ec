/*
 * Builds the two default popups in code and places whichever popup template is configured. The
 * builders run when a registered template is instantiated: each adds the popup component, makes
 * the dimmed root and the scaled content, stacks rows on a card with a Column and hands the
 * widgets to the component's fields. A card starts at height zero and gets its real height once
 * its rows are in. Place chooses a template, instantiates and parents it, and turns a failed build
 * into a logged error and an empty reference. FitContent rescales the content to the root's
 * current area.
 */
#include "sdk/privacy/PrivacyTemplates.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Font.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/Action.h"
#include "runtime/Exception.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"
#include "sdk/core/UIElements.h"
#include "sdk/data/InternalLocalizedText.h"
#include "sdk/data/InternalPrivacyLocalizedText.h"
#include "sdk/data/InternalPubLocalizedText.h"
#include "sdk/privacy/DefaultGdprPopup.h"
#include "sdk/privacy/DefaultPrivacyPopup.h"

namespace Zorv::Ostrel::Privacy::Internal {
namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Ref;
using Engine::Vector2;

// The popups are laid out in the game's units (a 375-unit-wide screen, the Theme's sizes) inside one
// content rect scaled up to the SDK canvas's 1080-unit width, so they look like the game's own cards.
constexpr float kLayoutWidth = 375.0f;
// With the width this is the area FitContent keeps inside the screen, so a card taller than 667
// units can reach past the top and bottom.
constexpr float kLayoutHeight = 667.0f;
constexpr float kCanvasWidth = 1080.0f;
// Centred on the 375-unit width, the card leaves (375 - 335) / 2 = 20 units free on either side.
constexpr float kCardWidth = 335.0f;
constexpr float kCheckBox = 30.0f;
constexpr float kSecondaryHeight = 44.0f;
constexpr float kTitleHeight = 34.0f;
// Shadows reach this far past the card or pill they lie under, a little lower (as the game draws them).
constexpr float kCardShadowReach = 18.0f;
constexpr float kPillShadowReach = 12.0f;
constexpr float kShadowDrop = 4.0f;

// Which one-shot label fills a text.
enum class Label { Plain, Publisher, Privacy };

std::shared_ptr<const Theme> CurrentTheme() { return Theme::Current(); }

Ref<RectTransform> NewRect(Engine::Transform& parent, std::string name) {
    Ref<GameObject> object = GameObject::Create(std::move(name), &parent);
    return object->AddComponent<RectTransform>();
}

// With the anchors on the parent's corners the size delta is the difference from the parent's
// size: zero fills it, and a negative delta set afterwards insets the rect by half that amount on
// each side.
void StretchRect(RectTransform& rect) {
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
}

Ref<RectTransform> Stretch(Engine::Transform& parent, std::string name) {
    Ref<RectTransform> rect = NewRect(parent, std::move(name));
    StretchRect(*rect);
    return rect;
}

Ref<RectTransform> Centered(Engine::Transform& parent, std::string name, Vector2 position, Vector2 size) {
    Ref<RectTransform> rect = NewRect(parent, std::move(name));
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

// A rect with its top-left corner at (x, y) down from the parent's top left.
Ref<RectTransform> TopLeft(Engine::Transform& parent, std::string name, float x, float y, float width,
                           float height) {
    // Anchors and pivot share the top-left corner, so the position is that of the rect's own
    // corner. Layout y grows downwards but anchored y grows upwards, hence the minus: y = 20 is
    // stored as -20.
    Ref<RectTransform> rect = NewRect(parent, std::move(name));
    rect->SetAnchorMin({0.0f, 1.0f});
    rect->SetAnchorMax({0.0f, 1.0f});
    rect->SetPivot({0.0f, 1.0f});
    rect->SetAnchoredPosition({x, -y});
    rect->SetSizeDelta({width, height});
    return rect;
}

Ref<Engine::Image> AddImage(RectTransform& rect, std::string_view sprite, std::string_view color) {
    Ref<Engine::Image> image = rect.GetGameObject().AddComponent<Engine::Image>();
    // An empty name leaves the image without a sprite, as a flat area of colour. A sprite with a
    // border is drawn sliced, so its corners keep their shape when one small picture is stretched
    // to a card or a pill.
    if (!sprite.empty()) {
        std::shared_ptr<Engine::Sprite> loaded = Engine::Resources::LoadSprite(sprite);
        if (loaded && loaded->HasBorder()) image->SetType(Engine::ImageType::Sliced);
        image->SetSprite(std::move(loaded));
    }
    image->SetColor(CurrentTheme()->PaletteColor(color));
    return image;
}

// The one-shot label that gives `text` its key's text when the popup wakes.
template <class LabelType>
void AttachLabel(const Ref<Engine::Text>& text, std::string key) {
    Ref<LabelType> localized = text->GetGameObject().template AddComponent<LabelType>();
    localized->_text = text;
    localized->_key = std::move(key);
}

// A text of the SDK's own table on `rect`: the Theme's style and palette colour; long texts shrink to fit
// rather than being cut.
Ref<Engine::Text> AddText(RectTransform& rect, std::string key, Label label, std::string_view style,
                          std::string_view color, Engine::TextAnchor alignment) {
    const std::shared_ptr<const Theme> theme = CurrentTheme();
    const Theme::TextStyle textStyle = theme->Text(style);
    GameObject& object = rect.GetGameObject();
    Ref<Engine::Text> text = object.AddComponent<Engine::Text>();
    text->SetFontSize(textStyle.size);
    if (textStyle.bold) text->SetFontStyle(Engine::FontStyle::Bold);
    text->SetColor(theme->PaletteColor(color));
    text->SetAlignment(alignment);
    // Texts let the pointer through; otherwise a label lying on a button would take the press
    // meant for the face below it.
    text->SetRaycastTarget(false);
    text->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    text->SetVerticalOverflow(Engine::VerticalWrapMode::Truncate);
    text->SetResizeTextForBestFit(true);
    // Best fit picks a size between the caption size and the style's own. A text that is too long
    // even at caption size shrinks no further, and Truncate then cuts it at the rect's bottom.
    text->SetResizeTextMinSize(static_cast<int>(theme->Text("caption").size));
    text->SetResizeTextMaxSize(static_cast<int>(textStyle.size));
    // The label component decides how the key becomes text, so each kind attaches a different
    // class. A new Label value needs its own case here, or its text would get no label and stay
    // empty.
    switch (label) {
        case Label::Plain:
            AttachLabel<Tools::Internal::InternalLocalizedText>(text, std::move(key));
            break;
        case Label::Publisher:
            AttachLabel<Tools::Internal::InternalPubLocalizedText>(text, std::move(key));
            break;
        case Label::Privacy:
            AttachLabel<Tools::Internal::InternalPrivacyLocalizedText>(text, std::move(key));
            break;
    }
    return text;
}

// What a pill button looks like: its face and label colours and the Theme style its tints come from.
struct ButtonLook {
    // These are views, not copies: whatever they name must outlive the look. The looks made here
    // pass string literals, which last for the whole run.
    std::string_view face;
    std::string_view text;
    std::string_view tints;
    float height;
    // The label's text style; quiet buttons take the body size, in bold, so two fit side by side.
    std::string_view labelStyle = "button";
    bool boldLabel = true;
};

ButtonLook PrimaryLook() {
    // The height comes from the Theme, so the button grows with the style. Quiet buttons use the
    // fixed kSecondaryHeight instead, since they borrow just the tints of "card".
    const Theme::ButtonStyle style = CurrentTheme()->Button("primary");
    return {"primary", "primaryText", "primary", style.height};
}
ButtonLook AccentLook() {
    const Theme::ButtonStyle style = CurrentTheme()->Button("accent");
    return {"accent", "accentText", "accent", style.height};
}
// Quiet buttons on the white card: a pale field face with ink text.
ButtonLook SecondaryLook() { return {"field", "ink", "card", kSecondaryHeight, "body", true}; }

// A pill button at (x, y) of the card, named after its field, with its soft shadow and label.
Ref<Engine::UiButton> PillButton(RectTransform& card, std::string name, std::string key,
                                 const ButtonLook& look, float x, float y, float width) {
    const std::shared_ptr<const Theme> theme = CurrentTheme();
    // The shadow is made before the face because later siblings draw on top. A pill at (20, 100)
    // of 295 x 44 gets a shadow at (8, 92) of 319 x 68: 12 units more on every side, then moved 4
    // down.
    Ref<RectTransform> shadow =
        TopLeft(card, name + "Shadow", x - kPillShadowReach, y - kPillShadowReach + kShadowDrop,
                width + 2.0f * kPillShadowReach, look.height + 2.0f * kPillShadowReach);
    AddImage(*shadow, "ui/shadow_pill", "shadow")->SetRaycastTarget(false);
    // The name is moved from here, so the shadow's name had to be built from it first.
    Ref<RectTransform> rect = TopLeft(card, std::move(name), x, y, width, look.height);
    Ref<Engine::Image> face = AddImage(*rect, "ui/pill", look.face);
    Ref<Engine::UiButton> button = rect->GetGameObject().AddComponent<Engine::UiButton>();
    // The face is the graphic the button's tints act on; without a target the colours set below
    // would have nothing to change.
    button->SetTargetGraphic(face.Get());
    button->SetTransition(Engine::Transition::Animation);
    button->SetAnimation(theme->AnimationBlockOf(look.tints));
    button->SetColors(theme->ColorBlockOf(look.tints));
    Ref<RectTransform> labelRect = Stretch(*rect, "Label");
    // Keeps the label 12 units clear of the left and right ends and 2 clear of the top and bottom,
    // where the pill is round; the next line lifts it by one unit.
    labelRect->SetSizeDelta({-24.0f, -4.0f});
    labelRect->SetAnchoredPosition({0.0f, 1.0f});
    Ref<Engine::Text> label = AddText(*labelRect, std::move(key), Label::Plain, look.labelStyle, look.text,
                                      Engine::TextAnchor::MiddleCenter);
    // This can add bold but not take it away: with boldLabel false the label keeps whatever weight
    // AddText took from the style.
    if (look.boldLabel) label->SetFontStyle(Engine::FontStyle::Bold);
    return button;
}

// What a builder needs from a toggle: the button to press and the object to show or hide as its
// state changes.
struct Checkbox {
    Ref<Engine::UiButton> button;
    Ref<GameObject> tick;
};

// A square toggle box named after its button field, with its tick (an accent square with a white check)
// hidden until the popup shows it.
Checkbox CheckboxAt(RectTransform& parent, std::string buttonName, std::string tickName, float x, float y) {
    const std::shared_ptr<const Theme> theme = CurrentTheme();
    // The layers go from back to front as they are created: the muted box, the field that covers
    // its middle, then the tick over both.
    Ref<RectTransform> rect = TopLeft(parent, std::move(buttonName), x, y, kCheckBox, kCheckBox);
    Ref<Engine::Image> box = AddImage(*rect, "ui/panel", "inkMuted");
    Ref<Engine::UiButton> button = rect->GetGameObject().AddComponent<Engine::UiButton>();
    button->SetTargetGraphic(box.Get());
    button->SetTransition(Engine::Transition::ColorTint);
    button->SetColors(theme->ColorBlockOf("card"));
    Ref<RectTransform> inner = Stretch(*rect, "Field");
    // The field is 25 units across in a box of 30, so 2.5 units of the muted box stay visible
    // around it as a border.
    inner->SetSizeDelta({-5.0f, -5.0f});
    AddImage(*inner, "ui/panel", "card")->SetRaycastTarget(false);
    // The tick covers the whole box, border included, so a chosen toggle looks filled. It takes no
    // pointer, so a press on it still reaches the box, which holds the button.
    Ref<RectTransform> tick = Stretch(*rect, std::move(tickName));
    AddImage(*tick, "ui/panel", "accent")->SetRaycastTarget(false);
    Ref<RectTransform> check = Centered(*tick, "Check", {0.0f, 0.0f}, {kCheckBox * 0.6f, kCheckBox * 0.6f});
    AddImage(*check, "ui/check", "accentText")->SetRaycastTarget(false);
    // The check mark is a child of the tick, so this one switch hides both.
    tick->GetGameObject().SetActive(false);
    return {button, Ref<GameObject>(&tick->GetGameObject())};
}

// A white card of `height` centred on the content, over its soft shadow; both go under `page`.
Ref<RectTransform> CardOn(RectTransform& page, float height) {
    const Vector2 size{kCardWidth, height};
    // Made before the card so that it lies beneath it. It is 36 units larger both ways (335 + 2 *
    // 18 = 371 wide) and sits 4 lower. FitCard finds it by the name given here.
    Ref<RectTransform> shadow = Centered(page, "CardShadow", {0.0f, -kShadowDrop},
                                         size + Vector2{2.0f * kCardShadowReach, 2.0f * kCardShadowReach});
    AddImage(*shadow, "ui/shadow_card", "shadow")->SetRaycastTarget(false);
    Ref<RectTransform> card = Centered(page, "Card", {0.0f, 0.0f}, size);
    AddImage(*card, "ui/card", "card");
    return card;
}

// Lays a card's content from the top down: every row takes the card's width less the margins.
class Column {
public:
    // Keeps a plain reference, so the card must outlive the column. The first row starts one
    // margin down; with a margin of 20 the rows are 335 - 40 = 295 units wide.
    explicit Column(RectTransform& card) : _card(card) {
        const std::shared_ptr<const Theme> theme = CurrentTheme();
        _margin = theme->Spacing("screenMargin");
        _y = _margin;
        _width = kCardWidth - 2.0f * _margin;
    }

    Ref<Engine::Text> Text(std::string name, std::string key, Label label, std::string_view style,
                           std::string_view color, float height,
                           Engine::TextAnchor alignment = Engine::TextAnchor::UpperLeft) {
        Ref<RectTransform> rect = TopLeft(_card, std::move(name), _margin, _y, _width, height);
        // The row takes the height it was given, not the height of its text, so a longer
        // translation shrinks inside its row instead of pushing the rows below it down.
        _y += height;
        return AddText(*rect, std::move(key), label, style, color, alignment);
    }
    Ref<Engine::UiButton> Button(std::string name, std::string key, const ButtonLook& look) {
        Ref<Engine::UiButton> button =
            PillButton(_card, std::move(name), std::move(key), look, _margin, _y, _width);
        _y += look.height;
        return button;
    }
    // Two quiet buttons side by side.
    std::pair<Ref<Engine::UiButton>, Ref<Engine::UiButton>> ButtonPair(std::string leftName,
                                                                       std::string leftKey,
                                                                       std::string rightName,
                                                                       std::string rightKey) {
        const float gap = CurrentTheme()->Spacing("m");
        // The halves and the gap add up to a full row. With a margin of 20 and a gap of 12 each
        // half is (295 - 12) / 2 = 141.5; the right one starts at 173.5 and ends at 315, level
        // with the other rows.
        const float half = (_width - gap) / 2.0f;
        const ButtonLook look = SecondaryLook();
        Ref<Engine::UiButton> left =
            PillButton(_card, std::move(leftName), std::move(leftKey), look, _margin, _y, half);
        Ref<Engine::UiButton> right = PillButton(_card, std::move(rightName), std::move(rightKey), look,
                                                 _margin + half + gap, _y, half);
        // Both buttons share one row, so the height counts once.
        _y += look.height;
        return {left, right};
    }
    // A check box with its title and, when `descriptionKey` is set, a caption under the title.
    Checkbox ToggleRow(std::string buttonName, std::string tickName, std::string rowName,
                       std::string titleKey, std::string descriptionKey, float height) {
        const float gap = CurrentTheme()->Spacing("m");
        // The box is centred on the row's height: a 72-unit row puts it (72 - 30) / 2 = 21 units
        // down, a 44-unit row 7. The texts start to its right, after the gap.
        Checkbox box = CheckboxAt(_card, std::move(buttonName), std::move(tickName), _margin,
                                  _y + (height - kCheckBox) / 2.0f);
        const float textX = _margin + kCheckBox + gap;
        const float textWidth = _width - kCheckBox - gap;
        if (descriptionKey.empty()) {
            Ref<RectTransform> title = TopLeft(_card, rowName + "Title", textX, _y, textWidth, height);
            AddText(*title, std::move(titleKey), Label::Plain, "body", "ink", Engine::TextAnchor::MiddleLeft);
        } else {
            // The title takes the top 24 units and the description the rest, 48 in a row of 72.
            // The title sits at the bottom of its part and the description at the top of its own,
            // so the two read as one block.
            const float titleHeight = 24.0f;
            Ref<RectTransform> title = TopLeft(_card, rowName + "Title", textX, _y, textWidth, titleHeight);
            AddText(*title, std::move(titleKey), Label::Plain, "heading", "ink",
                    Engine::TextAnchor::LowerLeft);
            Ref<RectTransform> description = TopLeft(_card, rowName + "Description", textX, _y + titleHeight,
                                                     textWidth, height - titleHeight);
            AddText(*description, std::move(descriptionKey), Label::Plain, "body", "inkMuted",
                    Engine::TextAnchor::UpperLeft);
        }
        _y += height;
        return box;
    }
    // A card's opening: its title, then its text in ink.
    void TitleAndText(std::string titleKey, std::string textName, std::string textKey, Label label,
                      float textHeight) {
        Text("Title", std::move(titleKey), Label::Plain, "title", "ink", kTitleHeight);
        Gap("s");
        Text(std::move(textName), std::move(textKey), label, "body", "ink", textHeight);
        Gap("l");
    }
    // Moves the next row down by a named Theme spacing. No gap belongs after the last row, since
    // Height adds the bottom margin itself.
    void Gap(std::string_view spacing) { _y += CurrentTheme()->Spacing(spacing); }
    // The card's height for what was laid out, with the bottom margin.
    float Height() const { return _y + _margin; }

private:
    RectTransform& _card;
    // The constructor replaces this with the Theme's screen margin; the same value is used on all
    // four sides of the card.
    float _margin = 20.0f;
    // Where the next row starts, measured down from the card's top; every row adds its height once
    // it is placed.
    float _y = 0.0f;
    float _width = 0.0f;
};

// The popup's root: stretched over the SDK canvas, a dim that catches every pointer, the click sound,
// and the content rect in the game's units.
Ref<RectTransform> PopupRoot(GameObject& root, Ref<Engine::AudioSource>& clickSound) {
    StretchRect(*root.AddComponent<RectTransform>());
    // Created before the content so that it draws behind it. Its image stays a raycast target,
    // unlike the shadows, and that is what keeps presses from reaching the game below.
    Ref<RectTransform> dim = Stretch(root.GetTransform(), "Dim");
    AddImage(*dim, "", "dim");
    // Written straight into the popup's own field, which the caller passed by reference.
    clickSound = root.AddComponent<Engine::AudioSource>();
    clickSound->SetClip(Engine::Resources::LoadAudioClip("sounds/click"));
    Ref<RectTransform> content =
        Centered(root.GetTransform(), "Content", {0.0f, 0.0f}, {kLayoutWidth, kLayoutHeight});
    // The SDK canvas is 1080 units wide; the popup fits itself again whenever its rect changes size.
    const float scale = kCanvasWidth / kLayoutWidth;
    // 1080 / 375 = 2.88, so the 335-unit card is 964.8 canvas units wide. This is just the
    // starting scale; FitContent replaces it with one that also respects the height.
    content->SetLocalScale({scale, scale, 1.0f});
    return content;
}

// A page: a stretched object under the content holding its own card (hidden until the popup shows it).
Ref<RectTransform> Page(RectTransform& content, std::string name) {
    Ref<RectTransform> page = Stretch(content, std::move(name));
    page->GetGameObject().SetActive(false);
    return page;
}

// The card's final height, once its column knows it; the card stays centred.
void FitCard(RectTransform& page, RectTransform& card, float height) {
    // Setting the size is enough: the card is anchored at its centre, so it grows evenly up and
    // down, and its rows hang from its top-left corner and move with it.
    card.SetSizeDelta({kCardWidth, height});
    for (Engine::Transform* child : page.Children()) {
        // The name must match the one CardOn gives. A shadow that is not found keeps the size for
        // a card of height zero, 371 x 36, behind a card of full height.
        if (child->GetGameObject().Name() == "CardShadow") {
            dynamic_cast<RectTransform&>(*child).SetSizeDelta(
                {kCardWidth + 2.0f * kCardShadowReach, height + 2.0f * kCardShadowReach});
        }
    }
}

Ref<GameObject> BuildGdprPopup(GameObject& root) {
    // The component has to exist before anything else is built, because PopupRoot and the blocks
    // below write into its fields.
    Ref<DefaultGdprPopup> popup = root.AddComponent<DefaultGdprPopup>();
    Ref<RectTransform> content = PopupRoot(root, popup->_clickSound);
    popup->_content = content;

    {  // Page 0: the short notice, the combined toggle beside Continue, and the ways to learn more.
        Ref<RectTransform> page = Page(*content, "Page0");
        // Zero is a placeholder: the height is known once all rows are in, and FitCard then sets
        // it.
        Ref<RectTransform> card = CardOn(*page, 0.0f);
        Column column(*card);
        column.TitleAndText("privacy_title", "Body", "privacy_main_body", Label::Publisher, 270.0f);
        Checkbox combined = column.ToggleRow("ConsentButton0", "ConsentTick0", "Consent0",
                                             "privacy_combined_toggle", "", 44.0f);
        popup->_consentButton0 = combined.button;
        popup->_consentTick0 = combined.tick;
        column.Gap("m");
        popup->_playButton = column.Button("PlayButton", "privacy_continue", PrimaryLook());
        column.Gap("m");
        auto [learnMore, settings] =
            column.ButtonPair("LearnMoreButton", "privacy_learn_more", "SettingsButton", "privacy_settings");
        popup->_learnMoreButton = learnMore;
        popup->_settingsButton = settings;
        // Must follow the last row. The fixed rows here add up to 34 + 270 + 44 + 44 = 392 units;
        // the main button, the gaps and the two margins from the Theme come on top.
        FitCard(*page, *card, column.Height());
        // The index is the page number the popup switches by, so the order of the slots matters
        // and not the order of these blocks.
        popup->_pages[0] = Ref<GameObject>(&page->GetGameObject());
    }
    {  // Page 1: what is collected and why, with the three ways on.
        Ref<RectTransform> page = Page(*content, "Page1");
        Ref<RectTransform> card = CardOn(*page, 0.0f);
        Column column(*card);
        column.TitleAndText("privacy_info_title", "Information", "privacy_info_body", Label::Privacy, 310.0f);
        popup->_supportButton = column.Button("SupportButton", "privacy_support", AccentLook());
        column.Gap("m");
        popup->_iUnderstandButton =
            column.Button("IUnderstandButton", "privacy_i_understand", SecondaryLook());
        column.Gap("m");
        popup->_changeButton = column.Button("ChangeButton", "privacy_change", SecondaryLook());
        FitCard(*page, *card, column.Height());
        popup->_pages[1] = Ref<GameObject>(&page->GetGameObject());
    }
    {  // Page 2: the two choices one by one.
        Ref<RectTransform> page = Page(*content, "Page2");
        Ref<RectTransform> card = CardOn(*page, 0.0f);
        Column column(*card);
        // The title and intro are laid out by hand instead of through TitleAndText, because the
        // intro is muted and is followed by the smaller gap.
        column.Text("Title", "privacy_settings_title", Label::Plain, "title", "ink", kTitleHeight);
        column.Gap("s");
        column.Text("Intro", "privacy_settings_body", Label::Plain, "body", "inkMuted", 58.0f);
        column.Gap("m");
        Checkbox ads = column.ToggleRow("ConsentButton1", "ConsentTick1", "Consent1", "privacy_ads_toggle",
                                        "privacy_ads_description", 72.0f);
        popup->_consentButton1 = ads.button;
        popup->_consentTick1 = ads.tick;
        column.Gap("l");
        Checkbox analytics =
            column.ToggleRow("ConsentButton2", "ConsentTick2", "Consent2", "privacy_analytics_toggle",
                             "privacy_analytics_description", 72.0f);
        popup->_consentButton2 = analytics.button;
        popup->_consentTick2 = analytics.tick;
        column.Gap("l");
        popup->_saveButton = column.Button("SaveButton", "privacy_save", PrimaryLook());
        column.Gap("m");
        popup->_privacyPolicyButton = column.Button("PrivacyPolicyButton", "privacy_policy", SecondaryLook());
        column.Gap("m");
        // The name counts pages from one: this button is on the page stored at index 2.
        popup->_page3BackButton = column.Button("Page3BackButton", "privacy_back", SecondaryLook());
        FitCard(*page, *card, column.Height());
        popup->_pages[2] = Ref<GameObject>(&page->GetGameObject());
    }
    return Ref<GameObject>(&root);
}

Ref<GameObject> BuildPrivacyPopup(GameObject& root) {
    Ref<DefaultPrivacyPopup> popup = root.AddComponent<DefaultPrivacyPopup>();
    Ref<RectTransform> content = PopupRoot(root, popup->_clickSound);
    popup->_content = content;
    // Made with Stretch and not Page, so it is active from the start: a notice of one page has
    // nothing that would switch it on.
    Ref<RectTransform> page = Stretch(*content, "Notice");
    Ref<RectTransform> card = CardOn(*page, 0.0f);
    Column column(*card);
    column.TitleAndText("privacy_notice_title", "Body", "privacy_notice_body", Label::Publisher, 235.0f);
    popup->_continueButton = column.Button("ContinueButton", "privacy_continue", PrimaryLook());
    column.Gap("m");
    popup->_privacyPolicyButton = column.Button("PrivacyPolicyButton", "privacy_policy", SecondaryLook());
    FitCard(*page, *card, column.Height());
    return Ref<GameObject>(&root);
}

// Under the SDK canvas unless the popup brings its own canvas; the caller destroys it when this throws.
void PlaceUnderCanvas(GameObject& popup) {
    // A popup with its own canvas stays without a parent, so its own canvas settings go on
    // deciding how it is drawn and scaled.
    if (popup.GetComponent<Engine::Canvas>()) return;
    popup.GetTransform().SetParent(Core::Internal::UIElements::CanvasTransform());
}

// A plain function of one argument, so that DestroyLater can wrap it in an Action and pass the
// popup along as that argument.
void DestroyNow(Ref<GameObject> popup) { Engine::Object::Destroy(popup); }

}  // namespace

void PrivacyTemplates::RegisterDefaults() {
    // Registers the builder under its name and builds nothing yet. This has to run before Place is
    // asked for one of these names, or the name resolves to no template.
    Engine::Templates::Register(
        Engine::Template<GameObject>(std::string(GDPR_POPUP_TEMPLATE), &BuildGdprPopup));
    Engine::Templates::Register(
        Engine::Template<GameObject>(std::string(PRIVACY_POPUP_TEMPLATE), &BuildPrivacyPopup));
}

Ref<GameObject> PrivacyTemplates::Place(const Engine::TemplateRef<GameObject>& developerTemplate,
                                        std::string_view developerField,
                                        const Engine::TemplateRef<GameObject>& resourceTemplate,
                                        std::string_view resourceField) {
    // A developer's template that is set wins even when its name resolves to nothing: the error
    // then names the developer's field, and the default is not used in its place, so the mistake
    // gets noticed.
    const bool custom = developerTemplate.IsSet();
    const Engine::TemplateRef<GameObject>& chosen = custom ? developerTemplate : resourceTemplate;
    const std::string field(custom ? developerField : resourceField);
    const Engine::Template<GameObject>* found = chosen.Resolve();
    // Reached when neither reference is set, because a set developer's one would have been chosen;
    // the message therefore names the resource field.
    if (!chosen.IsSet()) {
        Core::Log::Error(Core::Internal::Tag::PRIVACY, "Privacy popup not opened: " + field + " is not set");
        return {};
    }
    if (found == nullptr || found->IsEmpty()) {
        Core::Log::Error(Core::Internal::Tag::PRIVACY,
                         "Privacy popup not opened: " + field + " names no template ('" + chosen.name + "')");
        return {};
    }
    // Declared outside the try so that the handler can still reach a popup that was built but
    // could not be placed.
    Ref<GameObject> popup;
    try {
        popup = Engine::Instantiate(*found);
        // A builder that returns nothing is turned into an exception, so it is logged in the same
        // way as one that throws.
        if (!popup)
            throw System::InvalidOperationException("The template '" + chosen.name + "' built nothing.");
        PlaceUnderCanvas(*popup);
    } catch (...) {
        // Removes a popup that was built before parenting failed, so that it does not stay in the
        // scene without an owner. If the builder itself threw, the reference is still empty and
        // there is nothing to destroy here.
        if (popup) Engine::Object::DestroyImmediate(popup);
        Core::Log::Error(Core::Internal::Tag::PRIVACY,
                         "Privacy popup not opened: " + field + " ('" + chosen.name +
                             "') failed: " + System::ExceptionText(std::current_exception()));
        return {};
    }
    return popup;
}

void PrivacyTemplates::FitContent(const RectTransform& root, RectTransform& content) {
    const Engine::Rect area = root.Rect();
    // Written as negated comparisons so that a NaN size is turned away along with zero and
    // negative ones. The content then keeps its last scale instead of vanishing at scale zero.
    if (!(area.width > 0.0f) || !(area.height > 0.0f)) return;
    // The tighter side decides, so the whole layout fits. An area of 1920 x 1080 allows 5.12 by
    // width but 1.62 by height and takes 1.62; one of 1080 x 1920 allows 2.88 and 2.879, so height
    // just decides there too.
    const float scale = std::min(area.width / kLayoutWidth, area.height / kLayoutHeight);
    content.SetLocalScale({scale, scale, 1.0f});
}

void PrivacyTemplates::DestroyLater(const Ref<GameObject>& popup) {
    if (!popup) return;
    // A delay of zero still puts the destroy on a later frame, so a button whose press closed the
    // popup exists until its click has been handled. Real time keeps a paused game from holding it
    // back.
    Core::Internal::CoroutineManager::InvokeAfterSecondsRealtime(System::Action<Ref<GameObject>>(&DestroyNow),
                                                                 popup, 0.0f);
}

}  // namespace Zorv::Ostrel::Privacy::Internal
