/*
 * Builds the privacy notice and the preferences screen out of canvas objects and reads the user's
 * choices back from the toggles. Both screens are layers under one canvas, made on first need and
 * held in a function-local static together with the toggles. Opening a screen places its rows top
 * to bottom with a running offset and hooks the caller's handlers to the buttons. Saving gathers
 * the ids of the toggles that are on and hands them to the caller; the buttons themselves do not
 * close anything. Closing destroys the canvas and resets that state.
 */
#include "sdks/consent/ConsentScreens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/render/Font.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/UiButton.h"

namespace Sdks::Consent::Internal {
namespace {

using Engine::RectTransform;
using Engine::Ref;
using Engine::Vector2;

constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;
// The theme's sizes are for the game's 375-unit-wide canvas; these screens are drawn on 1080.
constexpr float kScale = kReferenceWidth / 375.0f;

// Pairs of an id and the toggle that stands for it, in the list's order, filled by OpenPreferences
// and walked by CurrentChoices.
struct Toggles {
    std::vector<std::pair<int, Ref<Engine::Toggle>>> purposes;
    std::vector<std::pair<int, Ref<Engine::Toggle>>> specialFeatures;
    std::vector<std::pair<std::string, Ref<Engine::Toggle>>> vendors;
};

// What is open now. A set reference in notice or preferences counts as open and blocks a second
// opening of the same screen. Both hold the whole layer, dim included, and canvas is their parent,
// so destroying it takes them along.
struct Screens {
    Ref<Engine::GameObject> canvas;
    Ref<Engine::GameObject> notice;
    Ref<Engine::GameObject> preferences;
    Toggles toggles;
};

// One set of screens per process, made on the first call and kept without a lock.
Screens& Current() {
    static Screens screens;
    return screens;
}

// Theme units to canvas units: the factor is 1080 / 375 = 2.88, so 40 units become 115.2.
float Size(float themeUnits) { return themeUnits * kScale; }

// Creates a child object and places its rect. size is added to the span between the anchors: where
// they coincide on an axis it is the plain size, where they spread it is a difference, so a
// negative value shrinks the rect inside its parent.
Ref<RectTransform> Rect(Engine::Transform& parent, std::string name, Vector2 anchorMin, Vector2 anchorMax,
                        Vector2 pivot, Vector2 position, Vector2 size) {
    Ref<Engine::GameObject> object = Engine::GameObject::Create(std::move(name), &parent);
    Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

// Fills the parent exactly. Callers that want a border set a negative size delta afterwards, which
// the centred pivot splits evenly between both sides.
Ref<RectTransform> Stretch(Engine::Transform& parent, std::string name) {
    return Rect(parent, std::move(name), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                {0.0f, 0.0f});
}

// A rect hung from the parent's top edge, `top` below it, stretched across with `inset` on each side.
Ref<RectTransform> Row(Engine::Transform& parent, std::string name, float top, float height, float inset) {
    // The anchors span the parent's width, so an inset of 50 gives -100, the parent's width less
    // 50 on each side. Y grows upwards, hence the minus before top. With the pivot on the top
    // edge, a later change of height grows the row downwards.
    return Rect(parent, std::move(name), {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, -top},
                {-2.0f * inset, height});
}

// An empty sprite name skips the load and leaves a plain rectangle of the given colour, as used
// for the dim and the clear pointer targets.
Ref<Engine::Image> AddImage(RectTransform& rect, std::string_view sprite, Engine::Color color) {
    Ref<Engine::Image> image = rect.GetGameObject().AddComponent<Engine::Image>();
    if (!sprite.empty()) {
        std::shared_ptr<Engine::Sprite> loaded = Engine::Resources::LoadSprite(sprite);
        // Slicing needs a border to keep the corners from stretching; a sprite without one, or one
        // that did not load, leaves the image's type as it is.
        if (loaded && loaded->HasBorder()) image->SetType(Engine::ImageType::Sliced);
        image->SetSprite(std::move(loaded));
    }
    image->SetColor(color);
    return image;
}

Ref<Engine::Text> AddLabel(RectTransform& rect, std::string text, std::string_view style,
                           std::string_view color, Engine::TextAnchor alignment) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    const Theme::TextStyle textStyle = theme->Text(style);
    Ref<Engine::Text> label = rect.GetGameObject().AddComponent<Engine::Text>();
    // Whole sizes, so the best fit's largest size is the size itself.
    const float fontSize = std::round(Size(textStyle.size));
    label->SetFontSize(fontSize);
    if (textStyle.bold) label->SetFontStyle(Engine::FontStyle::Bold);
    label->SetColor(theme->PaletteColor(color));
    label->SetAlignment(alignment);
    // Text must not take the pointer from the button or toggle row behind it.
    label->SetRaycastTarget(false);
    // Long names shrink rather than leave their box.
    label->SetResizeTextForBestFit(true);
    // The smallest size is four fifths of the caption size, cut to a whole number, whatever the
    // label's own style: a caption of 12 theme units would give 12 * 2.88 * 0.8 = 27.648, so 27.
    label->SetResizeTextMinSize(static_cast<int>(Size(theme->Text("caption").size) * 0.8f));
    label->SetResizeTextMaxSize(static_cast<int>(fontSize));
    label->SetText(std::move(text));
    return label;
}

// The row's image is both the pill and the graphic that the button tints. The click is left
// unhooked, so the caller can use OnClick or, as for Save, add a listener of its own.
Ref<Engine::UiButton> Button(Engine::Transform& parent, std::string name, std::string label,
                             std::string_view style, float top, float inset) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    const Theme::ButtonStyle buttonStyle = theme->Button(style);
    Ref<RectTransform> rect = Row(parent, std::move(name), top, Size(buttonStyle.height), inset);
    Ref<Engine::Image> face = AddImage(*rect, "ui/pill", theme->PaletteColor(buttonStyle.face));
    Ref<Engine::UiButton> button = rect->GetGameObject().AddComponent<Engine::UiButton>();
    button->SetTargetGraphic(face.Get());
    button->SetTransition(Engine::Transition::ColorTint);
    button->SetColors(theme->ColorBlockOf(style));
    Ref<RectTransform> labelRect = Stretch(*rect, "Label");
    labelRect->SetSizeDelta({-Size(24.0f), -Size(6.0f)});
    AddLabel(*labelRect, std::move(label), "button", buttonStyle.text, Engine::TextAnchor::MiddleCenter);
    return button;
}

// A missing handler leaves the button without a listener, as calling an empty std::function would
// throw. The lambda holds its own copy, since the handlers given to the Open functions end with
// that call.
void OnClick(const Ref<Engine::UiButton>& button, const std::function<void()>& handler) {
    if (!handler) return;
    button->OnClick().AddListener(System::Action<>([handler] { handler(); }));
}

// Returns the recorded canvas or builds it. Both screens must share this one, because CloseAll
// destroys a single object.
Ref<Engine::GameObject> EnsureCanvas() {
    Screens& screens = Current();
    if (screens.canvas) return screens.canvas;
    Ref<Engine::GameObject> root = Engine::GameObject::Create("ConsentPlatformCanvas");
    Ref<RectTransform> rect = root->AddComponent<RectTransform>();
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    Ref<Engine::Canvas> canvas = root->AddComponent<Engine::Canvas>();
    canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(ConsentScreens::SORTING_ORDER);
    Ref<Engine::CanvasScaler> scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({kReferenceWidth, kReferenceHeight});
    scaler->SetScreenMatch(Engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    // Zero lets the width alone decide the scale. A 1440x3200 display is scaled by 1440 / 1080 =
    // 1.333 and so measures 1080 by 2400 units.
    scaler->SetMatchWidthOrHeight(0.0f);
    root->AddComponent<Engine::GraphicRaycaster>();
    Engine::Object::KeepAcrossSceneLoads(root);
    screens.canvas = root;
    return root;
}

// A full-screen layer: the dim that takes every pointer, and the card's parent.
Ref<RectTransform> Layer(std::string name) {
    Ref<Engine::GameObject> canvas = EnsureCanvas();
    Ref<RectTransform> layer = Stretch(canvas->GetTransform(), std::move(name));
    AddImage(*layer, "", Engine::Color{0.0f, 0.0f, 0.0f, ConsentScreens::DIM_ALPHA})->SetRaycastTarget(true);
    return layer;
}

// Anchored to the layer's vertical middle, so height is taken as it is, while the width is the
// layer's less the screen margin on both sides.
Ref<RectTransform> Card(RectTransform& layer, std::string name, float height) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    const float margin = Size(theme->Spacing("screenMargin"));
    Ref<RectTransform> card = Rect(layer, std::move(name), {0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f},
                                   {0.0f, 0.0f}, {-2.0f * margin, height});
    AddImage(*card, "ui/card", theme->PaletteColor("card"));
    return card;
}

std::string VendorCountText(const VendorList& list) {
    const std::size_t count = list.vendors.size();
    return "We share data with " + std::to_string(count) + (count == 1 ? " vendor" : " vendors") +
           ". You can change your choices at any time from the privacy settings.";
}

// A labelled checkbox row, at least `height` tall and taller when its label needs more lines; the whole
// row toggles. `height` comes back as the row's height.
Ref<Engine::Toggle> ToggleRow(Engine::Transform& parent, std::string name, const std::string& label,
                              float top, float& height, bool isOn) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    Ref<RectTransform> row = Row(parent, std::move(name), top, height, 0.0f);
    Ref<Engine::Image> face = AddImage(*row, "ui/card", theme->PaletteColor("field"));
    const float box = Size(28.0f);
    const float padding = Size(theme->Spacing("l"));
    // Padding is counted three times: left of the text, between text and box, and right of the
    // box. This width must be set before the height is measured below, because it decides where
    // the label wraps.
    Ref<RectTransform> text = Rect(*row, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {padding, 0.0f},
                                   {-(3.0f * padding + box), -Size(8.0f)});
    Ref<Engine::Text> labelText = AddLabel(*text, label, "body", "ink", Engine::TextAnchor::MiddleLeft);
    // The row adds 14 theme units to the text and the label is 8 shorter than the row, which
    // leaves 6 spare. A text 200 high needs 200 + 40.32 = 240.32, more than the 138.24 the callers
    // pass in, so the row grows, and the label with it, being stretched over the row.
    height = std::max(height, labelText->PreferredHeight() + Size(14.0f));
    row->SetSizeDelta({0.0f, height});
    Ref<RectTransform> boxRect =
        Rect(*row, "Box", {1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}, {-padding, 0.0f}, {box, box});
    AddImage(*boxRect, "ui/tile", theme->PaletteColor("switchOff"))->SetRaycastTarget(false);
    // The tick alone is the toggle's graphic: the toggle fades only that one, not its children.
    Ref<RectTransform> tickRect = Stretch(*boxRect, "Check");
    tickRect->SetSizeDelta({-Size(4.0f), -Size(4.0f)});
    Ref<Engine::Image> mark = AddImage(*tickRect, "ui/check", theme->PaletteColor("accent"));
    mark->SetRaycastTarget(false);
    Ref<Engine::Toggle> toggle = row->GetGameObject().AddComponent<Engine::Toggle>();
    toggle->SetTargetGraphic(face.Get());
    toggle->SetTransition(Engine::Transition::ColorTint);
    toggle->SetColors(theme->ColorBlockOf("card"));
    toggle->SetGraphic(mark.Get());
    // The starting value comes from the preset and not from a click, so it is set without raising
    // a change.
    toggle->SetIsOnWithoutNotify(isOn);
    return toggle;
}

