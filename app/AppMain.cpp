/*
 * Turns a command line into one run of the game and an exit code. RunApp parses the arguments into
 * Options, and Boot loads the files they name, opens the fonts, stores the process-wide settings
 * and picks a headless or a window run. Both kinds prepare their host in PrepareFrame and then
 * share RunLoop, which boots, runs and shuts down. Files named on the command line are read before
 * any setting is stored, so a bad one ends the run with nothing changed. Past the self-check, 0 is
 * a normal end, 1 a font or file failure, 2 refused input and 3 a script that failed.
 */
#include "app/AppMain.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/AdSdkConfigReader.h"
#include "app/AdSdkSettings.h"
#include "app/BootScene.h"
#include "app/ConsentWiring.h"
#include "app/SelfCheck.h"
#include "app/demo/DemoScene.h"
#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/Random.h"
#include "engine/RealClock.h"
#include "engine/ResourcePath.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/SystemLanguage.h"
#include "engine/Time.h"
#include "engine/host/ScriptedRun.h"
#include "engine/host/WindowHost.h"
#include "engine/input/InputScript.h"
#include "engine/render/Font.h"
#include "engine/render/ScreenCapture.h"
#include "game/popups/PopupController.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "sdk/ads/MediationModuleReflectionHelper.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/LoadTimer.h"
#include "sdks/analytics/RemoteConfig.h"
#include "sdks/android/SimulatedDevice.h"

