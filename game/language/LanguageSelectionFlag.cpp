/*
 * Builds the flag button's object tree once as a template and forwards calls to its parts.
 * Template() creates and registers the tree on first use; instances then get their sprite, click
 * action and glow state from the screen that places them. The setters do nothing while the part
 * they need is not wired.
 */
#include "game/language/LanguageSelectionFlag.h"

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "framework/Button.h"
#include "game/look/UiKit.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(LanguageSelectionFlag, "LanguageSelectionFlag", "Game") { type.Base<Engine::Behaviour>(); }

namespace {

using Engine::Ref;

// The glow reaches this far past the flag on every side (the sprite is drawn so: 28 pixels around 192 by
// 128).
constexpr float kGlowReach = 13.5f;

Engine::Template<LanguageSelectionFlag> MakeTemplate() {
    return Engine::Template<LanguageSelectionFlag>("LanguageSelectionFlag", [](Engine::GameObject& root) {
        Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
        rect->SetSizeDelta({92.0f, 62.0f});
        Ref<LanguageSelectionFlag> flag = root.AddComponent<LanguageSelectionFlag>();

        // The negative inset makes the glow larger than the flag. At 92 by 62 the sprite's border
        // scales to 92 * 28 / 192 = 13.4 and 62 * 28 / 128 = 13.6, hence 13.5.
        Ref<Engine::RectTransform> glowRect = UiKit::Stretch(root.GetTransform(), "Glow", -kGlowReach);
        Ref<Engine::Image> glow = UiKit::AddImage(*glowRect, "flags/glow", "highlight");
        // The glow overlaps the gaps between flags, so it must not take touches meant for a
        // neighbour.
        glow->SetRaycastTarget(false);
        glowRect->GetGameObject().SetActive(false);

        Ref<Engine::RectTransform> flagRect = UiKit::Stretch(root.GetTransform(), "Flag");
        // The flag itself is the touch target and shows the button's tint (greyed when it cannot be
        // picked).
        Ref<Engine::Image> image = UiKit::AddImage(*flagRect, "", Engine::Color::White());
        image->SetPreserveAspect(true);

        Ref<Zorv::Tovak::View::Button> button = root.AddComponent<Zorv::Tovak::View::Button>();
        button->SetTargetGraphic(image.Get());
        button->SetTransition(Engine::Transition::ColorTint);

        flag->SetButton(button);
        flag->SetFlagImageComponent(image);
        flag->SetGlowImage(glow);
        return flag;
    });
}

}  // namespace

const Engine::Template<LanguageSelectionFlag>& LanguageSelectionFlag::Template() {
    // A function-local static runs its initializer once, so the template is registered a single
    // time however often this is called.
    static const Engine::Template<LanguageSelectionFlag> value = [] {
        Engine::Template<LanguageSelectionFlag> made = MakeTemplate();
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void LanguageSelectionFlag::SetInteractable(bool interactable) {
    if (_button) _button->SetInteractable(interactable);
}

void LanguageSelectionFlag::SetButtonClickEvent(const System::Action<>& onClick) {
    // Listeners add up: a second call does not replace the first action.
    if (_button) _button->AddButtonClickListener(onClick);
}

void LanguageSelectionFlag::SetFlagImage(std::shared_ptr<Engine::Sprite> sprite) {
    if (_flagImage) _flagImage->SetSprite(std::move(sprite));
}

void LanguageSelectionFlag::EnableGlow(bool enabled) {
    if (_glowImage) _glowImage->GetGameObject().SetActive(enabled);
}
