/*
 * Keeps the process-wide facts about the running application and answers each query from them at
 * the moment of the call. Three values that stand alone live in atomics; the others sit in one
 * Settings object, reached through State(), and in Opener(), both guarded by SettingsMutex(). A
 * value set by the host or a test wins; without one, the data folder, language and reachability
 * are worked out from the environment, the user's password entry or the network interfaces. Folder
 * creation and the URL opener run after the mutex is released, while the interface scan runs under
 * it.
 */
#include "engine/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/Console.h"
#include "runtime/Exception.h"

#ifndef ENGINE_APP_VERSION
#define ENGINE_APP_VERSION "0.1.0"
#endif
#ifndef ENGINE_APP_PRODUCT_NAME
#define ENGINE_APP_PRODUCT_NAME "WordGame"
#endif
#ifndef ENGINE_APP_BUNDLE_ID
#define ENGINE_APP_BUNDLE_ID "com.zorv.wordgame"
#endif

namespace Engine {
namespace {

// Relaxed ordering suffices because no other data is published through these three: seeing a new
// value promises nothing about other writes of the thread that stored it.
std::atomic<bool> g_isDebugBuild{false};
std::atomic<bool> g_quitRequested{false};
std::atomic<int> g_targetFrameRate{-1};

// The initialisers here are the start-up state. Reset() assigns a fresh Settings{}, so a field
// added here is reset with no further code, whereas a new atomic needs its own store there.
struct Settings {
    Engine::Platform platform = Engine::Platform::DesktopPlayer;
    std::string dataFolder;  // empty: the default place
    std::optional<Engine::SystemLanguage> language;
    std::optional<NetworkReachability> forcedReachability;
    std::vector<std::string> openedUrls;
    // The interface scan is a few system calls; the answer is kept for a second of wall time.
    std::optional<NetworkReachability> scannedReachability;
    std::chrono::steady_clock::time_point scannedAt;
};

// Not recursive: code that holds it must not call an Application function that locks it too.
// ProductName() takes no lock and can be called anywhere.
std::mutex& SettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

Settings& State() {
    static Settings settings;
    return settings;
}

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

std::filesystem::path DefaultDataFolder() {
    const std::string& product = Application::ProductName();
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / product;
    }
    std::filesystem::path home;
    if (const char* env = NonEmptyEnv("HOME")) {
        home = env;
    } else {
        passwd entry{};
        passwd* found = nullptr;
        // getpwuid_r puts the strings of the entry in this buffer, so pw_dir must be copied into
        // home before the block ends. It also returns 0 with a null result when the user has no
        // entry, hence the two checks.
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr) {
            home = found->pw_dir;
        }
    }
    if (home.empty()) home = std::filesystem::current_path();
    return home / ".local" / "share" / product;
}

NetworkReachability ScanInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    NetworkReachability found = NetworkReachability::NotReachable;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) continue;
        int family = entry->ifa_addr->sa_family;
        // Linux also lists link-layer entries, which an interface has even without an IP address;
        // counting those would report a network where there is none.
        if (family != AF_INET && family != AF_INET6) continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        found = NetworkReachability::ViaLocalNetwork;
        // Leaves the loop instead of returning, so that the list is still freed below.
        break;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

bool Application::IsDebugBuild() { return g_isDebugBuild.load(std::memory_order_relaxed); }

void Application::SetIsDebugBuild(bool isDebugBuild) {
    g_isDebugBuild.store(isDebugBuild, std::memory_order_relaxed);
}

Engine::Platform Application::Platform() {
    std::lock_guard lock(SettingsMutex());
    return State().platform;
}

void Application::SetPlatform(Engine::Platform platform) {
    std::lock_guard lock(SettingsMutex());
    State().platform = platform;
}

const std::string& Application::Version() {
    static const std::string version = ENGINE_APP_VERSION;
    return version;
}

const std::string& Application::ProductName() {
    static const std::string name = ENGINE_APP_PRODUCT_NAME;
    return name;
}

const std::string& Application::BundleId() {
    static const std::string id = ENGINE_APP_BUNDLE_ID;
    return id;
}

