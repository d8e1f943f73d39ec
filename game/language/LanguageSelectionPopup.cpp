/*
 * Builds the language selection popup and runs it from the first highlight to the stored choice.
 * OnCreate fills the grid with one button per flag, then highlights a start language taken from
 * the player data or the device. A click switches the texts and moves the highlight but stores
 * nothing; the submit button writes the highlighted language and flag to the player data and leads
 * on to the menu. The temporary language, record and flag index describe one choice and are
 * changed together in SetTempLanguage, which relies on the buttons having been created before.
 */
#include "game/language/LanguageSelectionPopup.h"

#include <string>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "framework/Button.h"
#include "game/language/LanguageInfoBank.h"
#include "game/look/UiKit.h"
#include "game/menu/MenuView.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/profile/ProfileGlass.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/Localization.h"

RT_DEFINE_TYPE(LanguageSelectionPopup, "LanguageSelectionPopup", "Game") { type.Base<Popup>(); }

namespace {

using Engine::Ref;
using Language = LanguageSelectionPopup::Language;

constexpr int kColumns = 3;
constexpr Engine::Vector2 kFlagSize{92.0f, 62.0f};
constexpr Engine::Vector2 kFlagSpacing{16.0f, 16.0f};
// Room for five rows: the shipped catalogue's fifteen flags.
constexpr int kRows = 5;
// The flag area is 308 wide, which leaves (335 - 308) / 2 = 13.5 on each side, as far as the glow
// of an outer flag reaches.
constexpr float kCardWidth = 335.0f;
constexpr float kCardPadding = 24.0f;
constexpr float kSubmitArea = 92.0f;

Engine::Template<LanguageSelectionPopup> MakeTemplate() {
    return Engine::Template<LanguageSelectionPopup>("LanguageSelectionPopup", [](Engine::GameObject& root) {
        UiKit::StretchRoot(root);
        Ref<LanguageSelectionPopup> popup = root.AddComponent<LanguageSelectionPopup>();

        // Gaps lie only between cells, so there is one fewer than cells: 3 * 92 + 2 * 16 = 308
        // wide and 5 * 62 + 4 * 16 = 374 high. The card is then 24 + 374 + 92 = 490 high.
        const Engine::Vector2 areaSize{kColumns * kFlagSize.x + (kColumns - 1) * kFlagSpacing.x,
                                       kRows * kFlagSize.y + (kRows - 1) * kFlagSpacing.y};
        const float cardHeight = kCardPadding + areaSize.y + kSubmitArea;
        // Below the logo at the top of the canvas.
        Ref<Engine::RectTransform> card =
            UiKit::Card(root.GetTransform(), "Card", {0.0f, -44.0f}, {kCardWidth, cardHeight});
        // Positions count from the card's centre, so the area's centre is at 245 - 24 - 187 = 34,
        // which puts its top edge one padding below the card's.
        Ref<Engine::RectTransform> area = UiKit::Centered(
            *card, "FlagArea", {0.0f, cardHeight / 2.0f - kCardPadding - areaSize.y / 2.0f}, areaSize);
        Ref<Engine::GridLayoutGroup> grid = area->GetGameObject().AddComponent<Engine::GridLayoutGroup>();
        grid->SetCellSize(kFlagSize);
        grid->SetSpacing(kFlagSpacing);
        grid->SetConstraint(Engine::GridLayoutGroup::Constraint::FixedColumnCount);
        grid->SetConstraintCount(kColumns);
        grid->SetChildAlignment(Engine::ChildAlignment::UpperCenter);

        // Centred in the strip under the flags: -245 + 46 = -199.
        Ref<Zorv::Tovak::View::Button> submit = UiKit::PillButton(
            *card, "Submit", "OK", "primary", {0.0f, -cardHeight / 2.0f + kSubmitArea / 2.0f}, 200.0f);
        popup->SetFlagArea(area);
        popup->SetSubmitButton(submit);
        return popup;
    });
}

// A language the screen may start on: in the catalogue and active.
bool Usable(const LanguageInfoBank& bank, Language language) {
    return bank.LanguageAvailable(language) && bank.LanguageActive(language);
}

}  // namespace

