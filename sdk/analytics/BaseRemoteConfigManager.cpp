/*
 * Resolves remote configuration values by key and runs what has to happen around a fetch.
 * `EarlyInit` fills three tables: named conditions, bundled defaults and the values stored by an
 * earlier fetch. `Lookup` then asks the panel's overrides, next the live values once a fetch has
 * succeeded, otherwise the stored values, and at last the defaults, whose conditional forms are
 * chosen by the conditions. Every fetch must end in `CompleteFetch`, which raises a counter and
 * sets the status; the waiting routines watch these, save the values and raise the listeners.
 * Those routines and the pause listener point at the manager, so its destructor ends them.
 */
#include "sdk/analytics/BaseRemoteConfigManager.h"

#include <cstdlib>
#include <exception>
#include <utility>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/routine/WaitFrame.h"
#include "engine/routine/WaitUntil.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"
#include "sdk/data/OstrelJsonSafeParser.h"
#include "sdk/device/GeoLocation.h"

namespace Zorv::Ostrel::GameData::Internal {

using Core::Log;
using Core::Internal::Tag;
using Tools::JsonObject;

namespace {

// The text between the first and the second "'" of the piece.
std::string_view Quoted(std::string_view piece, const std::string& conditionName) {
    // From "app.id == 'abc'" this gives abc; what stands before the first quote is not examined. A
    // missing opening quote leaves `close` at npos too, so one test catches both cases. The result
    // is a view into `piece`, so callers copy it.
    const std::size_t open = piece.find('\'');
    const std::size_t close = open == std::string_view::npos ? open : piece.find('\'', open + 1);
    if (close == std::string_view::npos) {
        throw System::FormatException("Remote configuration condition " + conditionName +
                                      " has a piece without its quotes: " + std::string(piece));
    }
    return piece.substr(open + 1, close - open - 1);
}

// Gives false for a part that is no whole 32-bit number, such as "3b" or an empty one; the version
// comparison then counts as not met.
bool ReadPart(std::string_view text, std::int32_t& value) {
    return System::Number::TryParse<std::int32_t>(text, value, System::NumberStyles::Integer);
}

// There is always at least one part: an empty text gives one empty part, and "1..2" gives "1", ""
// and "2". The parts are views, so `text` must outlive them.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// Rethrowing is how the type behind an `exception_ptr` is found; the last handler covers thrown
// values that are no exception objects, so a message always comes back.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const System::Exception& exception) {
        return exception.Message();
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown error";
    }
}

// The member `name` of an object value, or none.
const JsonObject* Member(const JsonObject& value, std::string_view name) {
    // Answering null for anything that is not an object lets callers probe parsed data of unknown
    // shape without a throw from `std::get`. The pointer leads into the parsed tree, so that tree
    // must stay alive while it is used.
    if (value.Kind() != JsonObject::ValueKind::Object) return nullptr;
    const auto& map = std::get<JsonObject::MapHandle>(value.Value());
    return map == nullptr ? nullptr : map->Find(std::string(name));
}

}  // namespace

RT_DEFINE_TYPE(BaseRemoteConfigManager, "Zorv.Ostrel.GameData.Internal.BaseRemoteConfigManager",
               "Ostrel.Core") {}

// ---- Conditions -------------------------------------------------------------------------------------

