// Settings of the admin screenshot tool (the asset "ScreenShotData"): timings, the scenes it visits and
// a text per language.
#pragma once

#include <string>
#include <vector>

#include "engine/DataObject.h"
#include "engine/Ref.h"
#include "runtime/Dictionary.h"
#include "runtime/TypeRegistration.h"
#include "sdk/data/Language.h"

namespace Zorv::Ostrel::Core {

class ScreenShotData : public Engine::DataObject {
    RT_CLASS(ScreenShotData);

public:
    using Language = GameData::Language;

    // The loaded asset, loaded again once the engine destroyed it; the defaults (with a console error)
    // when the asset is missing.
    static const ScreenShotData& Instance();
    // For tests: forgets the loaded asset.
    static void ResetForTests();

    // A new map from each of LanguageKeys to the text at the same position of LanguageValues; a repeated
    // language keeps the later text. Pairs only as far as both lists reach.
    System::Dictionary<Language, std::string> LanguageDict() const;

    float ReloadTime = 0.5f;
    float SecondsBeforeScreenShot = 3;
    std::string MenuSceneName = "Menu";
    std::string GameSceneName = "Game";
    std::vector<Language> LanguageKeys;
    std::vector<std::string> LanguageValues;

private:
    static inline Engine::Ref<ScreenShotData> _Instance;
};

}  // namespace Zorv::Ostrel::Core
