/*
 * Turns a language number into a key code by table lookup and uses that code twice: to name the
 * old preferences file and to build the key of a stored integer flag. TryGetOldNick tests the
 * flag, then the platform, then asks the bridge. It sets the flag itself only when no nickname
 * turned up; after a found one the flag stays unset until SetFixed is called from elsewhere.
 */
#include "game/player/UserDataFixer.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/java/AndroidJavaClass.h"
#include "engine/java/AndroidJavaObject.h"
#include "game/player/PlayerPrefsManager.h"
#include "runtime/Exception.h"

namespace {

// Indexed by the language's number; empty slots (numbers without a member, Korean) read as English.
constexpr std::array<std::string_view, 44> kCodes{
    "AF", "AR", "",   "",   "BU", "",   "",   "CS", "DA", "NL", "EN", "",   "",   "FI", "FR",
    "DE", "GR", "HE", "HU", "IS", "ID", "IT", "JA", "",   "LV", "LT", "NO", "PL", "PT", "RO",
    "RU", "HR", "SK", "SL", "ES", "SE", "",   "TR", "UK", "AL", "AZ", "KK", "MA", "BR",
};

// The old app kept one shared-preferences file per language, named this prefix and the key code.
constexpr std::string_view kOldPreferencesPrefix = "DARARARIRA";
constexpr std::int32_t kPrivateMode = 0;
constexpr const char* kPlayerClass = "com.orvel.engine.Player";

// Keyed by code, not number, so numbers 23 and 10 both land on the "EN" flag.
std::string FixedKey(UserDataFixer::Language language) {
    return std::string(PlayerPrefsManager::FIXED_USER_LANGUAGE_KEY_PREFIX) +
           UserDataFixer::GetLangCode(language);
}

// The text "nick" of the old app's preferences for the key code; throws what the bridge throws (a null
// activity or context too).
std::string ReadOldNick(const std::string& keyCode) {
    Engine::AndroidJavaClass player(kPlayerClass);
    Engine::AndroidJavaObject activity = player.GetStatic<Engine::AndroidJavaObject>("currentActivity");
    Engine::AndroidJavaObject context = activity.Call<Engine::AndroidJavaObject>("getApplicationContext");
    Engine::AndroidJavaObject preferences = context.Call<Engine::AndroidJavaObject>(
        "getSharedPreferences", std::string(kOldPreferencesPrefix) + keyCode, kPrivateMode);
    return preferences.Call<std::string>("getString", std::string("nick"), std::string());
}

}  // namespace

std::string UserDataFixer::GetLangCode(Language language) {
    const auto number = static_cast<std::int32_t>(language);
    // The range test must come before the index, which is unchecked: 44 stops at the range, while
    // 36 is in range but its slot is empty.
    if (number < 0 || static_cast<std::size_t>(number) >= kCodes.size() || kCodes[number].empty())
        return "EN";
    return std::string(kCodes[number]);
}

bool UserDataFixer::TryGetOldNick(Language language, std::string& nick) {
    // Cleared before the first return, so each false result leaves no stale text.
    nick.clear();
    if (IsFixed(language)) return false;
    if (Engine::Application::Platform() == Engine::Platform::Android) {
        std::string found;
        try {
            found = ReadOldNick(GetLangCode(language));
        } catch (const System::Exception& error) {
            Engine::Console::Warning("The old app's nickname could not be read: " + error.Message());
            return false;
        }
        // Empty covers both a stored empty nickname and a missing one, for which getString returns
        // the empty default passed to it.
        if (!found.empty()) {
            PlayerPrefsManager::CompleteFirstGame();
            nick = std::move(found);
            // Returns before SetFixed, so a repeated call reads the device again.
            return true;
        }
    }
    SetFixed(language);
    return false;
}

bool UserDataFixer::IsFixed(Language language) {
    return Engine::PlayerPrefs::GetInt(FixedKey(language), 0) == 1;
}

void UserDataFixer::SetFixed(Language language) { Engine::PlayerPrefs::SetInt(FixedKey(language), 1); }
