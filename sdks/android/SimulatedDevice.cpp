/*
 * Builds the Java classes of a simulated Android device and registers them with the bridge, so
 * calls made through it reach C++ lambdas. The path runs from the player class to the activity,
 * from there to the application context, and on to preferences backed by SharedPreferencesStore.
 * One static DeviceState holds the SDK number, the call log and the kept context objects;
 * Uninstall() replaces it as a whole. SimulatedDeviceScope ties installation and the platform
 * setting to a lifetime.
 */
#include "sdks/android/SimulatedDevice.h"

#include <memory>
#include <optional>

#include "engine/java/AndroidJavaClass.h"
#include "engine/java/AndroidJavaException.h"
#include "engine/java/JavaClassRegistry.h"
#include "runtime/Number.h"
#include "sdks/android/SharedPreferencesStore.h"
#include "sdks/android/SimulatedDeviceScope.h"
#include "sdks/android/VibrationPlugin.h"

namespace Sdks::Android {

namespace {

constexpr const char* kContextClass = "android.content.Context";
constexpr const char* kActivityClass = "android.app.Activity";
constexpr const char* kApplicationClass = "android.app.Application";
constexpr const char* kPreferencesClass = "android.content.SharedPreferences";
constexpr const char* kVersionClass = "android.os.Build$VERSION";

// Serves as both activity and application; the two differ just in the class name given to Make().
struct ContextInstance : Engine::JavaInstance {};

struct PreferencesInstance : Engine::JavaInstance {
    // Shared with the store's open file, so a value seeded later shows through a preferences
    // object made earlier.
    std::shared_ptr<nlohmann::json> values;
};

struct DeviceState {
    bool installed = false;
    int sdkInt = SimulatedDevice::kDefaultSdkInt;
    std::vector<DeviceCall> calls;
    // Kept here so that repeated reads yield the same Java object, which callers can compare by
    // identity.
    std::shared_ptr<ContextInstance> activity;
    std::shared_ptr<ContextInstance> application;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// Uninstall() walks this list, so it must name each class that Install() registers; one left out
// would stay in the registry after the device is gone.
const char* const kClassNames[] = {SimulatedDevice::kPlayerClass,
                                   kContextClass,
                                   kActivityClass,
                                   kApplicationClass,
                                   kPreferencesClass,
                                   kVersionClass,
                                   SimulatedDevice::kVibrationClass};

std::shared_ptr<ContextInstance> Application() {
    DeviceState& state = State();
    if (!state.application)
        state.application = Engine::JavaClassRegistry::Make<ContextInstance>(kApplicationClass);
    return state.application;
}

std::shared_ptr<ContextInstance> Activity() {
    DeviceState& state = State();
    if (!state.activity) state.activity = Engine::JavaClassRegistry::Make<ContextInstance>(kActivityClass);
    return state.activity;
}

std::shared_ptr<Engine::JavaClass> ContextClass() {
    auto context = std::make_shared<Engine::JavaClass>(kContextClass);
    // Activity and Application name this class as their parent, so both methods are reached
    // through either of them.
    context->Method("getApplicationContext", [](ContextInstance&) { return Application(); })
        .Method("getSharedPreferences", [](ContextInstance&, std::optional<std::string> name, std::int32_t) {
            // A null name arrives as an empty optional and gets the Java exception here, before
            // the store is asked. A name with a separator gets its exception from Open().
            if (!name) throw Engine::AndroidJavaException("java.lang.NullPointerException");
            // Each call makes a new wrapper, but wrappers for the same file share one set of
            // values.
            auto preferences = Engine::JavaClassRegistry::Make<PreferencesInstance>(kPreferencesClass);
            preferences->values = SharedPreferencesStore::Open(*name);
            return preferences;
        });
    return context;
}

std::shared_ptr<Engine::JavaClass> PreferencesClass() {
    auto preferences = std::make_shared<Engine::JavaClass>(kPreferencesClass);
    // The order of the cases matters: a null key or an absent one gives the fallback, a stored
    // JSON null gives null even when a fallback was passed, and a value of another type throws.
    // With nick stored as 12, reading it as a string throws ClassCastException instead of giving
    // the text 12.
    preferences->Method("getString",
                        [](PreferencesInstance& self, std::optional<std::string> key,
                           std::optional<std::string> fallback) -> std::optional<std::string> {
                            if (!key) return fallback;
                            auto found = self.values->find(*key);
                            if (found == self.values->end()) return fallback;
                            if (found->is_null()) return std::nullopt;
                            // Android keeps values typed: a number stored under the key is not a String.
                            if (!found->is_string()) {
                                throw Engine::AndroidJavaException(
                                    "java.lang.ClassCastException",
                                    "the value of " + *key + " cannot be cast to java.lang.String");
                            }
                            return found->get<std::string>();
                        });
    return preferences;
}

}  // namespace

std::string DeviceCall::Text() const {
    std::string text = method + "(";
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        if (index > 0) text += ", ";
        text += arguments[index].ToString();
    }
    return text + ")";
}

void SimulatedDevice::Install() {
    DeviceState& state = State();
    // Returning early keeps the log, the SDK number and the context objects of a device that is
    // already installed.
    if (state.installed) return;
    auto player = std::make_shared<Engine::JavaClass>(kPlayerClass);
    player->StaticField("currentActivity", [] { return Activity(); });
    auto version = std::make_shared<Engine::JavaClass>(kVersionClass);
    // The number is looked up at each read, so SetSdkInt() takes effect even for class objects
    // obtained before it.
    version->StaticField("SDK_INT", [] { return static_cast<std::int32_t>(State().sdkInt); });

    Engine::JavaClassRegistry::Register(player);
    Engine::JavaClassRegistry::Register(ContextClass());
    Engine::JavaClassRegistry::Register(std::make_shared<Engine::JavaClass>(kActivityClass, kContextClass));
    Engine::JavaClassRegistry::Register(
        std::make_shared<Engine::JavaClass>(kApplicationClass, kContextClass));
    Engine::JavaClassRegistry::Register(PreferencesClass());
    Engine::JavaClassRegistry::Register(version);
    Engine::JavaClassRegistry::Register(VibrationPlugin::MakeClass());
    // Set last, so a registration that throws does not leave the device marked as installed.
    state.installed = true;
}

void SimulatedDevice::Uninstall() {
    for (const char* name : kClassNames) Engine::JavaClassRegistry::Unregister(name);
    // Drops the kept activity and application, empties the log and puts the SDK number back to 34.
    // The store is a separate static and is cleared on its own below.
    State() = DeviceState();
    SharedPreferencesStore::Reset();
}

bool SimulatedDevice::IsInstalled() { return State().installed; }

int SimulatedDevice::SdkInt() { return State().sdkInt; }

void SimulatedDevice::SetSdkInt(int sdkInt) { State().sdkInt = sdkInt; }

void SimulatedDevice::SeedPreference(const std::string& name, const std::string& key,
                                     const std::string& value) {
    SharedPreferencesStore::Seed(name, key, value);
}

std::string SimulatedDevice::PreferencesPath(const std::string& name) {
    return SharedPreferencesStore::FilePath(name);
}

// The reference is to the live log: a later Record() may move its elements, and clearing or
// uninstalling empties it, so copy what must outlast those calls.
const std::vector<DeviceCall>& SimulatedDevice::CallLog() { return State().calls; }

void SimulatedDevice::ClearCallLog() { State().calls.clear(); }

void SimulatedDevice::Record(DeviceCall call) { State().calls.push_back(std::move(call)); }

// Both earlier values are read in the initializer list, before the body changes them.
SimulatedDeviceScope::SimulatedDeviceScope()
    : _previousPlatform(Engine::Application::Platform()), _wasInstalled(SimulatedDevice::IsInstalled()) {
    Engine::Application::SetPlatform(Engine::Platform::Android);
    SimulatedDevice::Install();
}

SimulatedDeviceScope::~SimulatedDeviceScope() {
    // A scope opened inside another finds the device installed and leaves it so; the outer one
    // removes it. With two nested scopes, the inner restores Android and the outer restores what
    // came before.
    if (!_wasInstalled) SimulatedDevice::Uninstall();
    Engine::Application::SetPlatform(_previousPlatform);
}

}  // namespace Sdks::Android