BaseRemoteConfigManager::Condition::Condition(std::string name, std::string_view expression)
    : _name(std::move(name)) {
    // The expression is cut at each "&&", and each recognised piece fills its own field, a later
    // piece of the same kind replacing the earlier one. An empty expression is one unrecognised
    // piece, which leaves the condition without an app id and therefore never met. A malformed
    // piece throws out of the constructor.
    std::size_t start = 0;
    while (start <= expression.size()) {
        const std::size_t at = expression.find("&&", start);
        const std::string_view piece =
            expression.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        // Pieces are recognised by how they begin, untrimmed: one after "&& " is ignored.
        if (piece.starts_with("app.id")) {
            _platformId = std::string(Quoted(piece, _name));
        } else if (piece.starts_with("app.version")) {
            _version = std::string(Quoted(piece, _name));
            constexpr std::string_view prefix = "app.version.";
            const std::size_t paren = piece.find('(');
            if (!piece.starts_with(prefix) || paren == std::string_view::npos || paren < prefix.size()) {
                throw System::FormatException(
                    "Remote configuration condition " + _name +
                    " has a version piece without its parenthesis: " + std::string(piece));
            }
            // For "app.version.>=(['1.4'])" the prefix takes 12 characters and the parenthesis is
            // at 14, so the comparator is ">=" while the quotes gave "1.4".
            _versionComparator = std::string(piece.substr(prefix.size(), paren - prefix.size()));
        } else if (piece.starts_with("device.country")) {
            const std::size_t in = piece.find("in ");
            if (in == std::string_view::npos) {
                throw System::FormatException("Remote configuration condition " + _name +
                                              " has a country piece without \"in \": " + std::string(piece));
            }
            // The list is written with single quotes, which JSON does not accept: "device.country
            // in ['FR','DE']" becomes ["FR","DE"] before it is parsed. With nothing after "in ",
            // or an empty array, no countries are kept and the condition holds for every country.
            std::string list(piece.substr(in + 3));
            for (char& c : list) {
                if (c == '\'') c = '"';
            }
            if (!list.empty()) {
                const JsonObject parsed = Tools::OstrelJson::Deserialize(list);
                if (parsed.Kind() != JsonObject::ValueKind::Array) {
                    throw System::FormatException(
                        "Remote configuration condition " + _name +
                        " has a country list that is not an array: " + std::string(piece));
                }
                std::vector<std::string> countries;
                for (const JsonObject& element : *parsed.ArrayValue()) {
                    if (element.Kind() != JsonObject::ValueKind::Text) {
                        throw System::FormatException(
                            "Remote configuration condition " + _name +
                            " has a country that is not a text: " + std::string(piece));
                    }
                    countries.push_back(std::get<std::string>(element.Value()));
                }
                _countries = std::move(countries);
            }
        }
        if (at == std::string_view::npos) break;
        start = at + 2;
    }
}

bool BaseRemoteConfigManager::Condition::IsConditionMet() const {
    if (_testEnvironment.has_value()) return IsConditionMet(*_testEnvironment);
    // App id, version and country are all gathered before the first check, so a failure to get any
    // of them makes the condition unmet, even one that lists no countries.
    try {
        return IsConditionMet(
            Environment{Analytics::GetAppId(), Engine::Application::Version(), DeviceCountry()});
    } catch (...) {
        return false;
    }
}

bool BaseRemoteConfigManager::Condition::IsConditionMet(const Environment& environment) const {
    // An app id is required: a condition that names none is never met. A missing version or
    // country list, by contrast, restricts nothing.
    if (!_platformId.has_value() || *_platformId != environment.appId) return false;
    if (!IsVersionComparisonMet(environment.appVersion)) return false;
    if (!_countries.empty()) {
        // Only the device's country is turned to capitals, so the list has to be written in
        // capitals: "fr" from the device matches a listed "FR".
        const std::string country = System::Text::ToUpperInvariant(environment.country);
        bool found = false;
        for (const std::string& listed : _countries) found = found || listed == country;
        if (!found) return false;
    }
    Engine::Console::Info("Conditions met for: " + _name);
    return true;
}

bool BaseRemoteConfigManager::Condition::IsVersionComparisonMet() const {
    if (_testEnvironment.has_value()) return IsVersionComparisonMet(_testEnvironment->appVersion);
    return IsVersionComparisonMet(Engine::Application::Version());
}

