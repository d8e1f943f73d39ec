/*
 * Drives the simulated device through the same bridge objects that Java-calling code uses, and
 * checks results, exception texts and the files on disk. The fixture gives each test its own data
 * folder and a freshly installed device, so neither preferences nor logged calls carry over. Most
 * tests go from the player class to the activity, the context and then the preferences or the
 * plugin. Others replace files directly or remove the device midway to see what is left.
 */
#include "sdks/android/SimulatedDevice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Time.h"
#include "engine/java/AndroidJavaClass.h"
#include "engine/java/AndroidJavaException.h"
#include "engine/java/JavaClassRegistry.h"
#include "sdks/android/SimulatedDeviceScope.h"

namespace Sdks::Android {
namespace {

class SimulatedDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates test runs going on at the same time, and the counter separates
        // tests within one run.
        _folder = std::filesystem::temp_directory_path() /
                  ("android_device_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(_folder);
        Engine::Application::Reset();
        Engine::Time::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        // The scope comes last, so the platform it remembers, and later restores, is the one left
        // by Application::Reset().
        _device.emplace();
    }
    void TearDown() override {
        // The device goes first, while the application state its destructor writes to is still the
        // test's own.
        _device.reset();
        Engine::Application::Reset();
        Engine::Time::Reset();
        std::error_code ignored;
        // The error code form keeps a failed clean-up from throwing out of TearDown().
        std::filesystem::remove_all(_folder, ignored);
    }