namespace App {
namespace {

#ifndef APP_DEBUG_BUILD_DEFAULT
// The build can define this to choose the default; otherwise a run counts as a player's build
// unless --debug-build is given.
#define APP_DEBUG_BUILD_DEFAULT 0
#endif

// The parsed command line. An empty optional means that the option was not given, which lets Parse
// find options that exclude each other and lets ApplySettings leave the engine's own value alone.
struct Options {
    bool headless = false;
    bool debugBuild = APP_DEBUG_BUILD_DEFAULT != 0;
    bool selfCheck = false;
    bool trace = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    std::optional<float> fixedDelta;
    std::optional<int> fps;
    std::optional<std::string> dataFolder;
    std::optional<std::string> assetsFolder;
    std::optional<Engine::SystemLanguage> language;
    bool offline = false;
    // Headless: the screen in pixels; in a window: the window's size.
    std::optional<std::pair<int, int>> size;
    std::optional<Engine::Screen::Insets> safeArea;
    std::optional<std::string> script;
    std::optional<std::string> screenshotFolder;
    std::optional<std::string> remoteConfig;
    // Runs as the simulated Android device.
    bool android = false;
    // What the game scene opens at start, and the engine's random seed after boot.
    Demo::DemoOptions demo;
    // Set by --demo itself. ApplySettings chooses the scene by this flag and not by demo.kind,
    // which holds some value either way.
    bool demoChosen = false;
    // Remembers that a setting for the round demo was seen, so that Parse can check it against the
    // demo's kind once all arguments are read.
    bool demoSettings = false;
    // The same for --demo-seconds-left, kept apart because it needs the online demo instead.
    bool onlineDemoSettings = false;
    std::optional<std::int32_t> seed;
    // Where the consent platform asks for consent, and a phone platform's tracking authorization.
    Sdks::Consent::Region consentRegion = Sdks::Consent::Region::Auto;
    std::optional<TrackingChoice> tracking;
    // The ad interpreters' platform, and the ad stand-ins' config file (else <data dir>/ad_sdks.json).
    AdSdkChoice adSdks = AdSdkChoice::StandIn;
    // When set, this file is the only source: <data dir>/ad_sdks.json is then not even looked for.
    std::optional<std::string> adSdkConfigFile;
    bool help = false;
};

// The headless screen unless --size says otherwise: the reference phone.
constexpr std::pair<int, int> kHeadlessSize{1080, 1920};
// Larger surfaces than this are refused: a typing slip must not allocate gigabytes.
constexpr int kMaxSide = 16384;
// With this limit a frame step of 1/fps is never shorter than a millisecond.
constexpr int kMaxFps = 1000;

// A mistake in the arguments. RunApp catches just this type and answers it with the message, the
// usage text and exit code 2, so code called by Parse has to throw it for a bad value to be
// reported that way.
class UsageError : public System::Exception {
public:
    using System::Exception::Exception;
};

// Every option's value: an empty one, or one with white space at either end (a quoting slip in a shell
// script, say), is refused rather than read as a folder or a source that then silently does not exist.
std::string NextValue(const std::vector<std::string>& arguments, std::size_t& index) {
    const std::string& option = arguments[index];
    if (index + 1 >= arguments.size()) throw UsageError(option + " needs a value");
    // Moves the caller's index onto the value, so the ++i of Parse's loop goes on with the
    // argument after it. The next argument is taken whatever it looks like, which is what lets
    // --seed take a negative number.
    const std::string& value = arguments[++index];
    if (value.empty()) throw UsageError(option + " needs a value, not an empty text");
    if (System::Text::TrimWhiteSpaceView(value).size() != value.size()) {
        throw UsageError(option + " needs a value without white space at either end, not '" + value + "'");
    }
    return value;
}

// Reads a number above zero for --frames, --seconds and --fixed-delta; "0" and "-3" are refused
// with the same message as text that is no number.
template <class T>
T ParsePositive(const std::string& option, const std::string& text) {
    T value{};
    bool parsed = false;
    if constexpr (std::is_floating_point_v<T>) {
        // An infinity would pass the test for a positive number below, so it has to be refused
        // here.
        parsed = System::Number::TryParse(text, value, System::NumberStyles::Float) && std::isfinite(value);
    } else {
        parsed = System::Number::TryParse(text, value);
    }
    if (!parsed || !(value > 0)) throw UsageError(option + " needs a positive number, not '" + text + "'");
    return value;
}

// Plain decimal digits only (no sign, spaces or exponent), at most `max`; nullopt otherwise.
std::optional<int> ParseWhole(std::string_view text, int max) {
    // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow
    // before it is compared with `max`. Leading zeros count as digits too: a ten-character
    // "0000000060" is refused.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') return std::nullopt;
        // Shifts the digits read so far by one place: "1080" goes 1, 10, 108, 1080.
        value = value * 10 + (digit - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

// "WxH", both from 1 to kMaxSide.
std::pair<int, int> ParseSize(const std::string& option, const std::string& text) {
    // Splits at the first x. In "10x20x30" the second part is then "20x30", which ParseWhole
    // refuses for its x; without any x both sides stay empty and the check below throws.
    const auto cross = text.find('x');
    std::optional<int> width;
    std::optional<int> height;
    if (cross != std::string::npos) {
        width = ParseWhole(std::string_view(text).substr(0, cross), kMaxSide);
        height = ParseWhole(std::string_view(text).substr(cross + 1), kMaxSide);
    }
    // ParseWhole accepts 0, which is a valid inset but not a valid side, so zero is ruled out
    // here.
    if (!width || !height || *width == 0 || *height == 0) {
        throw UsageError(option + " needs WIDTHxHEIGHT in pixels from 1 to " + std::to_string(kMaxSide) +
                         ", not '" + text + "'");
    }
    return {*width, *height};
}

int ParseFps(const std::string& text) {
    // Zero has to be refused as well, since the headless run divides by this number to get its
    // frame step.
    const auto fps = ParseWhole(text, kMaxFps);
    if (!fps || *fps == 0) {
        throw UsageError("--fps needs a whole number of frames a second from 1 to " +
                         std::to_string(kMaxFps) + ", not '" + text + "'");
    }
    return *fps;
}

// "L,T,R,B": pixels kept clear at the left, top, right and bottom edges.
Engine::Screen::Insets ParseSafeArea(const std::string& text) {
    int insets[4] = {};
    std::size_t begin = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers end at a comma and the fourth at the end of the text. For
        // "0,90,0,60" `begin` goes 0, 2, 5, 7. A fifth number falls into the last piece, as
        // "60,5", and is refused for its comma; too few numbers leave a comma unfound and are
        // refused as well.
        const std::size_t comma = i < 3 ? text.find(',', begin) : text.size();
        const auto value = comma == std::string::npos
                               ? std::nullopt
                               : ParseWhole(std::string_view(text).substr(begin, comma - begin), kMaxSide);
        if (!value) throw UsageError("--safe-area needs L,T,R,B inset pixels, not '" + text + "'");
        insets[i] = *value;
        begin = comma + 1;
    }
    return Engine::Screen::Insets{insets[0], insets[1], insets[2], insets[3]};
}

// Reads the arguments from left to right, so the last of a repeated option wins, and throws
// UsageError at the first one it cannot take. --help only sets a flag here: a bad argument
// anywhere else on the line still ends in a usage error.
Options Parse(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--debug-build") {
            options.debugBuild = true;
        } else if (argument == "--release-build") {
            options.debugBuild = false;
        } else if (argument == "--self-check") {
            options.selfCheck = true;
        } else if (argument == "--trace") {
            options.trace = true;
        } else if (argument == "--frames") {
            options.frames = ParsePositive<int>(argument, NextValue(arguments, i));
        } else if (argument == "--seconds") {
            options.seconds = ParsePositive<double>(argument, NextValue(arguments, i));
        } else if (argument == "--fixed-delta") {
            options.fixedDelta = ParsePositive<float>(argument, NextValue(arguments, i));
        } else if (argument == "--fps") {
            options.fps = ParseFps(NextValue(arguments, i));
        } else if (argument == "--data-dir") {
            options.dataFolder = NextValue(arguments, i);
        } else if (argument == "--assets-dir") {
            options.assetsFolder = NextValue(arguments, i);
        } else if (argument == "--language") {
            const std::string code = NextValue(arguments, i);
            options.language = Engine::SystemLanguageFromLocale(code);
            // Unknown is how the lookup answers a code it cannot place, so it becomes a usage
            // error here rather than a language setting.
            if (*options.language == Engine::SystemLanguage::Unknown) {
                throw UsageError("--language needs a language code such as de or pt_BR, not '" + code + "'");
            }
        } else if (argument == "--offline") {
            options.offline = true;
        } else if (argument == "--size" || argument == "--screen") {
            options.size = ParseSize(argument, NextValue(arguments, i));
        } else if (argument == "--safe-area") {
            options.safeArea = ParseSafeArea(NextValue(arguments, i));
        } else if (argument == "--script") {
            options.script = NextValue(arguments, i);
        } else if (argument == "--screenshot") {
            options.screenshotFolder = NextValue(arguments, i);
        } else if (argument == "--remote-config") {
            options.remoteConfig = NextValue(arguments, i);
        } else if (argument == "--android") {
            options.android = true;
        } else if (argument == "--demo") {
            const std::string name = NextValue(arguments, i);
            if (name == "gallery") {
                options.demo.kind = Demo::DemoOptions::Kind::Gallery;
            } else if (name == "round") {
                options.demo.kind = Demo::DemoOptions::Kind::Round;
            } else if (name == "online") {
                options.demo.kind = Demo::DemoOptions::Kind::Online;
            } else if (name == "solo-lobby") {
                options.demo.kind = Demo::DemoOptions::Kind::SoloLobby;
            } else {
                throw UsageError("--demo needs gallery, round, online or solo-lobby, not '" + name + "'");
            }
            options.demoChosen = true;
        } else if (argument == "--demo-type") {
            options.demo.type = NextValue(arguments, i);
            if (options.demo.type != "classic" && options.demo.type != "rationalist" &&
                options.demo.type != "idealist") {
                throw UsageError("--demo-type needs classic, rationalist or idealist, not '" +
                                 options.demo.type + "'");
            }
            options.demoSettings = true;
        } else if (argument == "--demo-timer") {
            const std::string timer = NextValue(arguments, i);
            if (timer == "90" || timer == "150") {
                options.demo.timer = timer == "90" ? 90 : 150;
            } else if (timer == "inf") {
                // The unlimited round travels as 0 in the same whole-number field as 90 and 150.
                options.demo.timer = 0;
            } else {
                throw UsageError("--demo-timer needs 90, 150 or inf, not '" + timer + "'");
            }
            options.demoSettings = true;
        } else if (argument == "--demo-level") {
            // Only NextValue's checks apply to the id, so parsing does not notice a level that
            // does not exist.
            options.demo.level = NextValue(arguments, i);
            options.demoSettings = true;
        } else if (argument == "--demo-seconds-left") {
            const std::string text = NextValue(arguments, i);
            std::int32_t seconds = 0;
            if (!System::Number::TryParse(text, seconds) || seconds < 1 || seconds > 120) {
                throw UsageError("--demo-seconds-left needs whole seconds from 1 to 120, not '" + text + "'");
            }
            options.demo.secondsLeft = seconds;
            options.onlineDemoSettings = true;
        } else if (argument == "--seed") {
            const std::string text = NextValue(arguments, i);
            std::int32_t seed = 0;
            // Zero and negative seeds are accepted, so this does not go through ParsePositive.
            if (!System::Number::TryParse(text, seed)) {
                throw UsageError("--seed needs a whole number, not '" + text + "'");
            }
            options.seed = seed;
        } else if (argument == "--consent-region") {
            const std::string region = NextValue(arguments, i);
            if (region == "auto") {
                options.consentRegion = Sdks::Consent::Region::Auto;
            } else if (region == "gdpr") {
                options.consentRegion = Sdks::Consent::Region::Gdpr;
            } else if (region == "none") {
                options.consentRegion = Sdks::Consent::Region::None;
            } else {
                throw UsageError("--consent-region needs auto, gdpr or none, not '" + region + "'");
            }
        } else if (argument == "--tracking-authorization") {
            const std::string choice = NextValue(arguments, i);
            if (choice == "prompt") {
                options.tracking = TrackingChoice::Prompt;
            } else if (choice == "authorized") {
                options.tracking = TrackingChoice::Authorized;
            } else if (choice == "denied") {
                options.tracking = TrackingChoice::Denied;
            } else if (choice == "restricted") {
                options.tracking = TrackingChoice::Restricted;
            } else {
                throw UsageError(
                    "--tracking-authorization needs prompt, authorized, denied or restricted, not '" +
                    choice + "'");
            }
        } else if (argument == "--ad-sdks") {
            const std::string choice = NextValue(arguments, i);
            if (choice == "standin") {
                options.adSdks = AdSdkChoice::StandIn;
            } else if (choice == "placeholder") {
                options.adSdks = AdSdkChoice::Placeholder;
            } else {
                throw UsageError("--ad-sdks needs standin or placeholder, not '" + choice + "'");
            }
        } else if (argument == "--ad-sdk-config") {
            options.adSdkConfigFile = NextValue(arguments, i);
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            throw UsageError("unknown argument: " + argument);
        }
    }
    // Rules between options wait until the loop has seen them all, so their order on the command
    // line does not matter: --demo-type may stand before --demo round.
    if (options.demoSettings && options.demo.kind != Demo::DemoOptions::Kind::Round) {
        throw UsageError("--demo-type, --demo-timer and --demo-level need --demo round");
    }
    if (options.onlineDemoSettings && options.demo.kind != Demo::DemoOptions::Kind::Online) {
        throw UsageError("--demo-seconds-left needs --demo online");
    }
    // RunLoop asks for frames first and would silently ignore the seconds if both got through.
    if (options.frames && options.seconds) throw UsageError("--frames and --seconds exclude each other");
    if (options.fps && options.fixedDelta) throw UsageError("--fps and --fixed-delta exclude each other");
    if (options.script && !options.headless) throw UsageError("--script needs --headless");
    if (options.screenshotFolder && !options.script) throw UsageError("--screenshot needs --script");
    // RunHeadless would take its clock from --fixed-delta while telling the script that a frame
    // lasts 1/fps. With a delta of 0.1, for example, the game would move on by 0.1 s a frame and
    // the script by 1/60 s.
    if (options.script && options.fixedDelta) {
        throw UsageError("--script steps frames by 1/fps: use --fps instead of --fixed-delta");
    }
    // Only a headless screen has a size known at this point. At least one pixel must remain each
    // way: on the default 1080 pixels of width, left and right insets of 540 each are refused,
    // while 540 and 539 leave one column. ParseWhole's limit keeps the sums far from overflowing.
    if (options.safeArea && options.headless) {
        const auto [width, height] = options.size.value_or(kHeadlessSize);
        const Engine::Screen::Insets& insets = *options.safeArea;
        if (insets.left + insets.right >= width || insets.top + insets.bottom >= height) {
            throw UsageError("--safe-area leaves no screen inside " + std::to_string(width) + "x" +
                             std::to_string(height));
        }
    }
    return options;
}

// Process-wide settings from the command line, before any host exists.
void ApplySettings(const Options& options) {
    // The debug flag is written on every run, the optional settings only when given. These values
    // belong to the process, so one stored by an earlier run in the same process stays until the
    // caller resets it.
    Engine::Application::SetIsDebugBuild(options.debugBuild);
    if (options.dataFolder) Engine::Application::SetDataFolder(*options.dataFolder);
    if (options.assetsFolder) Engine::ResourcePath::SetAssetsFolder(*options.assetsFolder);
    if (options.language) Engine::Application::SetSystemLanguage(options.language);
    if (options.offline)
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    // A window gets its size from RunWindow instead, so the resolution is set here only when there
    // is none.
    if (options.headless) {
        const auto [width, height] = options.size.value_or(kHeadlessSize);
        Engine::Screen::SetResolution(width, height);
    }
    if (options.safeArea) Engine::Screen::SetSafeAreaInsets(*options.safeArea);
    if (options.remoteConfig) Sdks::Analytics::RemoteConfig::SetSource(*options.remoteConfig);
    // Only a window is paced by a target frame rate. A headless run turns --fps into the exact
    // step of its clock, also when it stands in for a window that could not open.
    if (options.fps && !options.headless) Engine::Application::SetTargetFrameRate(*options.fps);
    if (options.android) {
        Engine::Application::SetPlatform(Engine::Platform::Android);
        Sdks::Android::SimulatedDevice::Install();
    }
    ConfigureConsent(options.consentRegion, options.tracking);
    // The game's first scene: the loader's, or the demo asked for.
    if (options.demoChosen) {
        Demo::RegisterDemoScene(options.demo);
    } else {
        RegisterBootScene();
    }
}

// Boots `host` and runs it for the frames or seconds asked, or until it quits.
template <class Host>
int RunLoop(const Options& options, Host& host, Engine::HeadlessHost& frame) {
    // `host` drives the loop and `frame` is the host that gets shut down. In a headless run they
    // are the same object; in a window run the window drives the headless host inside it. The
    // template asks no more of `host` than Boot, Run and RunSeconds.
    host.Boot();
    // Seeding after Boot means that random numbers drawn while booting do not shift the sequence
    // the frames see.
    if (options.seed) Engine::Random::Seed(*options.seed);
    int frames = 0;
    if (options.frames) {
        frames = host.Run(*options.frames);
    } else if (options.seconds) {
        frames = host.RunSeconds(*options.seconds);
    } else {
        // With no limit given, the largest int stands in for endless: at 60 frames a second it
        // lasts more than a year.
        frames = host.Run(std::numeric_limits<int>::max());
    }
    if (options.trace) {
        Engine::Console::Info(
            System::Format("ran {0} frames in {1:F3} s", frames, Engine::Time::UnscaledTime()));
    }
    // Shut down here, while the caller's clock and scripted run are still alive, and before the
    // caller decides on its exit code.
    frame.Shutdown();
    return frames;
}

// Does what both kinds of run need between making the host and booting it: the trace output, the
// game's entry points, the caller's own setup and the signal handlers. `configure` comes after
// RegisterEntryPoints, so the caller gets a host that already has the game's entry points.
void PrepareFrame(const Options& options, Engine::HeadlessHost& host,
                  const std::function<void(Engine::HeadlessHost&)>& configure) {
    if (options.trace) {
        host.SetTrace([](const std::string& line) { Engine::Console::Info(line); });
        // The observer belongs to PopupController and not to this host, so it would outlive the
        // run; the TraceClosed guard in Boot takes it away again.
        PopupController::SetStackObserver(
            System::Action<const std::string&, bool>([](const std::string& type, bool entered) {
                Engine::Console::Info((entered ? "popup open " : "popup close ") + type);
            }));
    }
    RegisterEntryPoints(host);
    // Calling an empty std::function throws, so a caller that passes none is skipped.
    if (configure) configure(host);
    Engine::HeadlessHost::InstallSignalHandlers();
}

// Runs without a window and returns the exit code: 0 after a normal run, 1 or 2 when the scripted
// run cannot be set up, 3 when the script failed. `script` is empty for a run without --script and
// for the fallback from RunWindow.
int RunHeadless(const Options& options, std::optional<Engine::InputScript> script,
                const std::function<void(Engine::HeadlessHost&)>& configure) {
#if defined(__GLIBC__)
    // glibc raises its mmap threshold to the size of each large block freed, so after the first
    // screenshot the screen-sized buffers of the next ones come from the heap and stay there when freed.
    // A fixed threshold maps each of them on its own and gives it back when done.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // A script's frames are exact steps of 1/fps; so are --fps runs without one.
    const int fps = options.fps.value_or(60);
    // Declared before the host, which is built on a reference to it, so that it is destroyed after
    // the host.
    std::unique_ptr<Engine::IClock> clock;
    // The exact delta comes first, then steps of 1/fps, then real time. With --fps 30 each frame
    // moves the game on by 1/30 s, however long the frame takes to compute.
    if (options.fixedDelta) {
        clock = std::make_unique<Engine::ManualClock>(*options.fixedDelta);
    } else if (script || options.fps) {
        clock = std::make_unique<Engine::ManualClock>(1.0f / static_cast<float>(fps));
    } else {
        clock = std::make_unique<Engine::RealClock>();
    }
    Engine::HeadlessHost host(*clock);
    PrepareFrame(options, host, configure);

    std::unique_ptr<Engine::ScriptedRun> run;
    if (script) {
        // The IOException handler has to stand before the general one, because the first handler
        // that matches wins. File trouble thus gives 1, and whatever else is wrong with the script
        // gives 2.
        try {
            // Moves the script out, so nothing further down may read it; `run` tells from here on
            // whether there is one. It is made after PrepareFrame and before RunLoop boots the
            // host.
            run = std::make_unique<Engine::ScriptedRun>(
                host, std::move(*script), 1.0 / fps, options.screenshotFolder.value_or(""),
                [](const std::filesystem::path& file) {
                    Engine::ScreenCapture::CaptureScreenshot(file.string());
                });
        } catch (const System::IOException& error) {
            std::fprintf(stderr, "%s\n", error.Message().c_str());
            return 1;
        } catch (const System::Exception& error) {
            std::fprintf(stderr, "%s\n", error.Message().c_str());
            return 2;
        }
    }
    RunLoop(options, host, host);
    // A failure shows only in the exit code and on stderr, after the host has been shut down in
    // the usual way.
    if (run && run->Failure()) {
        std::fprintf(stderr, "%s\n", run->Failure()->c_str());
        return 3;
    }
    return 0;
}

// Opens a window and runs the game in it, or falls back to a headless run when the window cannot
// be made. Parse allows --script only with --headless, so there is no script to hand on in either
// case.
int RunWindow(const Options& options, const std::function<void(Engine::HeadlessHost&)>& configure) {
    Engine::WindowHost::Options windowOptions;
    // --fixed-delta steps the window's frames by exact deltas, as fast as they run (tests, recordings).
    std::unique_ptr<Engine::ManualClock> fixedClock;
    // The window options hold just a raw pointer to this clock, so fixedClock is declared ahead of
    // the window and outlives it.
    if (options.fixedDelta) {
        fixedClock = std::make_unique<Engine::ManualClock>(*options.fixedDelta);
        windowOptions.clock = fixedClock.get();
    }
    if (options.size) {
        windowOptions.width = options.size->first;
        windowOptions.height = options.size->second;
    }
    // Held by pointer so that the window can be made inside the try block and still be there after
    // it.
    std::unique_ptr<Engine::WindowHost> window;
    try {
        window = std::make_unique<Engine::WindowHost>(windowOptions);
    } catch (const System::Exception& error) {
        // No display (a server, CI): the game still runs, as it would with --headless.
        std::fprintf(stderr, "no window (%s): running headless\n", error.Message().c_str());
        // ApplySettings sets a resolution only for --headless, so the fallback has to set one
        // itself before the host is made.
        Engine::Screen::SetResolution(kHeadlessSize.first, kHeadlessSize.second);
        return RunHeadless(options, std::nullopt, configure);
    }
    // The game's entry points and trace go to the headless host inside the window, while the
    // window itself runs the loop.
    PrepareFrame(options, window->Host(), configure);
    RunLoop(options, *window, window->Host());
    return 0;
}

// <data dir>/ad_sdks.json when present; a bad one gives one warning and the defaults, so a stale file
// left in a player's folder never stops the game.
AdSdkConfig DefaultAdSdkConfig() {
    std::filesystem::path path;
    try {
        path = std::filesystem::path(Engine::Application::DataFolder()) / "ad_sdks.json";
    } catch (const System::Exception&) {
        return {};  // the data folder's own failure is reported where it is used
    }
    std::error_code error;
    // This overload reports trouble through `error` instead of throwing, so a path that cannot be
    // examined counts as a file that is not there.
    if (!std::filesystem::exists(path, error)) return {};
    try {
        // Syntax errors and values out of range both arrive as exceptions, so one bad value drops
        // the whole file and not just its own key.
        return AdSdkConfigReader::Load(path);
    } catch (const System::Exception& failure) {
        Engine::Console::Warning(failure.Message() + " (the ad stand-ins keep their defaults)");
        return {};
    }
}

// Runs a parsed command line in a fixed order: the files it names, the fonts, the process-wide
// settings, then the host. The three guard objects undo their parts on each way out, in reverse
// order of declaration: screenshot writes are awaited first, then the popup observer is removed,
// and the fonts close last.
int Boot(const Options& options, const std::function<void(Engine::HeadlessHost&)>& configure) {
    // A bad script ends the run before anything starts, so no frame runs and no screenshot is written.
    std::optional<Engine::InputScript> script;
    if (options.script) {
        try {
            script = Engine::InputScript::Load(*options.script);
        } catch (const System::Exception& error) {
            std::fprintf(stderr, "%s\n", error.Message().c_str());
            return 2;
        }
    }
    // So does a bad ad config named on the command line.
    AdSdkSettings adSdks{options.adSdks, {}};
    if (options.adSdkConfigFile) {
        try {
            // Loading before ApplySettings means that a refused file leaves the stored settings as
            // they were and creates no data folder.
            adSdks.config = AdSdkConfigReader::Load(*options.adSdkConfigFile);
        } catch (const System::Exception& error) {
            std::fprintf(stderr, "%s\n", error.Message().c_str());
            return 2;
        }
    }
    // Every screen has text: without the faces nothing could be read, so the run ends at once.
    std::string fontError;
    const bool fontsReady = Engine::Font::Initialize(fontError);
    // The faces close when the run ends, after the hosts have torn the objects down.
    struct FontsClosed {
        ~FontsClosed() { Engine::Font::Shutdown(); }
    } fontsClosed;
    // The guard already exists at this point, so Shutdown also follows an Initialize that failed.
    if (!fontsReady) {
        std::fprintf(stderr, "%s\n", fontError.c_str());
        return 1;
    }
    ApplySettings(options);
    // Has to come after ApplySettings, because the data folder it looks in may be the one given by
    // --data-dir.
    if (!options.adSdkConfigFile) adSdks.config = DefaultAdSdkConfig();
    // Called on every run, also with the defaults, so that knobs from an earlier run in the same
    // process do not linger. It reads the config before the next line moves it away.
    AdSdkSettings::ApplyBiddingKnobs(adSdks.config.bidding);
    // `adSdks` is moved from here; the call after this one takes the choice from `options`
    // instead.
    AdSdkSettings::SetCurrent(std::move(adSdks));
    // The mediation families' locators hand out the forwarders over the stand-ins, or the placeholders.
    Zorv::Ostrel::Monetization::MediationModuleReflectionHelper::SetUseStandIns(options.adSdks ==
                                                                                AdSdkChoice::StandIn);
    // Clears the observer that PrepareFrame sets for --trace; without --trace this changes nothing
    // that the run has set.
    struct TraceClosed {
        ~TraceClosed() { PopupController::SetStackObserver({}); }
    } traceClosed;
    // Screenshots are written off the frame; the hosts' shutdown waits for them, and so does leaving here
    // on any path, which also puts the capture back as the caller had it.
    struct WritesOnWorker {
        // A member's initializer runs before the constructor's body, so this holds the caller's
        // setting and not the true stored by the constructor.
        bool before = Engine::ScreenCapture::WritesOnWorker();
        WritesOnWorker() { Engine::ScreenCapture::SetWritesOnWorker(true); }
        ~WritesOnWorker() {
            // Waits while the worker setting is still on, and only then puts the old one back.
            Engine::ScreenCapture::AwaitWrites();
            Engine::ScreenCapture::SetWritesOnWorker(before);
        }
    } writesOnWorker;
    if (options.headless) return RunHeadless(options, std::move(script), configure);
    return RunWindow(options, configure);
}

}  // namespace