bool BaseRemoteConfigManager::Condition::IsVersionComparisonMet(std::string_view appVersion) const {
    if (_version.empty()) return true;
    const std::vector<std::string_view> appParts = SplitAt(appVersion, '.');
    const std::vector<std::string_view> conditionParts = SplitAt(_version, '.');
    // Parts are compared as numbers from the left and the first difference decides. App 1.10
    // against ">" 1.9 is met, since 10 is above 9, where a text comparison would say the opposite.
    for (std::size_t i = 0; i < appParts.size(); ++i) {
        std::int32_t app = 0;
        std::int32_t wanted = 0;
        // A condition shorter than the app's version counts its missing parts as 0.
        if (!ReadPart(appParts[i], app)) return false;
        if (i < conditionParts.size() && !ReadPart(conditionParts[i], wanted)) return false;
        if (app == wanted) continue;
        if (_versionComparator == ">" || _versionComparator == ">=") return app > wanted;
        if (_versionComparator == "<" || _versionComparator == "<=") return app < wanted;
        // "exactlyMatches" ends here at the first difference, as does any comparator that is not
        // recognised.
        return false;
    }
    // Reached when no app part differed, so only comparators that allow equality hold. App 1.2.0
    // against 1.2 arrives here, its third part compared with 0.
    return _versionComparator == "exactlyMatches" || _versionComparator == ">=" || _versionComparator == "<=";
}

std::string BaseRemoteConfigManager::DeviceCountry() {
    return Tools::GeoLocation::GetLocationData().CountryCode;
}

void BaseRemoteConfigManager::SetConditionEnvironmentForTests(
    std::optional<Condition::Environment> environment) {
    _testEnvironment = std::move(environment);
}

// ---- Defaults ---------------------------------------------------------------------------------------

std::optional<std::string> BaseRemoteConfigManager::GetDefaultValue(std::string_view key) {
    // Nothing may escape from here, because `Lookup` also calls this from its own catch block.
    // None means the key has no default or evaluating it failed.
    try {
        const std::string* raw = _Defaults.Find(key);
        if (raw == nullptr) return std::nullopt;
        return GetConditionalValue(*raw);
    } catch (...) {
        return std::nullopt;
    }
}

std::string BaseRemoteConfigManager::GetConditionalValue(std::string_view rawText) {
    // Most defaults are plain texts: only a text that opens an object can be a record.
    const std::string_view trimmed = System::Text::TrimWhiteSpaceView(rawText);
    if (trimmed.empty() || trimmed.front() != '{') return std::string(rawText);
    try {
        // A record such as {"defaultValue":{"value":"5"},"conditionalValues":{"X":{"value":"9"}}}
        // gives 9 while condition X is met and 5 otherwise. An object without `defaultValue.value`
        // is an ordinary JSON setting and is returned whole, as is text that fails to parse.
        const JsonObject parsed = Tools::OstrelJson::SafeParser::Execute(rawText);
        const JsonObject* defaultValue = Member(parsed, "defaultValue");
        if (defaultValue == nullptr) return std::string(rawText);
        const JsonObject* plain = Member(*defaultValue, "value");
        if (plain == nullptr) return std::string(rawText);
        const JsonObject* conditional = Member(parsed, "conditionalValues");
        if (conditional != nullptr && conditional->Kind() == JsonObject::ValueKind::Object) {
            // The first entry whose condition is met wins, so the order inside the record matters,
            // not the order of the conditions table. Entries with an unknown condition or no
            // `value` are passed over.
            for (const auto& entry : *std::get<JsonObject::MapHandle>(conditional->Value())) {
                const Condition* condition = _Conditions.Find(entry.Key);
                if (condition == nullptr) continue;
                const JsonObject* value = Member(entry.Value, "value");
                if (value == nullptr) continue;
                if (condition->IsConditionMet()) return value->ToString();
            }
        }
        return plain->ToString();
    } catch (...) {
        return std::string(rawText);
    }
}

// ---- Stored format ----------------------------------------------------------------------------------

