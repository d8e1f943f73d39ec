/*
 * Builds the simulated Java class that stands in for the device's vibration manager. Each static
 * method checks its arguments first and calls Log last, so a refused call throws a Java-style
 * exception and leaves no trace in SimulatedDevice's record. Both Vibrate overloads share
 * CheckTimings, and the longer one adds rules for amplitudes.
 */
#include "sdks/android/VibrationPlugin.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/java/AndroidJavaException.h"
#include "engine/java/AndroidJavaObject.h"
#include "engine/java/JavaClass.h"
#include "sdks/android/SimulatedDevice.h"

namespace Sdks::Android {

namespace {

[[noreturn]] void Refuse(const std::string& detail) {
    throw Engine::AndroidJavaException("java.lang.IllegalArgumentException", detail);
}

void CheckContext(const Engine::AndroidJavaObject& context) {
    if (context.IsNull()) throw Engine::AndroidJavaException("java.lang.NullPointerException", "context");
}

// Null is tested first because the loop and the length both read the array. A repeat is -1 for
// none, or an index into timings: with three timings, -1 to 2 pass and 3 throws. An empty array
// therefore accepts only -1.
void CheckTimings(const Engine::JavaValue& timings, std::int32_t repeat) {
    if (timings.IsNull()) throw Engine::AndroidJavaException("java.lang.NullPointerException", "timings");
    for (std::int64_t duration : timings.AsLongArray()) {
        if (duration < 0) Refuse("Timings must all be >= 0");
    }
    // The length is made signed because comparing -1 with an unsigned size would turn it into a
    // huge number and refuse the no-repeat case.
    const auto length = static_cast<std::int64_t>(timings.AsLongArray().size());
    if (repeat < -1 || repeat >= length) {
        throw Engine::AndroidJavaException("java.lang.ArrayIndexOutOfBoundsException",
                                           "repeat " + std::to_string(repeat));
    }
}

// The time is read here, when the call is accepted, so records carry the moment of the call.
void Log(const char* method, std::vector<Engine::JavaValue> arguments) {
    SimulatedDevice::Record(DeviceCall{Engine::Time::RealtimeSinceStartup(), method, std::move(arguments)});
}

}  // namespace

// Every call builds a new class object; the recorded calls live in SimulatedDevice and not in the
// class.
std::shared_ptr<Engine::JavaClass> VibrationPlugin::MakeClass() {
    auto plugin = std::make_shared<Engine::JavaClass>(SimulatedDevice::kVibrationClass);
    plugin
        ->StaticMethod("Init",
                       [](Engine::AndroidJavaObject context) {
                           CheckContext(context);
                           Log("Init", {Engine::ToJavaValue(context)});
                       })
        .StaticMethod("InitWithAmplitude",
                      [](Engine::AndroidJavaObject context) {
                          CheckContext(context);
                          Log("InitWithAmplitude", {Engine::ToJavaValue(context)});
                      })
        .AddMethod(Engine::JavaMethod{
            "Vibrate",
            true,
            {Engine::JavaKind::LongArray, Engine::JavaKind::IntArray, Engine::JavaKind::Int},
            Engine::JavaKind::Void,
            [](Engine::JavaInstance*, const std::vector<Engine::JavaValue>& arguments) {
                const Engine::JavaValue& timings = arguments[0];
                const Engine::JavaValue& amplitudes = arguments[1];
                // This comes before CheckTimings, so when both arrays are null the exception names
                // amplitudes.
                if (amplitudes.IsNull()) {
                    throw Engine::AndroidJavaException("java.lang.NullPointerException", "amplitudes");
                }
                CheckTimings(timings, arguments[2].AsInt());
                // Both arrays are known to be non-null by now. Entries pair up by index, so two
                // timings with three amplitudes are refused.
                if (timings.AsLongArray().size() != amplitudes.AsIntArray().size()) {
                    Refuse("Timing and amplitude arrays must be of equal length");
                }
                // Both ends are allowed: 0 and 255 pass, -1 and 256 are refused.
                for (std::int32_t amplitude : amplitudes.AsIntArray()) {
                    if (amplitude < 0 || amplitude > 255) Refuse("Amplitudes must all be between 0 and 255");
                }
                Log("Vibrate", arguments);
                return Engine::JavaValue();
            }})
        .AddMethod(
            Engine::JavaMethod{"Vibrate",
                               true,
                               {Engine::JavaKind::LongArray, Engine::JavaKind::Int},
                               Engine::JavaKind::Void,
                               [](Engine::JavaInstance*, const std::vector<Engine::JavaValue>& arguments) {
                                   // Without amplitudes the repeat index is argument 1, not 2.
                                   CheckTimings(arguments[0], arguments[1].AsInt());
                                   Log("Vibrate", arguments);
                                   return Engine::JavaValue();
                               }})
        .StaticMethod("Stop", [] { Log("Stop", {}); });
    return plugin;
}

}  // namespace Sdks::Android
