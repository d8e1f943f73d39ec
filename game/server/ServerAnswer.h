// Readers for the game server's answer texts that the JSON codec cannot check on its own: the two
// plain-text answers, and the member check of the answers whose values are stored. Each throws on a bad
// text, so the sender's safe invocation drops the answer and no callback runs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

class UserAchievementsData;

namespace System {
class TypeInfo;
}

class ServerAnswer {
public:
    ServerAnswer() = delete;

    // The player count of "stat.php": the text trimmed of white space, read as a 32-bit integer.
    // Throws System::FormatException, or System::OverflowException for a count out of range.
    static std::int32_t ReadPlayerCount(std::string_view text);

    // The "a|a|...,s|s|..." answer of "syncAchievements.php" into `data`: the first part's items are the
    // achievement counts, the second part's (if any) the statistics; further parts are ignored. Any item
    // that is not a 32-bit integer throws, and `data` is then left as it was.
    static void ReadAchievementSync(std::string_view text, UserAchievementsData& data);

    // Throws System::FormatException when a member of the JSON object `text` that names one of the
    // record's number, flag or text fields holds another JSON kind (a number as text, a flag as a number,
    // null, a count beyond 32 bits): the codec would quietly turn it into 0 or "" and the stored progress
    // with it. Reals are numbers only for double fields. Other texts, members and
    // fields the codec ignores are left to it.
    static void RequireMemberKinds(std::string_view text, const System::TypeInfo& record);

    // Throws System::FormatException unless the JSON object `text` has every one of `members`: an answer
    // that lacks a value the caller stores would otherwise store the record's default (level 0, no nick).
    static void RequireMembers(std::string_view text, std::initializer_list<std::string_view> members);
};
