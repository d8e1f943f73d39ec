// Readers for the game server's answer texts that the JSON codec cannot check on its own: the two
// plain-text answers, and the test that a JSON answer really is an object before anything is stored.
// Each throws on a bad text, so the sender's safe invocation drops the answer and no callback runs.
#pragma once

#include <cstdint>
#include <string_view>

class UserAchievementsData;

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

    // Throws System::FormatException unless `text` reads as one JSON object. A page of HTML, a bare value
    // or an array would otherwise read as a record of defaults and overwrite stored progress with zeros.
    static void RequireObject(std::string_view text);
};