// Places a heading at top and returns the offset for the first row beneath it: 34 theme units,
// which is 97.92, plus the small spacing. The text sits on the lower edge, close to the rows it
// names.
float Heading(Engine::Transform& parent, std::string name, const std::string& text, float top) {
    const float height = Size(34.0f);
    AddLabel(*Row(parent, std::move(name), top, height, 0.0f), text, "heading", "ink",
             Engine::TextAnchor::LowerLeft);
    return top + height + Size(Theme::Current()->Spacing("s"));
}

}  // namespace

// Takes the ids from the list itself, so the result covers just what this list names.
ConsentChoices ConsentChoices::All(const VendorList& list) {
    ConsentChoices all;
    for (const VendorList::Entry& purpose : list.purposes) all.purposes.insert(purpose.id);
    for (const VendorList::Entry& feature : list.specialFeatures) all.specialFeatures.insert(feature.id);
    for (const VendorList::Vendor& vendor : list.vendors) all.vendors.insert(vendor.id);
    return all;
}

void ConsentScreens::OpenNotice(const VendorList& list, ScreenHandlers handlers) {
    Screens& screens = Current();
    // A notice already recorded stays as it is; the new list and handlers are dropped.
    if (screens.notice) return;
    const std::shared_ptr<const Theme> theme = Theme::Current();
    const float padding = Size(theme->Spacing("xl"));
    const float gap = Size(theme->Spacing("m"));
    const float buttonHeight = Size(theme->Button("accent").height);
    const float titleHeight = Size(40.0f);
    const float messageHeight = Size(60.0f);
    const float purposesHeight = Size(200.0f);
    const float vendorsHeight = Size(44.0f);
    const float learnMoreHeight = Size(40.0f);
    const float height = padding + titleHeight + gap + messageHeight + gap + purposesHeight + gap +
                         vendorsHeight + 2.0f * gap + 2.0f * buttonHeight + gap + learnMoreHeight + padding;

    Ref<RectTransform> layer = Layer("NoticeLayer");
    Ref<RectTransform> card = Card(*layer, "CmpNotice", height);
    float top = padding;
    AddLabel(*Row(*card, "Title", top, titleHeight, padding), "About your privacy", "title", "ink",
             Engine::TextAnchor::MiddleLeft);
    top += titleHeight + gap;
    AddLabel(*Row(*card, "Message", top, messageHeight, padding),
             "With your agreement, we and our partners use your device's data for the purposes below.",
             "body", "ink", Engine::TextAnchor::UpperLeft);
    top += messageHeight + gap;
    // One bullet per purpose, with the line break before all but the first. The box below has a
    // fixed height, so a long list relies on the label's best fit to shrink it.
    std::string purposes;
    for (const VendorList::Entry& purpose : list.purposes) {
        if (!purposes.empty()) purposes += '\n';
        purposes += "\u2022 " + purpose.name;
    }
    AddLabel(*Row(*card, "Purposes", top, purposesHeight, padding), purposes, "caption", "inkMuted",
             Engine::TextAnchor::UpperLeft);
    top += purposesHeight + gap;
    AddLabel(*Row(*card, "Vendors", top, vendorsHeight, padding), VendorCountText(list), "caption", "ink",
             Engine::TextAnchor::UpperLeft);
    top += vendorsHeight + 2.0f * gap;
    // Agreeing and disagreeing look alike and weigh the same: neither is the easier way out.
    OnClick(Button(*card, "Agree", "Agree and close", "accent", top, padding), handlers.agree);
    top += buttonHeight + gap;
    OnClick(Button(*card, "Disagree", "Disagree and close", "accent", top, padding), handlers.disagree);
    top += buttonHeight + gap;
    Ref<RectTransform> learnMore = Row(*card, "LearnMore", top, learnMoreHeight, padding);
    // The label takes no pointer, so a clear image gives this text-only button something to hit.
    AddImage(*learnMore, "", Engine::Color::Clear());
    Ref<Engine::UiButton> learnMoreButton = learnMore->GetGameObject().AddComponent<Engine::UiButton>();
    AddLabel(*Stretch(*learnMore, "Label"), "Learn more", "button", "accent",
             Engine::TextAnchor::MiddleCenter);
    OnClick(learnMoreButton, handlers.learnMore);
    screens.notice = Ref<Engine::GameObject>(&layer->GetGameObject());
}

