/*
 * Builds the cells of the achievements screen in code and changes them afterwards. Each Template()
 * registers a Build function, which adds the component to the root object and has BuildCell create
 * the child objects and fill the component's references. The setters check those references first,
 * so on a component that Build did not set up they do nothing.
 */
#include "game/player/AchievementItem.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/look/UiKit.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(AchievementItem, "AchievementItem", "Game") { type.Base<Engine::Behaviour>(); }
RT_DEFINE_TYPE(AdvancedAchievementItem, "AdvancedAchievementItem", "Game") { type.Base<AchievementItem>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;

// The cell's rows, in canvas units from its top.
constexpr float kBadgeSize = 52.0f;
// Larger than the badge, so the ring shows (64 - 52) / 2 = 6 units beyond it on each side.
constexpr float kGlowSize = 64.0f;
constexpr float kBadgeTop = 2.0f;
// 2 + 64 = 66, right below the glow area.
constexpr float kProgressTop = kBadgeTop + kGlowSize;
constexpr float kLineHeight = 14.0f;
// 96 - 16 = 80: a line's box is kLineHeight + 2 = 16 units high, so the points end exactly at the
// cell's bottom.
constexpr float kPointsTop = AchievementItem::HEIGHT - 16.0f;

// Makes one line of text across the cell's full width. Rich text is off so that markup characters
// show as they are, and the line takes no raycasts, so a tap on it reaches the clear face behind.
Ref<Engine::Text> PlainLine(Engine::Transform& parent, std::string name, float top, std::string_view color) {
    Ref<RectTransform> rect =
        UiKit::TopLeft(parent, std::move(name), 0.0f, top, AchievementItem::WIDTH, kLineHeight + 2.0f);
    Ref<Engine::Text> text = UiKit::AddLabel(*rect, "", "caption", color);
    text->SetSupportRichText(false);
    text->SetRaycastTarget(false);
    UiKit::FitDown(*text, 7);
    return text;
}

}  // namespace

// Shared by both kinds of cell. It fills the base class's private references through `item`, so
// the component must already exist, and hands the progress line back because only the derived
// class has a place for it.
Ref<Engine::Text> AchievementItem::BuildCell(Engine::GameObject& root, AchievementItem& item, bool progress) {
    Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({WIDTH, HEIGHT});
    Engine::Transform& cell = root.GetTransform();

    // A clear face over the whole cell, so a tap anywhere on it selects it.
    Ref<Engine::Image> face = UiKit::AddImage(*rect, "", Engine::Color::Clear());
    item._button = root.AddComponent<Zorv::Tovak::View::Button>();
    item._button->SetTargetGraphic(face.Get());

    // (68 - 64) / 2 = 2 units on either side centre the area in the cell.
    Ref<RectTransform> badgeArea =
        UiKit::TopLeft(cell, "BadgeArea", (WIDTH - kGlowSize) / 2.0f, kBadgeTop, kGlowSize, kGlowSize);
    Ref<RectTransform> glow = UiKit::Stretch(badgeArea->GetTransform(), "Glow");
    UiKit::AddImage(*glow, "ui/ring", "accent")->SetRaycastTarget(false);
    // The reference is to the whole object, so SetGlow switches the ring by activating it. It
    // starts hidden, as no cell is selected yet.
    item._glow = Ref<Engine::GameObject>(&glow->GetGameObject());
    item._glow->SetActive(false);
    Ref<RectTransform> badge =
        UiKit::Centered(badgeArea->GetTransform(), "Badge", {0.0f, 0.0f}, {kBadgeSize, kBadgeSize});
    // Every cell starts out locked; the entry's own icon appears only when SetImage is called with
    // a sprite.
    item._image = UiKit::AddImage(*badge, LOCKED_BADGE, Engine::Color::White());
    item._image->SetPreserveAspect(true);
    item._image->SetRaycastTarget(false);

    item._pointText = PlainLine(cell, "Points", kPointsTop, "inkMuted");
    if (!progress) return nullptr;
    return PlainLine(cell, "Progress", kProgressTop, "ink");
}

Ref<AchievementItem> AchievementItem::Build(Engine::GameObject& root) {
    Ref<AchievementItem> item = root.AddComponent<AchievementItem>();
    // Without progress BuildCell returns null, so the result can be dropped.
    BuildCell(root, *item, false);
    return item;
}

const Engine::Template<AchievementItem>& AchievementItem::Template() {
    // The static's initializer runs on the first call only, so the template is registered once,
    // and not before something has called Template().
    static const Engine::Template<AchievementItem> value = [] {
        Engine::Template<AchievementItem> made("AchievementItem", &AchievementItem::Build);
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void AchievementItem::SetGlow(bool on) {
    if (_glow) _glow->SetActive(on);
}

bool AchievementItem::GlowShown() const { return _glow && _glow->IsActiveSelf(); }

void AchievementItem::SetImage(std::shared_ptr<Engine::Sprite> sprite) {
    if (_image && sprite) _image->SetSprite(std::move(sprite));
}

void AchievementItem::SetPointText(const std::string& text) {
    if (_pointText) _pointText->SetText(text);
}

void AchievementItem::AddButtonAction(const System::Action<>& action) {
    if (_button) _button->AddButtonClickListener(action);
}

Ref<AdvancedAchievementItem> AdvancedAchievementItem::Build(Engine::GameObject& root) {
    Ref<AdvancedAchievementItem> item = root.AddComponent<AdvancedAchievementItem>();
    // The base's parts are filled through the reference passed in, and the returned line is kept
    // here for SetProgressText.
    item->_progressText = BuildCell(root, *item, true);
    return item;
}

const Engine::Template<AdvancedAchievementItem>& AdvancedAchievementItem::Template() {
    // A static of its own, so this template is registered apart from the plain cell's and also
    // only on first use.
    static const Engine::Template<AdvancedAchievementItem> value = [] {
        Engine::Template<AdvancedAchievementItem> made("AdvancedAchievementItem",
                                                       &AdvancedAchievementItem::Build);
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void AdvancedAchievementItem::SetProgressText(const std::string& text) {
    if (_progressText) _progressText->SetText(text);
}
