/*
 * Describes a language record to the type system and draws its solo boards. The level text is
 * loaded, parsed and converted on each draw, and the first problem met is kept as a reason that
 * decides between a real board and the sample one.
 */
#include "game/language/LanguageInfo.h"

#include <vector>

#include "engine/Console.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/OstrelJson.h"

RT_DEFINE_TYPE(LanguageInfo, "LanguageInfo", "Game") {
    type.Base<Engine::DataObject>();
    RT_FIELD(_code);
    RT_FIELD(_flags);
    RT_FIELD(_logo);
    RT_FIELD(_levelData);
}

// A reference that is not set and an asset that cannot be found both come back as no text, so
// GetRandomLevel reports both as missing.
std::optional<std::string> LanguageInfo::LevelDataText() const {
    if (!_levelData.IsSet()) return std::nullopt;
    return Engine::Resources::LoadText(_levelData.name, "json");
}

std::shared_ptr<GameInfoData> LanguageInfo::GetRandomLevel() const {
    const std::optional<std::string> text = LevelDataText();
    std::string whyNot;
    std::vector<std::shared_ptr<GameInfoData>> levels;
    if (!text.has_value()) {
        whyNot = "the level list \"" + _levelData.name + "\" is missing";
    } else {
        try {
            const Zorv::Ostrel::Tools::JsonObject tree = Zorv::Ostrel::Tools::OstrelJson::Deserialize(*text);
            if (tree.Kind() != Zorv::Ostrel::Tools::JsonObject::ValueKind::Array) {
                whyNot = "the level list \"" + _levelData.name + "\" is not an array";
            } else {
                for (std::shared_ptr<GameInfoData>& level :
                     Zorv::Ostrel::Tools::OstrelJson::ConvertTo<std::vector<std::shared_ptr<GameInfoData>>>(
                         tree, Zorv::Ostrel::Tools::OstrelJson::BINDING_FLAGS)) {
                    // A null element has no board to play.
                    if (level) levels.push_back(std::move(level));
                }
                // Counted after null elements are dropped, so a list of nothing but nulls is empty
                // too.
                if (levels.empty()) whyNot = "the level list \"" + _levelData.name + "\" is empty";
            }
        } catch (const System::Exception& e) {
            // Parsing and conversion share this handler, so a runtime exception from either ends
            // in the sample board instead of reaching the caller.
            whyNot = "the level list \"" + _levelData.name + "\" does not read: " + e.Message();
        }
    }
    if (!whyNot.empty()) {
        Engine::Console::Error("LanguageInfo \"" + _code + "\": " + whyNot + "; playing the sample board");
        return std::make_shared<GameInfoData>();
    }
    // No reason was recorded, so the list holds at least one board; with three boards the range
    // passed is 0 to 3.
    return levels[static_cast<std::size_t>(
        Engine::Random::Range(0, static_cast<std::int32_t>(levels.size())))];
}
