// The game's stored player data on the engine's preference store: the settings switches, the chosen
// language, and each language's own player (nickname, experience, rating, totals, counts, friends, id).
// Per-language keys read the current language anew on every call, so nothing is cached.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/round/GameType.h"
#include "sdk/data/Language.h"

class PlayerPrefsManager {
public:
    using Language = Zorv::Ostrel::GameData::Language;

    PlayerPrefsManager() = delete;

    static constexpr std::string_view MUSIC_KEY = "2023_Music";
    static constexpr std::string_view SOUND_KEY = "2023_Sound";
    static constexpr std::string_view VIBRATION_KEY = "2023_Vibration";
    static constexpr std::string_view LANGUAGE_KEY = "2023_SelectedLanguage";
    static constexpr std::string_view LANGUAGE_FLAG_INDEX_KEY = "2023_SelectedLanguageFlagIndex";
    static constexpr std::string_view LAST_REVIEW_LEVEL_KEY = "2023_LastReviewLevel";
    static constexpr std::string_view AVATAR_ID_KEY = "2023_UserAvatarId";
    // Followed by the key code.
    static constexpr std::string_view USER_ID_KEY_PREFIX = "2023_nudid_";
    static constexpr std::string_view FIXED_USER_LANGUAGE_KEY_PREFIX = "FixedUserLanguage_";

    static constexpr int ACHIEVEMENT_COUNT = 62;
    static constexpr int STATS_COUNT = 12;

    static bool GetMusic();
    static void SetMusic(bool on);
    static bool GetSound();
    static void SetSound(bool on);
    static bool GetVibration();
    static void SetVibration(bool on);

    // The stored choice when it is exactly a member name (no numbers, letter case counts), English for
    // any other stored text; with nothing stored, the device language by its engine name, English when
    // that names no member.
    static Language GetLanguage();
    // The device language read by its engine name ("Portuguese" is Portuguese, 43); none when the name
    // is no member ("ChineseSimplified", "Unknown").
    static std::optional<Language> DeviceLanguage();
    static void SetLanguage(Language language);
    static bool HasLanguage();
    static std::int32_t GetLanguageFlagIndex();
    static void SetLanguageFlagIndex(std::int32_t index);

    static std::int32_t GetLastReviewLevel();
    static void SetLastReviewLevel(std::int32_t level);
    static std::string GetAvatarId();
    static void SetAvatarId(std::string_view avatarId);

    // The current language's player id; the first call for a key code makes and stores a new GUID in
    // lower-case 8-4-4-4-12 form.
    static std::string GetUserId();
    static void SetUserIdForLanguage(std::string_view id, Language language);
    // "2023_nudid_" and the language's key code.
    static std::string UserIdKey(Language language);

    static bool IsFirstGame();
    static void CompleteFirstGame();
    static std::string GetNick();
    static void SetNick(std::string_view nick);
    static std::string GetAchievements();
    static void SetAchievements(std::string_view counts);
    static bool HasAchievements();
    static std::string GetStats();
    static void SetStats(std::string_view counts);
    static bool HasStats();

    // By the game type's member name: "TotalScore_Rationalist".
    static std::int32_t GetTotalScore(GameType type);
    static void SetTotalScore(GameType type, std::int32_t score);

    static std::string GetRating();
    static void SetRating(std::string_view rating);
    static std::int32_t GetXP();
    static void SetXP(std::int32_t xp);
    static std::int32_t GetXPCurrentLevel();
    static void SetXPCurrentLevel(std::int32_t xp);
    static std::int32_t GetXPNextLevel();
    // When both the stored next-level and current-level experience are below `xp`, the old next level
    // becomes the current level's start; then `xp` is stored as the next level.
    static void SetXPNextLevel(std::int32_t xp);
    static std::int32_t GetLevel();
    static void SetLevel(std::int32_t level);
    static std::string GetFriends();
    static void SetFriends(std::string_view friendsJson);

    // "2023_<key code of GetLanguage()>_<name>", formed at each call.
    static std::string LocalKey(std::string_view name);
    static std::int32_t LocalGetInt(std::string_view name, std::int32_t defaultValue = 0);
    static void LocalSetInt(std::string_view name, std::int32_t value);
    static std::string LocalGetString(std::string_view name, std::string_view defaultValue = {});
    static void LocalSetString(std::string_view name, std::string_view value);
    static float LocalGetFloat(std::string_view name, float defaultValue = 0.0f);
    static void LocalSetFloat(std::string_view name, float value);
    static bool LocalHasKey(std::string_view name);

    // 62 and 12 zeros joined by "|".
    static std::string DefaultAchievements();
    static std::string DefaultStats();
};
