/*
 * Maps typed getters and setters to string keys in the engine's preference store and keeps no
 * state of its own. Settings have fixed keys, while per-language values go through the Local
 * helpers, whose LocalKey asks GetLanguage on each call; SetLanguage therefore decides whose data
 * later calls read and write. Languages with the same key code share one player. Getters hand out
 * defaults without storing them, except GetUserId, which stores the id it makes. SetXPNextLevel
 * can change the current-level value as well as its own.
 */
#include "game/player/PlayerPrefsManager.h"

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/SystemLanguage.h"
#include "game/player/UserDataFixer.h"
#include "runtime/Enum.h"
#include "runtime/Guid.h"

namespace {

using Engine::PlayerPrefs;
using Language = PlayerPrefsManager::Language;
// Member names only, never numbers: a stored "10" reads as English by the no-member rule.
using Zorv::Ostrel::GameData::LanguageNamed;

// A count of 3 gives "0|0|0"; zero or less gives an empty text.
std::string ZerosJoined(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += '|';
        text += '0';
    }
    return text;
}

}  // namespace

// Compares with 1 instead of testing for non-zero, so a missing key and a stray number such as 2
// both read as off.
bool PlayerPrefsManager::GetMusic() { return PlayerPrefs::GetInt(MUSIC_KEY, 0) == 1; }
void PlayerPrefsManager::SetMusic(bool on) { PlayerPrefs::SetInt(MUSIC_KEY, on ? 1 : 0); }
bool PlayerPrefsManager::GetSound() { return PlayerPrefs::GetInt(SOUND_KEY, 0) == 1; }
void PlayerPrefsManager::SetSound(bool on) { PlayerPrefs::SetInt(SOUND_KEY, on ? 1 : 0); }
bool PlayerPrefsManager::GetVibration() { return PlayerPrefs::GetInt(VIBRATION_KEY, 0) == 1; }
void PlayerPrefsManager::SetVibration(bool on) { PlayerPrefs::SetInt(VIBRATION_KEY, on ? 1 : 0); }

PlayerPrefsManager::Language PlayerPrefsManager::GetLanguage() {
    // Asks for the key and not for a non-empty text: a stored empty text counts as a choice and
    // gives English, whatever the device says.
    if (!PlayerPrefs::HasKey(LANGUAGE_KEY)) return DeviceLanguage().value_or(Language::English);
    return LanguageNamed(PlayerPrefs::GetString(LANGUAGE_KEY)).value_or(Language::English);
}

std::optional<PlayerPrefsManager::Language> PlayerPrefsManager::DeviceLanguage() {
    // Goes by name because the two enums number their members differently: Portuguese is 28 for
    // the engine and 43 for the game, so a cast would pick another language.
    return LanguageNamed(Engine::SystemLanguageName(Engine::Application::SystemLanguage()));
}

void PlayerPrefsManager::SetLanguage(Language language) {
    // The member name is what GetLanguage looks up, so renaming an enum member turns choices
    // stored under the old name into English. Data of the previous language stays under its own
    // keys.
    PlayerPrefs::SetString(LANGUAGE_KEY, System::Enum::ToString(language));
}

// True for any stored text, even one that GetLanguage reads as English because it names no member.
bool PlayerPrefsManager::HasLanguage() { return PlayerPrefs::HasKey(LANGUAGE_KEY); }
std::int32_t PlayerPrefsManager::GetLanguageFlagIndex() {
    return PlayerPrefs::GetInt(LANGUAGE_FLAG_INDEX_KEY, 0);
}
void PlayerPrefsManager::SetLanguageFlagIndex(std::int32_t index) {
    PlayerPrefs::SetInt(LANGUAGE_FLAG_INDEX_KEY, index);
}

std::int32_t PlayerPrefsManager::GetLastReviewLevel() {
    return PlayerPrefs::GetInt(LAST_REVIEW_LEVEL_KEY, 0);
}
void PlayerPrefsManager::SetLastReviewLevel(std::int32_t level) {
    PlayerPrefs::SetInt(LAST_REVIEW_LEVEL_KEY, level);
}
std::string PlayerPrefsManager::GetAvatarId() { return PlayerPrefs::GetString(AVATAR_ID_KEY, "0"); }
void PlayerPrefsManager::SetAvatarId(std::string_view avatarId) {
    PlayerPrefs::SetString(AVATAR_ID_KEY, avatarId);
}

std::string PlayerPrefsManager::UserIdKey(Language language) {
    return std::string(USER_ID_KEY_PREFIX) + UserDataFixer::GetLangCode(language);
}

std::string PlayerPrefsManager::GetUserId() {
    // Formed once, so the check, the read and the write below use the same key.
    const std::string key = UserIdKey(GetLanguage());
    if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetString(key);
    std::string id = System::Guid::NewGuid().ToString("D");
    // Without this write the next call would make a different id.
    PlayerPrefs::SetString(key, id);
    return id;
}

void PlayerPrefsManager::SetUserIdForLanguage(std::string_view id, Language language) {
    PlayerPrefs::SetString(UserIdKey(language), id);
}

