// What the host tells the system about the running application: platform, build facts, the data folder,
// the device language, reachability, frame rate, quitting and opened links. Static and read at each use;
// the host sets it from its command line, tests set it directly and call Reset() afterwards.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/SystemLanguage.h"

namespace Engine {

// Where the application runs. Desktop is the real host; the others exist for tests and the simulated
// device.
enum class Platform { DesktopPlayer, Android, IPhone, Editor };

enum class NetworkReachability { NotReachable = 0, ViaCarrier = 1, ViaLocalNetwork = 2 };

class Application {
public:
    Application() = delete;

    static bool IsDebugBuild();
    static void SetIsDebugBuild(bool isDebugBuild);

    static Engine::Platform Platform();
    static void SetPlatform(Engine::Platform platform);
    // Never an editor: the desktop host is a player.
    static bool IsEditor() { return false; }

    // Build facts, fixed at compile time.
    static const std::string& Version();
    static const std::string& ProductName();
    static const std::string& BundleId();

    // The folder for the application's own files, created when missing (IOException when that fails).
    // Set by the host's --data-dir and by tests; else $XDG_DATA_HOME/<product> when that is an absolute
    // path, else ~/.local/share/<product>.
    static std::string DataFolder();
    static void SetDataFolder(std::string folder);

    // The device language from LC_ALL, LC_MESSAGES or LANG (the first one set and not empty), unless
    // an override is set (the host's --language).
    static Engine::SystemLanguage SystemLanguage();
    static void SetSystemLanguage(std::optional<Engine::SystemLanguage> language);

    // Real reachability: local network while a non-loopback interface is up with an address. A forced
    // value (--offline, tests) wins until cleared with nullopt.
    static NetworkReachability InternetReachability();
    static void SetInternetReachability(std::optional<NetworkReachability> forced);
    static std::optional<NetworkReachability> ForcedInternetReachability();

    // -1: the host's default pace.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Asks the host to end after the current frame; the host polls QuitRequested().
    static void Quit();
    static bool QuitRequested();

    // Opens an http or https link with the host's opener and records it; any other link (another
    // scheme, no host, control characters) is warned about on the console and neither opened nor
    // recorded. Headless runs and tests have no opener, so links are only recorded.
    static void OpenURL(const std::string& url);
    static std::vector<std::string> OpenedUrls();
    // Whether OpenURL would open the link.
    static bool IsOpenableUrl(const std::string& url);
    // The window host's way to hand a link to the desktop (null: record only). Not touched by Reset.
    using UrlOpener = std::function<void(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);

    // Back to the start-up state for tests: everything above except the debug-build flag.
    static void Reset();
};

}  // namespace Engine
