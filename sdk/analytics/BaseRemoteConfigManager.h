// The remote-configuration backend: the four-source lookup, the built-in defaults with their conditions,
// the values stored from the last fetch, and the life of a fetch with its one-shot and periodic listeners.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/DateTime.h"
#include "runtime/Dictionary.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::GameData::Internal {

class BaseRemoteConfigManager {
    RT_CLASS(BaseRemoteConfigManager);

public:
    // One named condition of the defaults: an app id, a version comparison and a set of countries.
    class Condition {
    public:
        // What a condition is tested against; normally the running app and device.
        struct Environment {
            std::string appId;
            std::string appVersion;
            std::string country;
        };

        // Parses the expression; a piece without its quotes or parenthesis throws FormatException.
        Condition(std::string name, std::string_view expression);

        const std::string& Name() const { return _name; }
        const std::optional<std::string>& PlatformId() const { return _platformId; }
        const std::string& Version() const { return _version; }
        const std::string& VersionComparator() const { return _versionComparator; }
        const std::vector<std::string>& Countries() const { return _countries; }

        // Against the running app and device (or the environment set for tests). Never throws.
        bool IsConditionMet() const;
        bool IsConditionMet(const Environment& environment) const;
        bool IsVersionComparisonMet() const;
        bool IsVersionComparisonMet(std::string_view appVersion) const;

    private:
        std::string _name;
        std::optional<std::string> _platformId;
        std::string _version;
        std::string _versionComparator;
        std::vector<std::string> _countries;
    };

    using ValueMap = System::Dictionary<std::string, std::string>;

    static constexpr std::string_view FETCH_PERIOD_KEY = "OST_rc_fetch_interval";
    static constexpr std::string_view LAST_SUCCESSFUL_FETCH_VERSION = "OST.LastSuccessfulFetchVersion";
    static constexpr std::string_view LAST_FETCHED_KEY = "OST.RemoteConfig.LastFetched";
    static constexpr double TIMEOUT_DURATION_SEC = 60.0;
    static constexpr std::string_view DEFAULTS_ASSET = "OstrelRemoteDefaults";
    static constexpr std::string_view CONDITIONS_ASSET = "OstrelRemoteConfigConditions";
    // U+222B between a key and its value; records are joined by '\n'.
    static constexpr std::string_view KEY_VALUE_SEPARATOR = "\xE2\x88\xAB";
    static constexpr char CONFIG_SEPARATOR = '\n';

    BaseRemoteConfigManager() = default;
    // Stops this backend's waits and removes its pause listener, so a replaced backend leaves nothing
    // that still calls it.
    virtual ~BaseRemoteConfigManager();
    BaseRemoteConfigManager(const BaseRemoteConfigManager&) = delete;
    BaseRemoteConfigManager& operator=(const BaseRemoteConfigManager&) = delete;

    virtual void Init() = 0;
    virtual void Fetch() = 0;
    // The backend's live text of the key, whatever it is.
    virtual std::string GetValueInternal(std::string_view key) = 0;
    // The backend's current values in the stored format.
    virtual std::string SerializeLastFetchedValues() = 0;
    virtual void PeriodicFetch(bool paused) = 0;

    // Override, then the live value once a fetch succeeded, then the stored values, then the default.
    // Never throws.
    std::optional<std::string> GetValue(std::string_view key);
    // The same lookup without the administrator's overrides.
    std::optional<std::string> GetValueWithoutOverrides(std::string_view key);

    const std::optional<bool>& FetchStatus() const { return _FetchStatus; }

    // Conditions, defaults, then the stored values; each load guarded on its own, so one bad table
    // leaves only itself empty (with an error under "DATA").
    void EarlyInit();

    // Runs the success chain, then the completion chain with the outcome, then empties both.
    void InvokeCallbacks();
    // The periodic chain, when the status is true.
    void InvokePeriodicFetchCallbacks();

