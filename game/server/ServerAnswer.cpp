/*
 * Checks and reads answer texts before their values are used, and throws on the first thing that
 * does not fit. The plain-text readers split or trim the text and leave the judgement of each
 * number to Number::Parse. The two JSON checks parse the text only to inspect it and fill no
 * record: one compares the kinds of the members that are present, the other asks only whether
 * members are present, so an answer that needs both guarantees must pass both.
 */
#include "game/server/ServerAnswer.h"

#include <climits>
#include <string>
#include <vector>

#include "game/server/UserAchievementsData.h"
#include "runtime/BindingFlags.h"
#include "runtime/Exception.h"
#include "runtime/FieldInfo.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"
#include "sdk/data/JsonIgnore.h"
#include "sdk/data/OstrelJson.h"

namespace {

// An empty part still splits into one empty item, which does not parse, so "" throws here and does
// not give an empty list.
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
    // "7,8,not|read" gives three parts; only the first two are looked at, so the unreadable third
    // does no harm.
    const std::vector<std::string> parts = System::Text::Split(text, U',');
    std::vector<std::int32_t> achievements =
        ReadCounts(parts.empty() ? std::string_view() : std::string_view(parts[0]));
    std::vector<std::int32_t> stats;
    if (parts.size() > 1) stats = ReadCounts(parts[1]);
    // Appended, as the record may already hold counts; only after every item has been read.
    data.achievements.insert(data.achievements.end(), achievements.begin(), achievements.end());
    data.stats.insert(data.stats.end(), stats.begin(), stats.end());
}

void ServerAnswer::RequireMemberKinds(std::string_view text, const System::TypeInfo& record) {
    using Kind = Zorv::Ostrel::Tools::JsonObject::ValueKind;
    const auto tree = Zorv::Ostrel::Tools::OstrelJson::Deserialize(text);
    if (tree.Kind() != Kind::Object) return;
    const auto members = tree.DictValue();
    // Uses the codec's own binding flags, so the fields checked are those the codec would look up.
    for (const System::FieldInfo* field : record.GetFields(
             static_cast<System::BindingFlags>(Zorv::Ostrel::Tools::OstrelJson::BINDING_FLAGS))) {
        if (field->GetAttribute<Zorv::Ostrel::Tools::JsonIgnore>() != nullptr) continue;
        const Zorv::Ostrel::Tools::JsonObject* member = members->Find(field->Name());
        // An absent member is accepted here; RequireMembers is the check for that.
        if (member == nullptr) continue;
        const System::TypeInfo& type = field->FieldType();
        const Kind kind = member->Kind();
        bool matches = true;
        // Types are told apart by the address of their TypeInfo. A field of a type not listed
        // keeps `matches` true and so accepts any kind. For an integer field the range counts as
        // well: 4294967546 would be cut down to a believable 250.
        if (&type == &System::TypeOf<std::int32_t>()) {
            // The codec would keep the low 32 bits of a larger count.
            matches =
                kind == Kind::Integer && member->LongValue() >= INT32_MIN && member->LongValue() <= INT32_MAX;
        } else if (&type == &System::TypeOf<double>()) {
            // A whole number such as 1012 is written in JSON without a fraction, so a double field
            // has to accept both kinds.
            matches = kind == Kind::Integer || kind == Kind::Real;
        } else if (&type == &System::TypeOf<bool>()) {
            matches = kind == Kind::Boolean;
        } else if (&type == &System::TypeOf<std::string>()) {
            matches = kind == Kind::Text;
        }
        if (!matches) {
            throw System::FormatException("The server's answer member \"" + field->Name() +
                                          "\" is of the wrong type.");
        }
    }
}

void ServerAnswer::RequireMembers(std::string_view text, std::initializer_list<std::string_view> members) {
    const auto tree = Zorv::Ostrel::Tools::OstrelJson::Deserialize(text);
    const auto map = tree.DictValue();
    for (std::string_view member : members) {
        // Only the name is looked up: a member holding null counts as present.
        if (!map->ContainsKey(std::string(member))) {
            throw System::FormatException("The server's answer has no member \"" + std::string(member) +
                                          "\".");
        }
    }
}
