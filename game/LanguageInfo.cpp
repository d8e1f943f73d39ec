/*
 * Describes four fields to the runtime's type system and loads the level data's JSON text by asset
 * name, or none when unset.
 */
#include "game/LanguageInfo.h"

#include "engine/Resources.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(LanguageInfo, "LanguageInfo", "Game") {
    type.Base<Engine::DataObject>();
    RT_FIELD(_code);
    RT_FIELD(_flags);
    RT_FIELD(_logo);
    RT_FIELD(_levelData);
}

std::optional<std::string> LanguageInfo::LevelDataText() const {
    if (!_levelData.IsSet()) return std::nullopt;
    return Engine::Resources::LoadText(_levelData.name, "json");
}