    static Engine::AndroidJavaObject Context() {
        Engine::AndroidJavaObject activity = Engine::AndroidJavaClass(SimulatedDevice::kPlayerClass)
                                                 .GetStatic<Engine::AndroidJavaObject>("currentActivity");
        return activity.Call<Engine::AndroidJavaObject>("getApplicationContext");
    }
    static Engine::AndroidJavaObject Preferences(const std::string& name) {
        return Context().Call<Engine::AndroidJavaObject>("getSharedPreferences", name, 0);
    }
    // Turns a Java exception into its text for comparison. A call that succeeds gives a text that
    // matches no expected message, so a missing exception fails the test.
    static std::string JavaText(const std::function<void()>& call) {
        try {
            call();
        } catch (const Engine::AndroidJavaException& error) {
            return error.Message();
        }
        return "no exception";
    }
    // Writes past the store, so what it has already opened does not change; a test must call this
    // before the name is first opened.
    void WriteFile(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = SimulatedDevice::PreferencesPath(name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string ReadFile(const std::string& name) {
        std::ifstream in(SimulatedDevice::PreferencesPath(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path _folder;
    // Optional, so that a test can remove the device and install it again before TearDown().
    std::optional<SimulatedDeviceScope> _device;
};

TEST_F(SimulatedDeviceTest, ActivityContextAndPreferencesReadASeededNick) {
    // No file exists yet: seeding creates the folder and the file, and the read below is answered
    // from the values the store then holds.
    SimulatedDevice::SeedPreference("game_data", "nick", "Ana");
    EXPECT_EQ(SimulatedDevice::PreferencesPath("game_data"),
              _folder.string() + "/android/shared_prefs/game_data.json");
    Engine::AndroidJavaObject preferences = Preferences("game_data");
    EXPECT_EQ(preferences.ClassName(), "android.content.SharedPreferences");
    EXPECT_EQ(preferences.Call<std::string>("getString", "nick", ""), "Ana");
    EXPECT_EQ(preferences.Call<std::string>("getString", "missing", "fallback"), "fallback");
    // The null passed as fallback comes back as an empty optional, which keeps an absent key apart
    // from an empty string.
    EXPECT_EQ(preferences.Call<std::optional<std::string>>("getString", "missing", nullptr), std::nullopt);
    // Seeding after the file was opened shows in what was opened.
    SimulatedDevice::SeedPreference("game_data", "nick", "Bo");
    // Uses the object fetched before the second seeding, which shows that it shares the store's
    // values and holds no copy.
    EXPECT_EQ(preferences.Call<std::string>("getString", "nick", ""), "Bo");
    EXPECT_EQ(Preferences("other").Call<std::string>("getString", "nick", "none"), "none");
}

TEST_F(SimulatedDeviceTest, TheActivityAndContextAreKeptObjects) {
    Engine::AndroidJavaClass player(SimulatedDevice::kPlayerClass);
    Engine::AndroidJavaObject first = player.GetStatic<Engine::AndroidJavaObject>("currentActivity");
    Engine::AndroidJavaObject second = player.GetStatic<Engine::AndroidJavaObject>("currentActivity");
    EXPECT_EQ(first.ClassName(), "android.app.Activity");
    EXPECT_TRUE(Engine::AndroidJavaObject::IsSameObject(first, second));
    // Each Context() call walks the whole path again, so equality here means that the device hands
    // out one kept application object.
    EXPECT_TRUE(Engine::AndroidJavaObject::IsSameObject(Context(), Context()));
    EXPECT_EQ(Context().ClassName(), "android.app.Application");
    first.Dispose();  // releases the engine's reference, not the device's activity
    EXPECT_FALSE(player.GetStatic<Engine::AndroidJavaObject>("currentActivity").IsNull());
}

TEST_F(SimulatedDeviceTest, SdkIntIsSettable) {
    Engine::AndroidJavaClass version("android.os.Build$VERSION");
    EXPECT_EQ(version.GetStatic<std::int32_t>("SDK_INT"), 34);
    SimulatedDevice::SetSdkInt(25);
    // The class object was made before the change, so the field must be read from the device at
    // each access.
    EXPECT_EQ(version.GetStatic<std::int32_t>("SDK_INT"), 25);
    // The field was registered with a getter alone, and writing to it is refused like a write to a
    // final Java field.
    EXPECT_EQ(JavaText([&] { version.SetStatic("SDK_INT", 30); }),
              "java.lang.IllegalAccessException: android.os.Build$VERSION.SDK_INT");
}

// The NUL case gives its length of 3 explicitly, because a string built from the bare literal
// would end at the first NUL and become the valid name a.
TEST_F(SimulatedDeviceTest, BadPreferenceNamesAndValuesAreRefused) {
    // Stored as a JSON number, so the last case finds the key but not a string.
    WriteFile("typed", R"({"nick": 12})");
    const struct {
        const char* label;
        std::function<void()> call;
        const char* expected;
    } cases[] = {
        {"path separator", [] { Preferences("../escape"); },
         "java.lang.IllegalArgumentException: File ../escape contains a path separator"},
        {"nested name", [] { Preferences("a/b"); },
         "java.lang.IllegalArgumentException: File a/b contains a path separator"},
        {"NUL", [] { Preferences(std::string("a\0b", 3)); },
         "java.lang.IllegalArgumentException: File name contains a NUL character"},
        {"null name", [] { Context().Call<Engine::AndroidJavaObject>("getSharedPreferences", nullptr, 0); },
         "java.lang.NullPointerException"},
        {"number read as String", [] { Preferences("typed").Call<std::string>("getString", "nick", ""); },
         "java.lang.ClassCastException: the value of nick cannot be cast to java.lang.String"},
    };
    for (const auto& c : cases) EXPECT_EQ(JavaText(c.call), c.expected) << c.label;
    // Without the check, ../escape under android/shared_prefs would lead to android/escape.json,
    // which is the path looked for here.
    EXPECT_FALSE(std::filesystem::exists(_folder / "android" / "escape.json"));
}

TEST_F(SimulatedDeviceTest, ACorruptFileReadsAsEmptyWithOneLineAndIsKept) {
    // In order: a cut-off object, an array, a bare string, an object with a byte that is not valid
    // UTF-8, and an empty file. The array and the bare string are valid JSON but not objects.
    const char* corrupt[] = {"{\"nick\": ", "[\"nick\"]", "\"nick\"", "{\"nick\": \"\xff\"}", ""};
    int index = 0;
    for (const char* text : corrupt) {
        // Each text needs a new name, since the store would answer a repeated one from what it
        // opened before.
        const std::string name = "broken" + std::to_string(index++);
        WriteFile(name, text);
        // A new capture for each text, so the count below belongs to this file alone.
        Engine::Console::Capture console;
        EXPECT_EQ(Preferences(name).Call<std::string>("getString", "nick", "none"), "none") << text;
        // The second read is answered from the kept empty object, so the total stays at one
        // warning.
        EXPECT_EQ(Preferences(name).Call<std::string>("getString", "nick", "none"), "none") << text;
        EXPECT_EQ(console.WarningLines().size(), 1u) << text;
        // Reading must not repair or rewrite the file.
        EXPECT_EQ(ReadFile(name), text);
    }
}

TEST_F(SimulatedDeviceTest, ThePluginChecksItsArraysAndLogsAcceptedCalls) {
    Engine::AndroidJavaClass plugin(SimulatedDevice::kVibrationClass);
    using Longs = std::vector<std::int64_t>;
    using Ints = std::vector<std::int32_t>;
    // Each row breaks one rule of the plugin. A repeat index of 2 on a pattern of two entries is
    // just past the last valid index, 1, and an amplitude of 256 is one above the limit.
    const struct {
        const char* label;
        std::function<void()> call;
        const char* expectedClass;
    } refused[] = {
        {"unequal lengths",
         [&] {
             plugin.CallStatic("Vibrate", Longs{0, 20}, Ints{0}, -1);
         },
         "java.lang.IllegalArgumentException"},
        {"negative duration",
         [&] {
             plugin.CallStatic("Vibrate", Longs{0, -1}, Ints{0, 40}, -1);
         },
         "java.lang.IllegalArgumentException"},
        {"amplitude above 255",
         [&] {
             plugin.CallStatic("Vibrate", Longs{0, 20}, Ints{0, 256}, -1);
         },
         "java.lang.IllegalArgumentException"},
        {"negative amplitude",
         [&] {
             plugin.CallStatic("Vibrate", Longs{0, 20}, Ints{-1, 40}, -1);
         },
         "java.lang.IllegalArgumentException"},
        {"negative duration without amplitudes", [&] { plugin.CallStatic("Vibrate", Longs{-5}, -1); },
         "java.lang.IllegalArgumentException"},
        {"repeat past the end",
         [&] {
             plugin.CallStatic("Vibrate", Longs{0, 20}, 2);
         },
         "java.lang.ArrayIndexOutOfBoundsException"},
        {"null pattern", [&] { plugin.CallStatic("Vibrate", nullptr, Ints{0}, -1); },
         "java.lang.NullPointerException"},
        {"null context", [&] { plugin.CallStatic("Init", nullptr); }, "java.lang.NullPointerException"},
    };
    for (const auto& c : refused) {
        try {
            c.call();
            // Reached when the plugin accepts the call. It records a failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const Engine::AndroidJavaException& error) {
            EXPECT_EQ(error.JavaClassName(), c.expectedClass) << c.label;
        }
    }
    // Refused calls must leave no trace in the log; this also means that the entries checked below
    // come from the accepted calls alone.
    EXPECT_TRUE(SimulatedDevice::CallLog().empty());

    // The clock starts from the reset in SetUp(), so this frame puts the real time at 0.25 and the
    // one of 0.5 below brings it to 0.75.
    Engine::Time::BeginFrame(0.25f);
    // The context argument is logged by its class name, which shows that the application and not
    // the activity was passed.
    plugin.CallStatic("InitWithAmplitude", Context());
    plugin.CallStatic("Vibrate", Longs{0, 20}, Ints{0, 255}, -1);
    Engine::Time::BeginFrame(0.5f);
    plugin.CallStatic("Vibrate", Longs{0, 40}, -1);
    plugin.CallStatic("Stop");
    std::vector<std::string> texts;
    std::vector<double> times;
    for (const DeviceCall& call : SimulatedDevice::CallLog()) {
        texts.push_back(call.Text());
        times.push_back(call.realTime);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"InitWithAmplitude(android.app.Application)",
                                        "Vibrate([0, 20], [0, 255], -1)", "Vibrate([0, 40], -1)", "Stop()"}));
    // Exact comparison works because 0.25, 0.5 and their sum have exact binary forms.
    EXPECT_EQ(times, (std::vector<double>{0.25, 0.25, 0.75, 0.75}));
}

TEST_F(SimulatedDeviceTest, UninstallLeavesTheDesktopRegistry) {
    // Moves the number away from its default, so the check for 34 after reinstalling proves that
    // it was reset.
    SimulatedDevice::SetSdkInt(21);
    _device.reset();
    EXPECT_EQ(Engine::Application::Platform(), Engine::Platform::DesktopPlayer);
    // Holds just when Uninstall() names each class that Install() registered.
    EXPECT_TRUE(Engine::JavaClassRegistry::IsEmpty());
    EXPECT_EQ(JavaText([] { Engine::AndroidJavaClass("android.os.Build$VERSION"); }),
              "java.lang.ClassNotFoundException: android.os.Build$VERSION");
    _device.emplace();
    EXPECT_EQ(SimulatedDevice::SdkInt(), 34);
    EXPECT_EQ(Engine::Application::Platform(), Engine::Platform::Android);
}

}  // namespace
}  // namespace Sdks::Android
