#include "app/AppMain.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "app/SelfCheck.h"
#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/RealClock.h"
#include "engine/ResourcePath.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/SystemLanguage.h"
#include "engine/Time.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/Number.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/LoadTimer.h"

namespace App {
namespace {

#ifndef APP_DEBUG_BUILD_DEFAULT
#define APP_DEBUG_BUILD_DEFAULT 0
#endif

struct Options {
    bool headless = false;
    bool debugBuild = APP_DEBUG_BUILD_DEFAULT != 0;
    bool selfCheck = false;
    bool trace = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    std::optional<float> fixedDelta;
    std::optional<std::string> dataFolder;
    std::optional<std::string> assetsFolder;
    std::optional<Engine::SystemLanguage> language;
    bool offline = false;
    std::optional<std::pair<int, int>> screen;
};

class UsageError : public System::Exception {
public:
    using System::Exception::Exception;
};

std::string NextValue(const std::vector<std::string>& arguments, std::size_t& index) {
    if (index + 1 >= arguments.size()) throw UsageError(arguments[index] + " needs a value");
    return arguments[++index];
}

template <class T>
T ParsePositive(const std::string& option, const std::string& text) {
    T value{};
    if (!System::Number::TryParse(text, value) || !(value > 0)) {
        throw UsageError(option + " needs a positive number, not '" + text + "'");
    }
    return value;
}

// "WxH", both positive.
std::pair<int, int> ParseScreen(const std::string& text) {
    const auto cross = text.find('x');
    int width = 0;
    int height = 0;
    if (cross == std::string::npos || !System::Number::TryParse(text.substr(0, cross), width) ||
        !System::Number::TryParse(text.substr(cross + 1), height) || width <= 0 || height <= 0) {
        throw UsageError("--screen needs WIDTHxHEIGHT, not '" + text + "'");
    }
    return {width, height};
}

Options Parse(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--debug-build") {
            options.debugBuild = true;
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
        } else if (argument == "--data-dir") {
            options.dataFolder = NextValue(arguments, i);
        } else if (argument == "--assets-dir") {
            options.assetsFolder = NextValue(arguments, i);
        } else if (argument == "--language") {
            const std::string code = NextValue(arguments, i);
            options.language = Engine::SystemLanguageFromLocale(code);
            if (*options.language == Engine::SystemLanguage::Unknown) {
                throw UsageError("--language needs a language code such as de or pt_BR, not '" + code + "'");
            }
        } else if (argument == "--offline") {
            options.offline = true;
        } else if (argument == "--screen") {
            options.screen = ParseScreen(NextValue(arguments, i));
        } else {
            throw UsageError("unknown argument: " + argument);
        }
    }
    if (options.frames && options.seconds) throw UsageError("--frames and --seconds exclude each other");
    return options;
}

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

int Boot(const Options& options, const std::function<void(Engine::HeadlessHost&)>& configure) {
    Engine::Application::SetIsDebugBuild(options.debugBuild);
    if (options.dataFolder) Engine::Application::SetDataFolder(*options.dataFolder);
    if (options.assetsFolder) Engine::ResourcePath::SetAssetsFolder(*options.assetsFolder);
    if (options.language) Engine::Application::SetSystemLanguage(options.language);
    if (options.offline)
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    if (options.screen) Engine::Screen::SetResolution(options.screen->first, options.screen->second);
    // The game's first scene; the game fills it in.
    Engine::SceneManager::RegisterScene("Main", [] {});

    std::unique_ptr<Engine::IClock> clock;
    if (options.fixedDelta) {
        clock = std::make_unique<Engine::ManualClock>(*options.fixedDelta);
    } else {
        clock = std::make_unique<Engine::RealClock>();
    }
    Engine::HeadlessHost host(*clock);
    if (options.trace) host.SetTrace([](const std::string& line) { Engine::Console::Info(line); });
    RegisterEntryPoints(host);
    if (configure) configure(host);
    Engine::HeadlessHost::InstallSignalHandlers();

    host.Boot();
    int frames = 0;
    if (options.frames) {
        frames = host.Run(*options.frames);
    } else if (options.seconds) {
        frames = host.RunSeconds(*options.seconds);
    } else {
        frames = host.Run(std::numeric_limits<int>::max());
    }
    if (options.trace) {
        Engine::Console::Info(
            System::Format("ran {0} frames in {1:F3} s", frames, Engine::Time::UnscaledTime()));
    }
    host.Shutdown();
    return 0;
}

}  // namespace

const char* UsageText() {
    return "usage: app [--headless] [--debug-build] [--self-check] [--frames N | --seconds S] [--fixed-delta "
           "S]\n"
           "           [--trace]\n";
}

int RunApp(const std::vector<std::string>& arguments,
           const std::function<void(Engine::HeadlessHost&)>& configure) {
    Options options;
    try {
        options = Parse(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s\n%s", error.Message().c_str(), UsageText());
        return 2;
    }
    if (options.selfCheck) return RunSelfCheck();
    // Until the window host exists, both modes run headless.
    return Boot(options, configure);
}

}  // namespace App