// Ties the game's startup functions to the host's load stages. PrepareFrame calls it for both
// kinds of run, ahead of the Boot in RunLoop. The load timer starts before the splash screen and
// stops after the first scene has loaded, so it spans the stages in between.
void RegisterEntryPoints(Engine::HeadlessHost& host) {
    using Engine::LoadStage;
    using Zorv::Ostrel::Core::Internal::Initializer;
    namespace Misc = Ostrel::Runtime::Tools::Misc;
    host.AddEntryPoint(LoadStage::BeforeSplashScreen,
                       "Zorv.Ostrel.Core.Internal.Initializer.SplashInitializeSystems",
                       &Initializer::SplashInitializeSystems);
    host.AddEntryPoint(LoadStage::BeforeSplashScreen, "Ostrel.Runtime.Tools.Misc.LoadTimer.Start",
                       &Misc::LoadTimer::Start);
    host.AddEntryPoint(LoadStage::BeforeFirstSceneLoad,
                       "Zorv.Ostrel.Core.Internal.Initializer.EarlyInitializeSystems",
                       &Initializer::EarlyInitializeSystems);
    host.AddEntryPoint(LoadStage::AfterFirstSceneLoad,
                       "Zorv.Ostrel.Core.Internal.Initializer.LateInitializeSystems",
                       &Initializer::LateInitializeSystems);
    host.AddEntryPoint(LoadStage::AfterFirstSceneLoad, "Ostrel.Runtime.Tools.Misc.LoadTimer.Stop",
                       &Misc::LoadTimer::Stop);
}