// Copies the setting under the lock and does the disk work without it, so a slow disk does not
// hold up other callers. The folder is created again on each call if it has gone missing
// meanwhile.
std::string Application::DataFolder() {
    std::filesystem::path folder;
    {
        std::lock_guard lock(SettingsMutex());
        folder = State().dataFolder;
    }
    if (folder.empty()) folder = DefaultDataFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        throw System::IOException("Could not create the data folder '" + folder.string() +
                                  "': " + (error ? error.message() : "not a directory"));
    }
    return folder.string();
}

void Application::SetDataFolder(std::string folder) {
    std::lock_guard lock(SettingsMutex());
    State().dataFolder = std::move(folder);
}

// The first variable that is not empty decides, even when its locale maps to no known language:
// LC_ALL=C with LANG=de_DE gives Unknown, not German.
Engine::SystemLanguage Application::SystemLanguage() {
    {
        std::lock_guard lock(SettingsMutex());
        if (State().language) return *State().language;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = NonEmptyEnv(name)) return SystemLanguageFromLocale(value);
    }
    return Engine::SystemLanguage::Unknown;
}

void Application::SetSystemLanguage(std::optional<Engine::SystemLanguage> language) {
    std::lock_guard lock(SettingsMutex());
    State().language = language;
}

NetworkReachability Application::InternetReachability() {
    std::lock_guard lock(SettingsMutex());
    Settings& state = State();
    if (state.forcedReachability) return *state.forcedReachability;
    auto now = std::chrono::steady_clock::now();
    // A scan made at 10.0 s still answers at 10.9 s, and a query at 11.0 s scans anew. Holding the
    // lock throughout lets simultaneous callers share one scan.
    if (!state.scannedReachability || now - state.scannedAt >= std::chrono::seconds(1)) {
        state.scannedReachability = ScanInterfaces();
        state.scannedAt = now;
    }
    return *state.scannedReachability;
}

void Application::SetInternetReachability(std::optional<NetworkReachability> forced) {
    std::lock_guard lock(SettingsMutex());
    State().forcedReachability = forced;
}

std::optional<NetworkReachability> Application::ForcedInternetReachability() {
    std::lock_guard lock(SettingsMutex());
    return State().forcedReachability;
}

int Application::TargetFrameRate() { return g_targetFrameRate.load(std::memory_order_relaxed); }

void Application::SetTargetFrameRate(int framesPerSecond) {
    g_targetFrameRate.store(framesPerSecond, std::memory_order_relaxed);
}

void Application::Quit() { g_quitRequested.store(true, std::memory_order_relaxed); }

bool Application::QuitRequested() { return g_quitRequested.load(std::memory_order_relaxed); }

namespace {

// Kept apart from Settings so that Reset() leaves it in place; guarded by the same mutex.
Application::UrlOpener& Opener() {
    static Application::UrlOpener opener;
    return opener;
}

}  // namespace

bool Application::IsOpenableUrl(const std::string& url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    if (url.size() == colon + 3 || url[colon + 3] == '/') return false;  // no host
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return false;
    }
    return true;
}

void Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Console::Warning("Not opening a link that is not http or https: " + url.substr(0, 200));
        return;
    }
    // The opener is copied under the lock and called after it is released, since an opener that
    // calls back into a locking Application function would otherwise deadlock. The link is
    // recorded first, so it is listed even if the opener throws.
    UrlOpener opener;
    {
        std::lock_guard lock(SettingsMutex());
        State().openedUrls.push_back(url);
        opener = Opener();
    }
    if (opener) opener(url);
}

void Application::SetUrlOpener(UrlOpener opener) {
    std::lock_guard lock(SettingsMutex());
    Opener() = std::move(opener);
}

std::vector<std::string> Application::OpenedUrls() {
    std::lock_guard lock(SettingsMutex());
    return State().openedUrls;
}

void Application::Reset() {
    {
        std::lock_guard lock(SettingsMutex());
        State() = Settings{};
    }
    g_quitRequested.store(false, std::memory_order_relaxed);
    g_targetFrameRate.store(-1, std::memory_order_relaxed);
}

}  // namespace Engine