void ConsentScreens::OpenPreferences(const VendorList& list, const ConsentChoices& preset,
                                     ScreenHandlers handlers) {
    Screens& screens = Current();
    if (screens.preferences) return;
    // The notice stays open underneath but out of sight, so its card's edges do not show round this one.
    if (screens.notice) screens.notice->SetActive(false);
    const std::shared_ptr<const Theme> theme = Theme::Current();
    const float padding = Size(theme->Spacing("xl"));
    const float gap = Size(theme->Spacing("m"));
    const float buttonHeight = Size(theme->Button("accent").height);
    const float titleHeight = Size(40.0f);
    const float introHeight = Size(44.0f);
    const float margin = Size(theme->Spacing("screenMargin"));
    const float height = kReferenceHeight - 2.0f * margin - Size(40.0f);
    // The list gets what the fixed parts leave: two paddings, six gaps, the title, the intro and
    // three buttons. Change these terms together with the steps of top below, or the last button
    // no longer ends one padding above the card's lower edge.
    const float listHeight = height - (padding + titleHeight + gap + introHeight + gap + 2.0f * gap +
                                       3.0f * buttonHeight + 2.0f * gap + padding);

    Ref<RectTransform> layer = Layer("PreferencesLayer");
    Ref<RectTransform> card = Card(*layer, "CmpPreferences", height);
    float top = padding;
    AddLabel(*Row(*card, "Title", top, titleHeight, padding), "Your privacy choices", "title", "ink",
             Engine::TextAnchor::MiddleLeft);
    top += titleHeight + gap;
    AddLabel(*Row(*card, "Intro", top, introHeight, padding),
             "Choose what we and our vendors may do. Nothing is enabled until you save or agree.", "caption",
             "inkMuted", Engine::TextAnchor::UpperLeft);
    top += introHeight + gap;

    Ref<RectTransform> listRect = Row(*card, "List", top, listHeight, padding);
    Ref<RectTransform> viewport = Stretch(*listRect, "Viewport");
    viewport->GetGameObject().AddComponent<Engine::RectMask>();
    // A clear pointer target, so a drag anywhere in the list scrolls it.
    AddImage(*viewport, "", Engine::Color::Clear());
    // The content carries the screen's name, so scripts reach every toggle as CmpPreferences/<name>.
    Ref<RectTransform> content = Rect(*viewport, "CmpPreferences", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f},
                                      {0.0f, 0.0f}, {0.0f, 0.0f});
    const float rowHeight = Size(48.0f);
    const float rowGap = Size(theme->Spacing("xs"));
    Toggles toggles;
    float y = Heading(*content, "PurposesHeading", "Purposes", 0.0f);
    for (const VendorList::Entry& purpose : list.purposes) {
        // Set anew for each row, because ToggleRow writes the grown height back into it. It hides
        // the card's height of the same name.
        float height = rowHeight;
        toggles.purposes.emplace_back(
            purpose.id, ToggleRow(*content, "Purpose" + std::to_string(purpose.id), purpose.name, y, height,
                                  preset.purposes.count(purpose.id) != 0));
        y += height + rowGap;
    }
    y = Heading(*content, "FeaturesHeading", "Special features", y + gap);
    for (const VendorList::Entry& feature : list.specialFeatures) {
        float height = rowHeight;
        toggles.specialFeatures.emplace_back(
            feature.id, ToggleRow(*content, "Feature" + std::to_string(feature.id), feature.name, y, height,
                                  preset.specialFeatures.count(feature.id) != 0));
        y += height + rowGap;
    }
    y = Heading(*content, "VendorsHeading", "Vendors", y + gap);
    // A parent of their own gives the vendor rows the path Vendor/ followed by the id. It starts
    // without height, as the sum of its rows is not known yet.
    Ref<RectTransform> vendorGroup = Row(*content, "Vendor", y, 0.0f, 0.0f);
    float vendorTop = 0.0f;
    for (const VendorList::Vendor& vendor : list.vendors) {
        float height = rowHeight;
        toggles.vendors.emplace_back(vendor.id, ToggleRow(*vendorGroup, vendor.id, vendor.name, vendorTop,
                                                          height, preset.vendors.count(vendor.id) != 0));
        vendorTop += height + rowGap;
    }
    // Growing the group now does not shift its rows: it extends downwards from its top edge, and
    // the rows hang from that edge.
    vendorGroup->SetSizeDelta({0.0f, vendorTop});
    y += vendorTop;
    content->SetSizeDelta({0.0f, y});
    Ref<Engine::ScrollRect> scroll = viewport->GetGameObject().AddComponent<Engine::ScrollRect>();
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    scroll->SetMovementType(Engine::ScrollRect::MovementType::Clamped);
    top += listHeight + 2.0f * gap;

    Ref<Engine::UiButton> save = Button(*card, "Save", "Save", "primary", top, padding);
    top += buttonHeight + gap;
    Ref<Engine::UiButton> agreeAll = Button(*card, "AgreeAll", "Agree to all", "accent", top, padding);
    top += buttonHeight + gap;
    Ref<Engine::UiButton> disagreeAll =
        Button(*card, "DisagreeAll", "Disagree to all", "accent", top, padding);
    if (handlers.save) {
        std::function<void(const ConsentChoices&)> onSave = handlers.save;
        // The choices are read at the click, not now, and before onSave runs, so the handler may
        // close the screens and still use what it was given.
        save->OnClick().AddListener(System::Action<>([onSave] { onSave(ConsentScreens::CurrentChoices()); }));
    }
    OnClick(agreeAll, handlers.agreeAll);
    OnClick(disagreeAll, handlers.disagreeAll);
    screens.toggles = std::move(toggles);
    screens.preferences = Ref<Engine::GameObject>(&layer->GetGameObject());
}