BaseRemoteConfigManager::ValueMap BaseRemoteConfigManager::DeserializeValues(std::string_view text) {
    ValueMap values;
    const std::string_view trimmed = System::Text::TrimWhiteSpaceView(text);
    if (trimmed.empty()) return values;
    // Cutting at the key-value separator leaves the first piece as a key, the last as a value, and
    // each one between as a value, a line break and the next key. With "|" for that separator,
    // a|1, a line break and b|2 gives "a", "1" + break + "b" and "2", hence a=1 and b=2.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = trimmed.find(KEY_VALUE_SEPARATOR, start);
        pieces.push_back(
            trimmed.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + KEY_VALUE_SEPARATOR.size();
    }
    const auto add = [&values](std::string_view key, std::string_view value) {
        // A repeated key refuses the whole text instead of letting one value silently win.
        if (values.ContainsKey(std::string(key))) {
            throw System::FormatException("Stored remote values repeat the key " + std::string(key));
        }
        values.Add(std::string(key), std::string(value));
    };
    std::string_view key = pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const std::string_view piece = pieces[i];
        // An empty piece adds no entry, so a last key with nothing after its separator is left
        // out. An empty value further up still has its line break in the piece and is kept as an
        // empty text.
        if (piece.empty()) continue;
        if (i + 1 == pieces.size()) {
            add(key, piece);
            break;
        }
        // The last line break is the boundary, because a value may span several lines while a key
        // cannot hold a break.
        const std::size_t lineBreak = piece.rfind(CONFIG_SEPARATOR);
        if (lineBreak == std::string_view::npos) {
            throw System::FormatException("Stored remote values have no line break after the value of " +
                                          std::string(key));
        }
        add(key, piece.substr(0, lineBreak));
        key = piece.substr(lineBreak + 1);
    }
    return values;
}

std::string BaseRemoteConfigManager::SerializeValues(const ValueMap& values) {
    std::string text;
    for (const auto& entry : values) {
        // These are the texts that `DeserializeValues` would cut in the wrong place. A line break
        // inside a value is allowed, since reading splits at the last one. A refused entry is
        // skipped with a warning and the others are still stored.
        if (entry.Key.find(CONFIG_SEPARATOR) != std::string::npos ||
            entry.Key.find(KEY_VALUE_SEPARATOR) != std::string::npos ||
            entry.Value.find(KEY_VALUE_SEPARATOR) != std::string::npos) {
            Log::Warning(Tag::DATA, "Remote value not stored, the stored format cannot hold it: " +
                                        Engine::ResourcePath::DisplayName(entry.Key));
            continue;
        }
        text.append(entry.Key).append(KEY_VALUE_SEPARATOR).append(entry.Value).push_back(CONFIG_SEPARATOR);
    }
    // Each entry ended with a separator; the one after the last entry is removed, so separators
    // stand only between entries.
    if (!text.empty()) text.pop_back();
    return text;
}

void BaseRemoteConfigManager::SaveLastFetchedValues(std::string_view text) {
    Engine::PlayerPrefs::SetString(LAST_FETCHED_KEY, text);
}

// ---- Loading ----------------------------------------------------------------------------------------

void BaseRemoteConfigManager::LoadConditions() {
    _Conditions.Clear();
    const std::optional<std::string> text = Engine::Resources::LoadText(CONDITIONS_ASSET);
    if (text.has_value()) LoadConditionsText(*text);
}

void BaseRemoteConfigManager::LoadConditionsText(std::string_view text) {
    _Conditions.Clear();
    const std::string_view trimmed = System::Text::TrimWhiteSpaceView(text);
    if (trimmed.empty()) return;
    const JsonObject parsed = Tools::OstrelJson::Deserialize(trimmed);
    if (parsed.Kind() != JsonObject::ValueKind::Array) {
        throw System::FormatException("Remote configuration conditions are not a JSON array");
    }
    // Filled apart and moved into `_Conditions` at the end, so one bad element leaves no
    // conditions at all, not the part read before it.
    System::Dictionary<std::string, Condition> conditions;
    int index = 0;
    for (const JsonObject& element : *parsed.ArrayValue()) {
        const JsonObject* name = Member(element, "name");
        const JsonObject* expression = Member(element, "expression");
        if (name == nullptr || name->Kind() != JsonObject::ValueKind::Text || expression == nullptr ||
            expression->Kind() != JsonObject::ValueKind::Text) {
            // The position in the array names the element when it has no usable name to report.
            std::string label = name != nullptr && name->Kind() == JsonObject::ValueKind::Text
                                    ? name->ToString()
                                    : "at index " + std::to_string(index);
            throw System::FormatException("Remote configuration condition " + label +
                                          " has no text name or expression");
        }
        const std::string& conditionName = std::get<std::string>(name->Value());
        if (conditions.ContainsKey(conditionName)) {
            throw System::FormatException("Remote configuration condition " + conditionName + " is repeated");
        }
        conditions.Add(conditionName, Condition(conditionName, std::get<std::string>(expression->Value())));
        ++index;
    }
    _Conditions = std::move(conditions);
}