const Engine::Template<LanguageSelectionPopup>& LanguageSelectionPopup::Template() {
    static const Engine::Template<LanguageSelectionPopup> value = [] {
        Engine::Template<LanguageSelectionPopup> made = MakeTemplate();
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void LanguageSelectionPopup::OnCreate() {
    Popup::OnCreate();
    // The buttons must exist before SetTempLanguage runs below, or there would be no glow to
    // switch on.
    CreateFlags();
    if (_submitButton) {
        _submitButton->AddButtonClickListener(
            System::Action<>(this, &LanguageSelectionPopup::SubmitLanguageInfo));
    }
    std::int32_t flagIndex = 0;
    const std::optional<Language> start = StartLanguage(flagIndex);
    // With an empty catalogue there is no start language: the stored one is kept as current,
    // nothing is highlighted, and submitting does nothing.
    _currentLanguage = start.value_or(PlayerPrefsManager::GetLanguage());
    if (start) SetTempLanguage(*start, flagIndex);
}

void LanguageSelectionPopup::CreateFlags() {
    const Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    if (!bank || _languageFlagTemplate.IsEmpty()) return;
    Engine::Transform* parent = _flagArea ? &_flagArea->GetTransform() : &GetTransform();
    for (const Language language : bank->GetLanguages()) {
        const std::shared_ptr<LanguageInfo> info = bank->GetLanguageInfo(language);
        const bool active = bank->LanguageActive(language);
        FlagList flags;
        for (std::size_t i = 0; i < info->Flags().size(); ++i) {
            Ref<LanguageSelectionFlag> flag = Engine::Instantiate(_languageFlagTemplate, parent);
            if (!flag) continue;
            const auto index = static_cast<std::int32_t>(i);
            flag->SetInteractable(active);
            // The language and index are captured by value because both change or go out of scope
            // as the loops go on, while the click comes later.
            flag->SetButtonClickEvent(System::Action<>([this, language, index] {
                Localization::SetLanguage(language);
                SetTempLanguage(language, index);
            }));
            flag->SetFlagImage(Engine::Resources::LoadSprite(info->Flags()[i].name));
            flag->EnableGlow(false);
            flags.push_back(flag);
        }
        // Stored under the bank's record, the same key with which FlagAt finds the buttons again.
        _languageFlags.Set(info, std::move(flags));
    }
}

// Prefers the stored language, then the device's, then English. A stored language that is no
// longer usable is replaced by English in the player data too. flagIndex is an output; it is 0
// unless a language was stored.
std::optional<Language> LanguageSelectionPopup::StartLanguage(std::int32_t& flagIndex) const {
    const Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    if (!bank) return std::nullopt;
    Language language = Language::English;
    flagIndex = 0;
    if (PlayerPrefsManager::HasLanguage()) {
        language = PlayerPrefsManager::GetLanguage();
        flagIndex = PlayerPrefsManager::GetLanguageFlagIndex();
        if (!Usable(*bank, language)) {
            language = Language::English;
            PlayerPrefsManager::SetLanguage(Language::English);
        }
    } else {
        // By the device language's name, as the player data reads it, so both agree on Portuguese.
        const std::optional<Language> device = PlayerPrefsManager::DeviceLanguage();
        if (device && Usable(*bank, *device)) language = *device;
    }
    // English itself may have no entry: then the first one, and with none nothing is highlighted.
    return bank->AvailableOrFallback(language);
}

// Returns null for a record without buttons or an index out of range, so callers test the result
// instead of the index.
Ref<LanguageSelectionFlag> LanguageSelectionPopup::FlagAt(const std::shared_ptr<LanguageInfo>& info,
                                                          std::int32_t index) const {
    const FlagList* flags = _languageFlags.Find(info);
    if (flags == nullptr || index < 0 || static_cast<std::size_t>(index) >= flags->size()) return nullptr;
    return (*flags)[static_cast<std::size_t>(index)];
}

void LanguageSelectionPopup::SetTempLanguage(Language language, std::int32_t flagIndex) {
    const Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    if (!bank || !bank->LanguageAvailable(language)) return;
    // The old glow goes off before the new one comes on. In the reverse order, clicking the
    // highlighted flag again would leave it dark.
    if (_tempSelectedLanguageInfo) {
        if (Ref<LanguageSelectionFlag> previous =
                FlagAt(_tempSelectedLanguageInfo, _tempSelectedLanguageIndex))
            previous->EnableGlow(false);
    }
    const std::shared_ptr<LanguageInfo> info = bank->GetLanguageInfo(language);
    // A stored index from another catalogue (or a corrupt one) has no button: the first flag stands in.
    if (flagIndex < 0 || static_cast<std::size_t>(flagIndex) >= info->Flags().size()) flagIndex = 0;
    _tempSelectedLanguage = language;
    _tempSelectedLanguageInfo = info;
    _tempSelectedLanguageIndex = flagIndex;
    if (Ref<LanguageSelectionFlag> flag = FlagAt(info, flagIndex)) flag->EnableGlow(true);

    const Ref<PopupController> controller = PopupController::Instance();
    if (controller && info->Logo().IsSet())
        controller->ShowLogo(Engine::Resources::LoadSprite(info->Logo().name));
}

void LanguageSelectionPopup::SubmitLanguageInfo() {
    // Empty until a language has been highlighted, so there is nothing to store yet.
    if (!_tempSelectedLanguage) return;
    const Language language = *_tempSelectedLanguage;
    // Language and flag index are stored as a pair, since the index has meaning only within that
    // language's flags, and before any way out of this method, so the choice is kept even without
    // a controller.
    PlayerPrefsManager::SetLanguage(language);
    PlayerPrefsManager::SetLanguageFlagIndex(_tempSelectedLanguageIndex);
    // The texts may still show another language when nothing was clicked.
    if (Localization::GetLanguage() != language) Localization::SetLanguage(language);
    ProfileGlass::Load();
    const Ref<PopupController> controller = PopupController::Instance();
    if (!controller) return;
    // When the menu is already open, closing the last popup is enough; otherwise the menu has to
    // be opened from its template.
    if (controller->IsOpen<MenuView>()) {
        controller->CloseLast();
    } else if (controller->MenuTemplate().IsEmpty()) {
        Engine::Console::Error(
            "LanguageSelectionPopup: no menu template to open after the language was stored");
    } else {
        controller->OpenMenu();
    }
}
