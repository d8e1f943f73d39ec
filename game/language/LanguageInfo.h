// One language of the game's catalogue (an asset, "LanguageInfo/<Member>"): its code in server URLs, the
// flags offered for it in display order, its logo and its solo boards.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DataObject.h"
#include "engine/SpriteRef.h"
#include "engine/TextAssetRef.h"
#include "game/round/GameInfoData.h"
#include "runtime/TypeRegistration.h"

class LanguageInfo : public Engine::DataObject {
    RT_CLASS(LanguageInfo);

public:
    LanguageInfo() = default;

    const std::string& Code() const { return _code; }
    const std::vector<Engine::SpriteRef>& Flags() const { return _flags; }
    const Engine::SpriteRef& Logo() const { return _logo; }
    // The resource name of the JSON array of boards ("levels/en").
    const Engine::TextAssetRef& LevelData() const { return _levelData; }

    // The text of the level list, read anew on every call; none when the asset is missing.
    std::optional<std::string> LevelDataText() const;
    // A solo board drawn uniformly (engine Random) from the level list, parsed anew on every call. A
    // missing, unreadable, non-array or empty list logs one error and gives a new GameInfoData, whose
    // sample board is playable.
    std::shared_ptr<GameInfoData> GetRandomLevel() const;

    // For records made in code (tests): the asset's fields.
    void SetCode(std::string code) { _code = std::move(code); }
    void SetFlags(std::vector<Engine::SpriteRef> flags) { _flags = std::move(flags); }
    void SetLogo(Engine::SpriteRef logo) { _logo = std::move(logo); }
    void SetLevelData(Engine::TextAssetRef levelData) { _levelData = std::move(levelData); }

private:
    std::string _code;
    std::vector<Engine::SpriteRef> _flags;
    Engine::SpriteRef _logo;
    Engine::TextAssetRef _levelData;
};