void BaseRemoteConfigManager::LoadDefaults() {
    // Cleared first, so a missing asset or unreadable text leaves no defaults instead of those of
    // an earlier load.
    _Defaults.Clear();
    const std::optional<std::string> text = Engine::Resources::LoadText(DEFAULTS_ASSET);
    if (!text.has_value()) return;
    _Defaults = DeserializeValues(*text);
}

void BaseRemoteConfigManager::LoadLastFetchedValues() {
    _LastFetched.Clear();
    _LastFetched = DeserializeValues(Engine::PlayerPrefs::GetString(LAST_FETCHED_KEY));
}

void BaseRemoteConfigManager::EarlyInit() {
    // Each loader has its own guard: a broken conditions file is logged and still leaves defaults
    // and stored values to be loaded.
    const auto guarded = [](void (*load)(), const char* what) {
        try {
            load();
        } catch (...) {
            Log::Error(Tag::DATA, std::string("Remote configuration ") + what +
                                      " could not be loaded: " + MessageOf(std::current_exception()));
        }
    };
    guarded(&LoadConditions, "conditions");
    guarded(&LoadDefaults, "defaults");
    guarded(&LoadLastFetchedValues, "stored values");
}

// ---- Lookup -----------------------------------------------------------------------------------------

std::optional<std::string> BaseRemoteConfigManager::GetValue(std::string_view key) {
    return Lookup(key, true);
}

std::optional<std::string> BaseRemoteConfigManager::GetValueWithoutOverrides(std::string_view key) {
    return Lookup(key, false);
}

std::optional<std::string> BaseRemoteConfigManager::Lookup(std::string_view key, bool withOverrides) {
    if (withOverrides) {
        // A key present in the panel wins over everything, even when its text is empty.
        if (const std::string* overridden = Admin::RemoteConfigPanel::ModifiedParametersDict().Find(key)) {
            return *overridden;
        }
    }
    try {
        // `_FetchStatus` is empty until a fetch ends, and empty compares unequal to true. After a
        // success the live answer is final here: the stored values are not asked, and the default
        // is used only if the live lookup throws.
        if (_FetchStatus == true) return GetValueInternal(key);
        if (const std::string* stored = _LastFetched.Find(key)) return *stored;
        // The level is tested first so that the line is not built when warnings are off; lookups
        // can be frequent.
        if (Log::CompareLevel(Core::LogLevel::Warning)) {
            std::string line = "Couldn't find specified key, returning default value for : ";
            line.append(key);
            Log::Warning(Tag::DATA, line);
        }
        return GetDefaultValue(key);
    } catch (...) {
        if (Log::CompareLevel(Core::LogLevel::Warning)) {
            std::string line = "Firebase failed to initialize, returning default value for: ";
            line.append(key);
            Log::Warning(Tag::DATA, line);
        }
        return GetDefaultValue(key);
    }
}

// ---- Fetch ------------------------------------------------------------------------------------------