    // The default of the key with its conditions applied, or none when it has no default. Never throws.
    static std::optional<std::string> GetDefaultValue(std::string_view key);
    // A plain raw default as it is; a record's first met conditional value, else its default value.
    // Never throws.
    static std::string GetConditionalValue(std::string_view rawText);

    // Reads the stored format; a repeated key or a middle piece without a line break throws
    // FormatException.
    static ValueMap DeserializeValues(std::string_view text);
    // Writes the stored format, skipping (with a warning naming the key) every entry that the format
    // cannot carry: a key holding '\n' or U+222B, or a value holding U+222B.
    static std::string SerializeValues(const ValueMap& values);
    static void SaveLastFetchedValues(std::string_view text);

    // Each throws on a malformed table, leaving that table empty.
    static void LoadConditions();
    // The conditions from the asset's text: a JSON array of {"name", "expression"} objects.
    static void LoadConditionsText(std::string_view text);
    static void LoadDefaults();
    static void LoadLastFetchedValues();

    // One-shot listeners of the first fetch, and listeners of every refetch.
    static System::Chain<System::Action<bool>>& OnFetchCompleted() { return _OnFetchCompleted; }
    static System::Chain<System::Action<>>& OnFetchSucceeded() { return _OnFetchSucceeded; }
    static System::Chain<System::Action<>>& OnPeriodicFetchSucceeded() { return _OnPeriodicFetchSucceeded; }

    static const ValueMap& Defaults() { return _Defaults; }
    static const ValueMap& LastFetched() { return _LastFetched; }
    static const System::Dictionary<std::string, Condition>& Conditions() { return _Conditions; }

    // The device's country for the condition test, as the location service knows it now.
    static std::string DeviceCountry();

    // For tests: the app and device that conditions are tested against (none: the real ones).
    static void SetConditionEnvironmentForTests(std::optional<Condition::Environment> environment);
    // For tests: empties the tables and the chains.
    static void ResetStaticsForTests();

protected:
    enum class FetchOutcome : std::uint8_t { Success, Failure, Pending, Other };

    // A completed fetch: logs it, stores the version on success, sets the status and counts it. Once a
    // fetch of this run has succeeded a later failure keeps the status true, so lookups keep the live
    // values.
    void CompleteFetch(FetchOutcome outcome);
    // The first fetch's wait routine, the 60 s forced end and the pause listener.
    void StartFirstFetchWait();
    // The refetch decision on pause by whole hours since `lastFetchTime` (which may throw).
    void PeriodicFetchSince(bool paused, const std::function<System::DateTime()>& lastFetchTime);
    // Fetch, a wait for that fetch's completion, then the periodic chain 60 s later.
    void Refetch();

    // Waits one frame, then for the first completion (countAtStart none) or for a completion past
    // countAtStart; stores the backend's values and runs InvokeCallbacks.
    Engine::Routine WaitForFetch(std::optional<std::int64_t> countAtStart);

    std::optional<bool> _FetchStatus;
    std::int64_t _completedFetches = 0;
    // The count of the last successful completion (0: none yet).
    std::int64_t _lastSuccessAt = 0;

private:
    void InvokePeriodicAfter(std::int64_t countAtStart);
    // Keeps a started wait so the destructor can stop it; forgets the ones that ended.
    void KeepWait(Engine::RoutineHandle handle);
    std::optional<std::string> Lookup(std::string_view key, bool withOverrides);

    std::vector<Engine::RoutineHandle> _waits;
    bool _pauseListenerAdded = false;

    static inline ValueMap _Defaults;
    static inline ValueMap _LastFetched;
    static inline System::Dictionary<std::string, Condition> _Conditions;
    static inline System::Chain<System::Action<bool>> _OnFetchCompleted;
    static inline System::Chain<System::Action<>> _OnFetchSucceeded;
    static inline System::Chain<System::Action<>> _OnPeriodicFetchSucceeded;
    static inline std::optional<Condition::Environment> _testEnvironment;
};

}  // namespace Zorv::Ostrel::GameData::Internal
