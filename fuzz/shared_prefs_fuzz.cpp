// The simulated device's preference files on raw bytes: whatever a file holds, opening it and reading
// every key as a String either answers or throws a Java exception; it never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/java/AndroidJavaClass.h"
#include "engine/java/AndroidJavaException.h"
#include "sdks/android/SharedPreferencesStore.h"
#include "sdks/android/SimulatedDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs once per process. The folder has to exist before the first write, because std::ofstream
    // creates no directories and would just fail to open the file.
    static const std::string folder = [] {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("shared_prefs_fuzz_" + std::to_string(::getpid())))
                .string();
        Engine::Application::SetDataFolder(path);
        Sdks::Android::SimulatedDevice::Install();
        std::filesystem::create_directories(Sdks::Android::SharedPreferencesStore::FolderPath());
        return path;
    }();
    (void)folder;
    Engine::Console::Capture console;
    Sdks::Android::SharedPreferencesStore::Reset();
    {
        // The inner block closes the stream, so the bytes are flushed to the file before anything
        // below opens it.
        std::ofstream file(Sdks::Android::SharedPreferencesStore::FilePath("fuzz"),
                           std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Engine::AndroidJavaObject activity =
        Engine::AndroidJavaClass(Sdks::Android::SimulatedDevice::kPlayerClass)
            .GetStatic<Engine::AndroidJavaObject>("currentActivity");
    // The file is opened the way the game would do it on a device, through the activity and a Java
    // call; mode 0 is Android's private mode.
    Engine::AndroidJavaObject preferences =
        activity.Call<Engine::AndroidJavaObject>("getSharedPreferences", "fuzz", 0);
    // Opened a second time, directly, to learn which keys the file holds.
    const auto values = Sdks::Android::SharedPreferencesStore::Open("fuzz");
    for (const auto& [key, value] : values->items()) {
        (void)value;
        // Each key has its own try, so an exception over one value does not keep the remaining
        // keys from being read.
        try {
            preferences.Call<std::string>("getString", key, "");
        } catch (const Engine::AndroidJavaException&) {
        }
    }
    // Covers the null default: the key may be absent from the file, and the optional result lets
    // null come back.
    try {
        preferences.Call<std::optional<std::string>>("getString", "nick", nullptr);
    } catch (const Engine::AndroidJavaException&) {
    }
    return 0;
}
