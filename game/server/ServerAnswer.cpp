#include "game/server/ServerAnswer.h"

#include <string>
#include <vector>

#include "game/server/UserAchievementsData.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "sdk/data/OstrelJson.h"

namespace {

std::vector<std::int32_t> ReadCounts(std::string_view part) {
    std::vector<std::int32_t> counts;
    for (const std::string& item : System::Text::Split(part, U'|')) {
        counts.push_back(System::Number::Parse<std::int32_t>(item));
    }
    return counts;
}

}  // namespace

std::int32_t ServerAnswer::ReadPlayerCount(std::string_view text) {
    return System::Number::Parse<std::int32_t>(System::Text::TrimWhiteSpaceView(text));
}

void ServerAnswer::ReadAchievementSync(std::string_view text, UserAchievementsData& data) {
    const std::vector<std::string> parts = System::Text::Split(text, U',');
    std::vector<std::int32_t> achievements =
        ReadCounts(parts.empty() ? std::string_view() : std::string_view(parts[0]));
    std::vector<std::int32_t> stats;
    if (parts.size() > 1) stats = ReadCounts(parts[1]);
    // Appended, as the record may already hold counts; only after every item has been read.
    data.achievements.insert(data.achievements.end(), achievements.begin(), achievements.end());
    data.stats.insert(data.stats.end(), stats.begin(), stats.end());
}

void ServerAnswer::RequireObject(std::string_view text) {
    const auto tree = Zorv::Ostrel::Tools::OstrelJson::Deserialize(text);
    if (tree.Kind() != Zorv::Ostrel::Tools::JsonObject::ValueKind::Object) {
        throw System::FormatException("The server's answer is not a JSON object.");
    }
}