// Tests the recorded reference, not what is visible, so it does not turn false when the
// preferences hide the notice.
bool ConsentScreens::NoticeOpen() { return static_cast<bool>(Current().notice); }

bool ConsentScreens::PreferencesOpen() { return static_cast<bool>(Current().preferences); }

// Built from the toggles alone: an id that the preset named but the list did not has no toggle and
// is left out.
ConsentChoices ConsentScreens::CurrentChoices() {
    ConsentChoices choices;
    const Screens& screens = Current();
    if (!screens.preferences) return choices;
    for (const auto& [id, toggle] : screens.toggles.purposes) {
        if (toggle && toggle->IsOn()) choices.purposes.insert(id);
    }
    for (const auto& [id, toggle] : screens.toggles.specialFeatures) {
        if (toggle && toggle->IsOn()) choices.specialFeatures.insert(id);
    }
    for (const auto& [id, toggle] : screens.toggles.vendors) {
        if (toggle && toggle->IsOn()) choices.vendors.insert(id);
    }
    return choices;
}

void ConsentScreens::CloseAll(bool immediately) {
    Screens& screens = Current();
    if (screens.canvas) {
        screens.canvas->SetActive(false);
        if (immediately) {
            Engine::Object::DestroyImmediate(screens.canvas);
        } else {
            Engine::Object::Destroy(screens.canvas);
        }
    }
    // Cleared without waiting for the destruction: the open checks answer false straight away, and
    // a screen opened in the same frame gets a new canvas instead of the dying one.
    screens = Screens{};
}

}  // namespace Sdks::Consent::Internal