// One string literal with static lifetime, so callers can keep the pointer and free nothing. The
// list is maintained by hand: an option added to Parse has to be added here too, and the tests
// look for the exact wording of the ad options. RunApp prints it to stdout for --help and to
// stderr after a usage error.
const char* UsageText() {
    return "usage: app [--headless] [--debug-build | --release-build] [--self-check] [--frames N | --seconds "
           "S]\n"
           "           [--fps N | --fixed-delta S] [--size WxH] [--safe-area L,T,R,B] [--trace]\n"
           "           [--data-dir DIR] [--assets-dir DIR] [--language CODE] [--offline]\n"
           "           [--remote-config PATH|URL] [--android] [--seed N]\n"
           "           [--consent-region auto|gdpr|none] [--ad-sdks standin|placeholder]\n"
           "           [--ad-sdk-config FILE]\n"
           "           [--tracking-authorization prompt|authorized|denied|restricted]\n"
           "           [--demo gallery|round|online|solo-lobby] [--demo-type classic|rationalist|idealist]\n"
           "           [--demo-timer 90|150|inf] [--demo-level ID] [--demo-seconds-left S]\n"
           "       app --headless --script FILE [--screenshot DIR] [--size WxH] [--fps N] [--seconds S]\n"
           "       app --help\n"
           "\n"
           "  --debug-build, --release-build  run as a developer's build (console logging at Info, admin\n"
           "      mode, no analytics events sent) or as a player's; the last of the two wins. Without\n"
           "      either, every build type but Release runs as a developer's build.\n"
           "  --remote-config PATH|URL  the remote configuration's source: a JSON object in a file or\n"
           "      at an http:// or https:// URL, one member per key. It must list every key the app\n"
           "      needs: after a successful fetch, a key the source lacks reads \"\", not its default.\n"
           "      Without it: <data dir>/analytics/remote_config.json when present.\n"
           "  --android  run as the simulated Android device: the platform is Android and the device's\n"
           "      Java classes answer the bridge (SDK_INT 34; preferences under <data dir>/android/).\n"
           "  --demo gallery|round|online|solo-lobby  a demo on the game scene instead of the loader: the\n"
           "      widget gallery; a solo round on an English level (--demo-type, --demo-timer,\n"
           "      --demo-level; level 1 unless given); online rounds, one after another, against the\n"
           "      game-server stand-in started in-process on 127.0.0.1 (--demo-seconds-left: the seconds\n"
           "      its English round has left at the start, 80 unless given); or the solo lobby. Each\n"
           "      opens over the menu.\n"
           "  --trace  also prints the load stages, each frame and each popup that opens or closes.\n"
           "  --seed N  seeds the engine's random numbers after boot, so a run repeats exactly.\n"
           "  --consent-region auto|gdpr|none  where the consent platform asks for consent: auto by the\n"
           "      country an IP lookup found (the EU, Iceland, Liechtenstein, Norway, the UK, Switzerland),\n"
           "      gdpr always, none never. auto unless given.\n"
           "  --tracking-authorization prompt|authorized|denied|restricted  runs with a phone platform's\n"
           "      tracking authorization: its prompt once per data folder, or the answer given. Without\n"
           "      it, tracking counts as authorized and the advertising id is \"default\".\n"
           "  --ad-sdks standin|placeholder  the ads run on the stand-in mediation and bidding SDKs\n"
           "      (standin, the default) or on the placeholders that never show an ad.\n"
           "  --ad-sdk-config FILE  the ad stand-ins' knobs, a JSON object {\"mediation\": {...},\n"
           "      \"bidding\": {...}}. mediation: \"seed\", \"init_latency_s\" (null: never) and per format\n"
           "      (\"banner\", \"interstitial\", \"rewarded\") \"fill_rate\" (0 to 1), \"latency_s\", "
           "\"ecpm\" (a\n"
           "      number or a list), \"network\", \"creative\", \"waterfall\", \"test\", \"seed\", "
           "\"auto_close_s\"\n"
           "      (full-screen) and \"reward_s\" (rewarded; null: never). bidding: \"init_latency_s\",\n"
           "      \"latency_s\", \"price\", \"fail_next\". Seconds from 0 to 600. A bad file ends the run\n"
           "      (exit 2, FILE:LINE:COLUMN: message). Without it: <data dir>/ad_sdks.json when present\n"
           "      (a bad one is a warning, and the defaults are used).\n";
}

// Parses, answers the options that need no game, and leaves the rest to Boot, returning the exit
// code instead of ending the process, so tests can call it repeatedly. `configure` reaches the
// host in PrepareFrame, before it boots.
int RunApp(const std::vector<std::string>& arguments,
           const std::function<void(Engine::HeadlessHost&)>& configure) {
    Options options;
    try {
        options = Parse(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s\n%s", error.Message().c_str(), UsageText());
        return 2;
    }
    // Help wins over the self-check and over a run, whatever else was asked for.
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    // Returns ahead of Boot, so the self-check runs without the settings from the command line;
    // its result is the exit code.
    if (options.selfCheck) return RunSelfCheck();
    return Boot(options, configure);
}

}  // namespace App
