/*
 * Registers the screenshot settings under their runtime names, keeps one loaded copy of the asset
 * and joins its two language lists into a map.
 */
#include "sdk/core/ScreenShotData.h"

#include <algorithm>

#include "engine/Resources.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Core {

RT_DEFINE_TYPE(ScreenShotData, "Zorv.Ostrel.Core.ScreenShotData", "Ostrel.Core") {
    type.Base<Engine::DataObject>();
    RT_FIELD(ReloadTime);
    RT_FIELD(SecondsBeforeScreenShot);
    RT_FIELD(MenuSceneName);
    RT_FIELD(GameSceneName);
    RT_FIELD(LanguageKeys);
    RT_FIELD(LanguageValues);
}

const ScreenShotData& ScreenShotData::Instance() {
    if (!_Instance) _Instance = Engine::Resources::LoadDataObjectOrDefaults<ScreenShotData>("ScreenShotData");
    return *_Instance;
}

void ScreenShotData::ResetForTests() {
    _Instance = nullptr;
    Engine::Resources::Unload("ScreenShotData");
}

System::Dictionary<GameData::Language, std::string> ScreenShotData::LanguageDict() const {
    System::Dictionary<Language, std::string> dict;
    // Stopping at the shorter list keeps both indexes in range: three keys and one text give one
    // entry.
    const std::size_t count = std::min(LanguageKeys.size(), LanguageValues.size());
    // Set replaces an earlier text, so a repeated key does not fail.
    for (std::size_t i = 0; i < count; ++i) dict.Set(LanguageKeys[i], LanguageValues[i]);
    return dict;
}

}  // namespace Zorv::Ostrel::Core
