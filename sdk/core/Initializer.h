// How the SDK starts itself: the engine runs one stage per load phase (before the splash screen, before
// the first scene, after it), and the consent flow ends the post-privacy stage. Each stage calls its
// steps in a fixed order, each through Try, so a service that fails to start cannot stop the others.
#pragma once

#include <exception>
#include <string_view>

namespace Zorv::Ostrel::Core::Internal {

class Initializer {
public:
    Initializer() = delete;

    // The engine's debug-build flag, recorded by the splash stage before anything logs.
    static inline bool IsDebug = false;
    // True from the first run of the post-privacy stage on; never reset during a run.
    static bool PostPrivacySystemsInitialized() { return _postPrivacySystemsInitialized; }

    // Load-time entry points.
    static void SplashInitializeSystems();
    static void EarlyInitializeSystems();
    static void LateInitializeSystems();
    // Runs the post-privacy stage the first time only; later calls, from any caller, return at once.
    static void PostPrivacyInitializeSystems();

    // True while the game's loader must wait for SDK work: consent, else the user-id request, else a
    // cloud-save request, asked in that order and no further than the first true answer.
    static bool LoaderHoldRequired();

    // Runs one step. When it throws anything, "<declaring type full name>.<method> method is broken:\n"
    // and the exception's ToString() are logged as an error under "DATA", the exception goes to analytics
    // whatever the log level, and Try returns normally.
    template <class Step>
    static void Try(std::string_view declaringTypeFullName, std::string_view methodName, Step&& step) {
        try {
            step();
        } catch (...) {
            LogException(declaringTypeFullName, methodName, std::current_exception());
        }
    }

    // The three terms of LoaderHoldRequired, replaceable by tests.
    struct LoaderHoldTerms {
        bool (*privacyHold)();
        bool (*userIdRequesting)();
        bool (*cloudSyncRequesting)();
    };
    static void SetLoaderHoldTermsForTests(LoaderHoldTerms terms);
    // For tests: back to the state before the first stage, with the real hold terms.
    static void ResetForTests();

private:
    static void LogException(std::string_view declaringTypeFullName, std::string_view methodName,
                             std::exception_ptr error);

    static inline bool _postPrivacySystemsInitialized = false;
};

}  // namespace Zorv::Ostrel::Core::Internal
