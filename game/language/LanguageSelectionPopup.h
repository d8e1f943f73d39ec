// The language selection screen: one flag button per flag of every catalogue language, in catalogue
// order (inactive languages shown but not clickable), and a submit button. A click switches the texts
// at once and highlights the flag; only submit stores the game's language. Built from the template
// "LanguageSelectionPopup", the popup stack's language selection screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/language/LanguageInfo.h"
#include "game/language/LanguageSelectionFlag.h"
#include "game/popups/Popup.h"
#include "runtime/Dictionary.h"
#include "sdk/data/Language.h"

namespace Engine {
class RectTransform;
}

namespace Zorv::Tovak::View {
class Button;
}

class LanguageSelectionPopup : public Popup {
public:
    RT_CLASS(LanguageSelectionPopup);

    using Language = Zorv::Ostrel::GameData::Language;
    using FlagList = std::vector<Engine::Ref<LanguageSelectionFlag>>;

    LanguageSelectionPopup() = default;

    // The registered template: the flag grid on a card and the submit button below it.
    static const Engine::Template<LanguageSelectionPopup>& Template();

    // Builds the flags from the catalogue, binds submit and highlights the starting choice.
    void OnCreate() override;

    // Highlights the language's flag at `flagIndex` (an index outside its flags highlights flag 0) and
    // shows the language's logo. A language without a catalogue entry changes nothing.
    void SetTempLanguage(Language language, std::int32_t flagIndex);
    // Stores the highlighted language and flag, syncs the texts' language, reloads the profile bar, then
    // closes this screen over an open menu or opens the menu. Nothing while no flag is highlighted.
    void SubmitLanguageInfo();

    // The highlighted choice; none before the first highlight (an empty catalogue).
    std::optional<Language> TempSelectedLanguage() const { return _tempSelectedLanguage; }
    std::int32_t TempSelectedLanguageIndex() const { return _tempSelectedLanguageIndex; }
    const std::shared_ptr<LanguageInfo>& TempSelectedLanguageInfo() const {
        return _tempSelectedLanguageInfo;
    }
    Language CurrentLanguage() const { return _currentLanguage; }
    // The flag buttons per catalogue record, in catalogue order.
    const System::Dictionary<std::shared_ptr<LanguageInfo>, FlagList>& LanguageFlags() const {
        return _languageFlags;
    }

    // What the template wires.
    void SetLanguageFlagTemplate(Engine::Template<LanguageSelectionFlag> flagTemplate) {
        _languageFlagTemplate = std::move(flagTemplate);
    }
    const Engine::Ref<Zorv::Tovak::View::Button>& SubmitButton() const { return _submitButton; }
    void SetSubmitButton(Engine::Ref<Zorv::Tovak::View::Button> button) { _submitButton = std::move(button); }
    const Engine::Ref<Engine::RectTransform>& FlagArea() const { return _flagArea; }
    void SetFlagArea(Engine::Ref<Engine::RectTransform> area) { _flagArea = std::move(area); }

private:
    void CreateFlags();
    // The language the screen starts on, with the fallbacks for one without an entry.
    std::optional<Language> StartLanguage(std::int32_t& flagIndex) const;
    Engine::Ref<LanguageSelectionFlag> FlagAt(const std::shared_ptr<LanguageInfo>& info,
                                              std::int32_t index) const;

    Engine::Template<LanguageSelectionFlag> _languageFlagTemplate = LanguageSelectionFlag::Template();
    Engine::Ref<Zorv::Tovak::View::Button> _submitButton;
    Engine::Ref<Engine::RectTransform> _flagArea;
    System::Dictionary<std::shared_ptr<LanguageInfo>, FlagList> _languageFlags;
    std::optional<Language> _tempSelectedLanguage;
    Language _currentLanguage = Language::English;
    std::shared_ptr<LanguageInfo> _tempSelectedLanguageInfo;
    std::int32_t _tempSelectedLanguageIndex = 0;
};
