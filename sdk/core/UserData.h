// The few facts about the player the whole SDK shares: level progress with its listeners, the A/B
// group, the first run's app version, the social-login id and a one-off screen-resolution report. All
// of it lives in the preference store under "OST." keys.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace Zorv::Ostrel::Core {

class UserData {
public:
    static constexpr std::string_view PROGRESS_KEY = "OST.Progress";
    static constexpr std::string_view GROUP_KEY = "OST.Group";
    static constexpr std::string_view FIRST_VERSION_KEY = "OST.Version.First";
    static constexpr std::string_view FACEBOOK_ID_KEY = "OST.FBID";
    static constexpr std::string_view SCREEN_RESOLUTION_KEY = "OST.ScreenResolution";

    UserData() = delete;

    // Start-up step: resolution report, active store, first version, group, in that order.
    static void Init();

    static std::int32_t GetProgress();
    // Stores a progress above the stored one (in admin mode also a lower or equal one) that does not pass
    // the last level, then tells the last-level listeners when it is the last level, else the progress
    // listeners.
    static void SetProgress(std::int32_t progress);
    static void AddProgressListener(const System::Action<std::int32_t>& listener);
    static void RemoveProgressListener(const System::Action<std::int32_t>& listener);
    static void AddLastLevelReachedListener(const System::Action<>& listener);
    static void RemoveLastLevelReachedListener(const System::Action<>& listener);

    // A negative level is ignored.
    static void SetLastLevel(std::int32_t level);
    static std::int32_t LastLevel() { return _LastLevel; }

    // True when the group is below the limit: a limit of 10 holds for 10 % of users.
    static bool GroupIncludes(std::int32_t limit) { return _GroupValue < limit; }
    static std::int32_t GetGroup() { return _GroupValue; }
    static std::int32_t GroupValue() { return _GroupValue; }
    static const std::string& GetFirstVersion() { return _FirstVersion; }
    // True until the app runs a version other than the first run's.
    static bool IsNewUser();

    static std::string GetFBID();
    static void SetFBID(std::string_view id);

    // For tests: the state of a fresh run (the store is left alone).
    static void ResetForTests();
    static void SetGroupForTests(std::int32_t group) { _GroupValue = group; }

private:
    static void ReportScreenResolution();

    static inline std::int32_t _GroupValue = 0;
    static inline std::string _FirstVersion;
    static inline std::int32_t _LastLevel = std::numeric_limits<std::int32_t>::max();
    static inline System::Chain<System::Action<std::int32_t>> _OnUserMadeProgress;
    static inline System::Chain<System::Action<>> _LastLevelReached;
};

}  // namespace Zorv::Ostrel::Core