// The flag is stored the other way round: 0 or a missing key means the first game is still ahead,
// and CompleteFirstGame stores 1.
bool PlayerPrefsManager::IsFirstGame() { return LocalGetInt("FirstGame", 0) == 0; }
void PlayerPrefsManager::CompleteFirstGame() { LocalSetInt("FirstGame", 1); }
std::string PlayerPrefsManager::GetNick() { return LocalGetString("Nick", ""); }
void PlayerPrefsManager::SetNick(std::string_view nick) { LocalSetString("Nick", nick); }
std::string PlayerPrefsManager::GetAchievements() {
    return LocalGetString("Achievements", DefaultAchievements());
}
void PlayerPrefsManager::SetAchievements(std::string_view counts) { LocalSetString("Achievements", counts); }
// Tells stored counts from the default, which GetAchievements alone can't do when the stored
// counts are zeros.
bool PlayerPrefsManager::HasAchievements() { return LocalHasKey("Achievements"); }
std::string PlayerPrefsManager::GetStats() { return LocalGetString("GameStats", DefaultStats()); }
void PlayerPrefsManager::SetStats(std::string_view counts) { LocalSetString("GameStats", counts); }
bool PlayerPrefsManager::HasStats() { return LocalHasKey("GameStats"); }

std::int32_t PlayerPrefsManager::GetTotalScore(GameType type) {
    // The member name is part of the key, so renaming a game type cuts it off from totals already
    // stored.
    return LocalGetInt("TotalScore_" + System::Enum::ToString(type), 0);
}
void PlayerPrefsManager::SetTotalScore(GameType type, std::int32_t score) {
    LocalSetInt("TotalScore_" + System::Enum::ToString(type), score);
}

std::string PlayerPrefsManager::GetRating() { return LocalGetString("Rating", "1000.00"); }
void PlayerPrefsManager::SetRating(std::string_view rating) { LocalSetString("Rating", rating); }
std::int32_t PlayerPrefsManager::GetXP() { return LocalGetInt("XP", 0); }
void PlayerPrefsManager::SetXP(std::int32_t xp) { LocalSetInt("XP", xp); }
std::int32_t PlayerPrefsManager::GetXPCurrentLevel() { return LocalGetInt("XPCurrentLevel", 0); }
void PlayerPrefsManager::SetXPCurrentLevel(std::int32_t xp) { LocalSetInt("XPCurrentLevel", xp); }
std::int32_t PlayerPrefsManager::GetXPNextLevel() { return LocalGetInt("XPNextLevel", 0); }

void PlayerPrefsManager::SetXPNextLevel(std::int32_t xp) {
    // Has to be read before the store below overwrites it. With next 200 and current 100, setting
    // 300 gives current 200 and next 300. Setting 300 again changes nothing, as 300 is not below
    // 300. Lowering next from 400 to 300 leaves current alone.
    const std::int32_t oldNext = GetXPNextLevel();
    if (oldNext < xp && GetXPCurrentLevel() < xp) SetXPCurrentLevel(oldNext);
    LocalSetInt("XPNextLevel", xp);
}

std::int32_t PlayerPrefsManager::GetLevel() { return LocalGetInt("Level", 1); }
void PlayerPrefsManager::SetLevel(std::int32_t level) { LocalSetInt("Level", level); }
// The default is a valid empty array, so a reader of the JSON doesn't take a new player's list for
// bad text.
std::string PlayerPrefsManager::GetFriends() { return LocalGetString("Friends", "[]"); }
void PlayerPrefsManager::SetFriends(std::string_view friendsJson) { LocalSetString("Friends", friendsJson); }

std::string PlayerPrefsManager::LocalKey(std::string_view name) {
    // English and "Level" give "2023_EN_Level". A caller that reads a value, changes it and writes
    // it back must not switch language in between, or the write lands with another player.
    return "2023_" + UserDataFixer::GetLangCode(GetLanguage()) + "_" + std::string(name);
}

std::int32_t PlayerPrefsManager::LocalGetInt(std::string_view name, std::int32_t defaultValue) {
    return PlayerPrefs::GetInt(LocalKey(name), defaultValue);
}
void PlayerPrefsManager::LocalSetInt(std::string_view name, std::int32_t value) {
    PlayerPrefs::SetInt(LocalKey(name), value);
}
std::string PlayerPrefsManager::LocalGetString(std::string_view name, std::string_view defaultValue) {
    return PlayerPrefs::GetString(LocalKey(name), defaultValue);
}
void PlayerPrefsManager::LocalSetString(std::string_view name, std::string_view value) {
    PlayerPrefs::SetString(LocalKey(name), value);
}
float PlayerPrefsManager::LocalGetFloat(std::string_view name, float defaultValue) {
    return PlayerPrefs::GetFloat(LocalKey(name), defaultValue);
}
void PlayerPrefsManager::LocalSetFloat(std::string_view name, float value) {
    PlayerPrefs::SetFloat(LocalKey(name), value);
}
bool PlayerPrefsManager::LocalHasKey(std::string_view name) { return PlayerPrefs::HasKey(LocalKey(name)); }

// 62 zeros and 61 bars, 123 characters in all.
std::string PlayerPrefsManager::DefaultAchievements() { return ZerosJoined(ACHIEVEMENT_COUNT); }
std::string PlayerPrefsManager::DefaultStats() { return ZerosJoined(STATS_COUNT); }