void BaseRemoteConfigManager::CompleteFetch(FetchOutcome outcome) {
    // Raised for every outcome, a pending one included, because this is what releases a wait
    // started by `Refetch`. Doing it first also makes the number recorded for a success at least
    // 1.
    ++_completedFetches;
    // Once this run has live values, a later failure must not send lookups back to older ones.
    const bool keepLive = _lastSuccessAt > 0;
    switch (outcome) {
        case FetchOutcome::Success:
            Log::InfoSilent(Tag::DATA, "Remote config fetch completed");
            // Failing to note the app version is only logged; the fetched values are still good
            // and the fetch still counts as a success.
            try {
                Engine::PlayerPrefs::SetString(LAST_SUCCESSFUL_FETCH_VERSION, Engine::Application::Version());
            } catch (...) {
                Log::Error(Tag::DATA, "Handled:" + MessageOf(std::current_exception()));
            }
            _FetchStatus = true;
            _lastSuccessAt = _completedFetches;
            return;
        case FetchOutcome::Failure:
            Log::Info(Tag::DATA, "Remote config fetch failed");
            break;
        case FetchOutcome::Pending:
            Log::Info(Tag::DATA, "Remote config fetch is pending");
            break;
        case FetchOutcome::Other:
            break;
    }
    // Without an earlier success this becomes false, which also ends the first wait. After a
    // success at count 1, a failure at count 2 keeps the status true and `_lastSuccessAt` at 1.
    _FetchStatus = keepLive;
}

Engine::Routine BaseRemoteConfigManager::WaitForFetch(std::optional<std::int64_t> countAtStart) {
    co_await Engine::WaitFrame();
    // A refetch has to wait on the count, because the status already has a value from the fetch
    // before and would end the wait at once. The first wait uses the status, so it also ends when
    // that fetch finished before the wait began.
    if (countAtStart.has_value()) {
        const std::int64_t start = *countAtStart;
        co_await Engine::WaitUntil([this, start] { return _completedFetches > start; });
    } else {
        co_await Engine::WaitUntil([this] { return _FetchStatus.has_value(); });
    }
    // Runs whatever the outcome was. A failure to save is only logged, so the listeners below are
    // still called.
    try {
        SaveLastFetchedValues(SerializeLastFetchedValues());
    } catch (...) {
        Log::Error(Tag::DATA, "Handled:" + MessageOf(std::current_exception()));
    }
    InvokeCallbacks();
}

void BaseRemoteConfigManager::InvokeCallbacks() {
    // Both the fetch wait and its timeout lead here, and whichever comes first takes the
    // listeners; the other finds empty chains. If the timeout comes first with no status yet,
    // completion listeners hear false and are not called again when the fetch ends later.
    const bool success = _FetchStatus == true;
    // Taken out before raising, so a listener added while they run waits for the next end.
    System::Chain<System::Action<>> succeeded = std::exchange(_OnFetchSucceeded, {});
    System::Chain<System::Action<bool>> completed = std::exchange(_OnFetchCompleted, {});
    if (success) Tools::Internal::ListenerControlExtensions::SafeInvoke(succeeded);
    Tools::Internal::ListenerControlExtensions::SafeInvoke(completed, success);
}

void BaseRemoteConfigManager::InvokePeriodicFetchCallbacks() {
    // Unlike the one-time chains above, this one is not emptied, so its listeners stay for later
    // refetches.
    if (_FetchStatus == true)
        Tools::Internal::ListenerControlExtensions::SafeInvoke(_OnPeriodicFetchSucceeded);
}

// With the last success at 1 and a start count of 1, a failed refetch leaves 1 > 1, which is
// false, and nothing is raised; a successful one records 2 and raises the listeners.
void BaseRemoteConfigManager::InvokePeriodicAfter(std::int64_t countAtStart) {
    // Only a success of this refetch (or one after it began) counts, not the first fetch's.
    if (_lastSuccessAt > countAtStart) InvokePeriodicFetchCallbacks();
}

// The waits and timers hold this object and would resume on a destroyed one if left running. The
// pause listener is removed by building the same object and method pair that was added.
BaseRemoteConfigManager::~BaseRemoteConfigManager() {
    for (const Engine::RoutineHandle& wait : _waits) {
        if (!wait.IsDone()) Core::Internal::CoroutineManager::Stop(wait);
    }
    if (_pauseListenerAdded) {
        Core::BaseMonoManager::RemovePauseListener(
            System::Action<bool>(this, &BaseRemoteConfigManager::PeriodicFetch));
    }
}

