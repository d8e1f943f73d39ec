// The simulated Android device: registers with the Java bridge the classes the system calls (the
// engine's player class with its current activity, the application context, shared preferences,
// Build$VERSION and the haptics plugin) and gives tests their control surface. The program installs it
// for --android; tests use SimulatedDeviceScope.
#pragma once

#include <string>
#include <vector>

#include "sdks/android/DeviceCall.h"

namespace Sdks::Android {

class SimulatedDevice {
public:
    SimulatedDevice() = delete;

    // Registers the classes; a second Install while installed does nothing.
    static void Install();
    // Removes the classes and returns the device to its first state (SDK_INT 34, no calls, files unread).
    static void Uninstall();
    static bool IsInstalled();

    static int SdkInt();
    static void SetSdkInt(int sdkInt);

    // Stores a text value in the preferences file of that name (what an earlier app version left).
    static void SeedPreference(const std::string& name, const std::string& key, const std::string& value);
    static std::string PreferencesPath(const std::string& name);

    // Every call the haptics plugin accepted, in order.
    static const std::vector<DeviceCall>& CallLog();
    static void ClearCallLog();
    // For the device's classes: appends to the call log.
    static void Record(DeviceCall call);

    static constexpr int kDefaultSdkInt = 34;
    static constexpr const char* kPlayerClass = "com.orvel.engine.Player";
    static constexpr const char* kVibrationClass = "com.zorv.tremorloom.VibrationManager";
};

}  // namespace Sdks::Android
