/*
 * Keeps the player's facts in PlayerPrefs and reports some of them to analytics. Init creates the
 * missing entries and copies the first version and the group into static fields; the getters for
 * those two read only the fields, so before Init they give an empty string and 0. Progress and the
 * social-login id are read from the store at each call. The last level and the listeners live in
 * memory only and must be set again in each run.
 */
#include "sdk/core/UserData.h"

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "runtime/Text.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/device/NativeData.h"

namespace Zorv::Ostrel::Core {
namespace {

using Engine::PlayerPrefs;
using Tools::Internal::ListenerControlExtensions;

}  // namespace

void UserData::Init() {
    ReportScreenResolution();

    // The store the install came from, not the build's own: a sideloaded or moved install differs.
    GameData::Analytics::SetUserProperty(
        "active_store", System::Text::ToLowerInvariant(System::ToText(Tools::NativeData::InstallSource())));

    // Written only when missing, so later versions of the app leave the first one in place.
    if (!PlayerPrefs::HasKey(FIRST_VERSION_KEY)) {
        PlayerPrefs::SetString(FIRST_VERSION_KEY, Engine::Application::Version());
    }
    _FirstVersion = PlayerPrefs::GetString(FIRST_VERSION_KEY);
    GameData::Analytics::SetUserProperty("first_version", _FirstVersion);

    if (!PlayerPrefs::HasKey(GROUP_KEY)) {
        // The remainder keeps the group within 0 to 99: a draw of 4237 gives 37, which
        // GroupIncludes(40) accepts and GroupIncludes(10) rejects. A debug run gets 0, which is
        // below every positive limit. Storing the result keeps the player in the same group in
        // later runs.
        const std::int32_t group = Internal::Initializer::IsDebug ? 0 : Engine::Random::Range(0, 10000) % 100;
        PlayerPrefs::SetInt(GROUP_KEY, group);
    }
    _GroupValue = PlayerPrefs::GetInt(GROUP_KEY);
    GameData::Analytics::SetUserProperty("user_group", std::int64_t{_GroupValue});
}

void UserData::ReportScreenResolution() {
    const std::int32_t width = Engine::Screen::Width();
    const std::int32_t height = Engine::Screen::Height();
    std::string resolution = System::ToText(width);
    resolution.append("x").append(System::ToText(height));
    // Reports only a changed size. With nothing stored the default is "0x0", so a screen without a
    // size is not reported at first start. A turn from 1080x1920 to 1920x1080 counts as a change.
    if (resolution == PlayerPrefs::GetString(SCREEN_RESOLUTION_KEY, "0x0")) return;
    PlayerPrefs::SetString(SCREEN_RESOLUTION_KEY, resolution);
    // A zero width (no screen yet) gives ratio 0 rather than an infinity or NaN in the dashboards.
    const float ratio = width == 0 ? 0.0f : static_cast<float>(height) / static_cast<float>(width);
    GameData::Analytics::LogEvent("screen_resolution",
                                  {GameData::EventParam("x", width), GameData::EventParam("y", height),
                                   GameData::EventParam("ratio", ratio)});
}

std::int32_t UserData::GetProgress() { return PlayerPrefs::GetInt(PROGRESS_KEY, 0); }

void UserData::SetProgress(std::int32_t progress) {
    // Too high a value is dropped, not clamped: with a last level of 50, a progress of 51 changes
    // nothing, even in admin mode.
    if (progress > _LastLevel) return;
    if (progress <= GetProgress() && !Admin::SuperUser::IsActive()) return;
    // Stored before the listeners run, so one that calls GetProgress sees the new value.
    PlayerPrefs::SetInt(PROGRESS_KEY, progress);
    if (progress == _LastLevel) {
        ListenerControlExtensions::SafeInvoke(_LastLevelReached);
    } else {
        ListenerControlExtensions::SafeInvoke(_OnUserMadeProgress, progress);
    }
}

void UserData::AddProgressListener(const System::Action<std::int32_t>& listener) {
    _OnUserMadeProgress.Add(listener);
}

void UserData::RemoveProgressListener(const System::Action<std::int32_t>& listener) {
    _OnUserMadeProgress.Remove(listener);
}

void UserData::AddLastLevelReachedListener(const System::Action<>& listener) {
    _LastLevelReached.Add(listener);
}

void UserData::RemoveLastLevelReachedListener(const System::Action<>& listener) {
    _LastLevelReached.Remove(listener);
}

void UserData::SetLastLevel(std::int32_t level) {
    if (level < 0) return;
    // The stored progress is left alone, even when it is already above the new last level.
    _LastLevel = level;
}

bool UserData::IsNewUser() {
    // Asks the store rather than _FirstVersion, so the answer does not depend on Init having run;
    // a missing key counts as a new user.
    return !PlayerPrefs::HasKey(FIRST_VERSION_KEY) ||
           PlayerPrefs::GetString(FIRST_VERSION_KEY) == Engine::Application::Version();
}

std::string UserData::GetFBID() { return PlayerPrefs::GetString(FACEBOOK_ID_KEY, ""); }

void UserData::SetFBID(std::string_view id) { PlayerPrefs::SetString(FACEBOOK_ID_KEY, id); }

void UserData::ResetForTests() {
    _GroupValue = 0;
    _FirstVersion.clear();
    // The largest value means no limit: no progress can exceed it until SetLastLevel is called.
    _LastLevel = std::numeric_limits<std::int32_t>::max();
    _OnUserMadeProgress = {};
    _LastLevelReached = {};
}

}  // namespace Zorv::Ostrel::Core