void BaseRemoteConfigManager::KeepWait(Engine::RoutineHandle handle) {
    // Finished handles are dropped at each call, so the list does not grow with every refetch over
    // a long run.
    std::erase_if(_waits, [](const Engine::RoutineHandle& wait) { return wait.IsDone(); });
    if (!handle.IsDone()) _waits.push_back(std::move(handle));
}

void BaseRemoteConfigManager::StartFirstFetchWait() {
    // This only waits: the caller starts the first fetch itself. The wait and the timer both end
    // in `InvokeCallbacks`, so listeners get an answer even when the fetch never ends.
    KeepWait(Core::Internal::CoroutineManager::Invoke(WaitForFetch(std::nullopt)));
    KeepWait(Core::Internal::CoroutineManager::InvokeAfterSecondsRealtime(
        System::Action<>(this, &BaseRemoteConfigManager::InvokeCallbacks),
        static_cast<float>(TIMEOUT_DURATION_SEC)));
    // The flag keeps a second call from adding the listener twice, which would run the periodic
    // check twice for each pause.
    if (!_pauseListenerAdded) {
        Core::BaseMonoManager::AddPauseListener(
            System::Action<bool>(this, &BaseRemoteConfigManager::PeriodicFetch));
        _pauseListenerAdded = true;
    }
}

void BaseRemoteConfigManager::Refetch() {
    // Read before `Fetch`, which may complete before it returns. From 3 such a fetch goes to 4 and
    // the wait sees 4 > 3; read afterwards, it would wait for yet another fetch.
    const std::int64_t countAtStart = _completedFetches;
    Fetch();
    KeepWait(Core::Internal::CoroutineManager::Invoke(WaitForFetch(countAtStart)));
    // Periodic listeners are raised by this timer when the timeout has passed, not at the moment
    // the refetch ends.
    KeepWait(Core::Internal::CoroutineManager::InvokeAfterSecondsRealtime<std::int64_t>(
        System::Action<std::int64_t>(this, &BaseRemoteConfigManager::InvokePeriodicAfter), countAtStart,
        static_cast<float>(TIMEOUT_DURATION_SEC)));
}

void BaseRemoteConfigManager::PeriodicFetchSince(bool paused,
                                                 const std::function<System::DateTime()>& lastFetchTime) {
    // Works when the app goes into pause; the call made on resuming is ignored.
    if (!paused) return;
    const std::int32_t interval = RemoteConfigManager::GetIntValue(FETCH_PERIOD_KEY, 0);
    bool refetch = false;
    try {
        const System::TimeSpan elapsed = System::DateTime::UtcNow() - lastFetchTime();
        // The cast drops the fraction, so with an interval of 12 an elapsed 12.9 hours gives 12
        // and does nothing, while 13 refetches. With the default of 0, one full hour is enough.
        const auto hours = static_cast<std::int64_t>(elapsed.TotalHours());
        // The absolute value covers a clock that was set back: with an interval of 12, an elapsed
        // time of -13 hours also refetches instead of waiting for the clock to catch up.
        refetch = std::llabs(hours) > interval;
    } catch (...) {
        Log::Error(Tag::DATA, "Handled:" + MessageOf(std::current_exception()));
        // When the last fetch time cannot be read, the values are treated as old and fetched
        // again.
        refetch = true;
    }
    if (refetch) Refetch();
}

// Empties the tables, listener chains and test environment; the fetch counters and `_FetchStatus`
// are not touched here.
void BaseRemoteConfigManager::ResetStaticsForTests() {
    _Defaults.Clear();
    _LastFetched.Clear();
    _Conditions.Clear();
    _OnFetchCompleted = {};
    _OnFetchSucceeded = {};
    _OnPeriodicFetchSucceeded = {};
    _testEnvironment.reset();
}

}  // namespace Zorv::Ostrel::GameData::Internal
