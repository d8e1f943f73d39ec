// The SDK's logging facade: every subsystem writes its diagnostic lines through these static calls,
// under a short area tag (`Internal::Tag`: "DATA", "ADS", ...).
#pragma once

#include <memory>

#include "sdk/core/BaseLog.h"

namespace Zorv::Ostrel::Core {

class Log {
public:
    Log() = delete;

    // The log service, obtained from the service locator on first use and kept for the run.
    static Internal::BaseLog& Instance() {
        if (_Instance == nullptr) CreateInstance();
        return *_Instance;
    }
    static LogLevel Level() { return Instance().Level(); }
    // True when the service's level is at least `level`. Callers test it before building a costly line.
    static bool CompareLevel(LogLevel level) { return Instance().CompareLevel(level); }
    static void SetLogRate(LogLevel level) { Instance().SetLevel(level); }

    // Info channel whatever the level.
    template <class T>
    static void Any(Internal::LogTag tag, const T& message) {
        Instance().Any(tag, message);
    }
    // Info channel at level Info.
    template <class T>
    static void Info(Internal::LogTag tag, const T& message) {
        Instance().Info(tag, message);
    }
    // Warning channel at level Warning or Info.
    template <class T>
    static void Warning(Internal::LogTag tag, const T& message) {
        Instance().Warning(tag, message);
    }
    // Error channel at every level but Suppress.
    template <class T>
    static void Error(Internal::LogTag tag, const T& message) {
        Instance().Error(tag, message);
    }

    // Through the service's overridable forms.
    template <class T>
    static void AnySilent(Internal::LogTag tag, const T& message) {
        Instance().AnySilent(tag.Text(), Internal::BaseLog::MessageText(message));
    }
    template <class T>
    static void InfoSilent(Internal::LogTag tag, const T& message) {
        Instance().InfoSilent(tag.Text(), Internal::BaseLog::MessageText(message));
    }
    template <class T>
    static void WarningSilent(Internal::LogTag tag, const T& message) {
        Instance().WarningSilent(tag.Text(), Internal::BaseLog::MessageText(message));
    }
    template <class T>
    static void ErrorSilent(Internal::LogTag tag, const T& message) {
        Instance().ErrorSilent(tag.Text(), Internal::BaseLog::MessageText(message));
    }
    // An error line written whatever the level (see BaseLog::CriticalError).
    template <class T>
    static void CriticalError(Internal::LogTag tag, const T& message) {
        Instance().CriticalError(tag.Text(), Internal::BaseLog::MessageText(message));
    }

    // For tests: forgets the service, so the next call locates a new one.
    static void ResetForTests() { _Instance.reset(); }

private:
    static void CreateInstance();

    static inline std::unique_ptr<Internal::BaseLog> _Instance;
};

}  // namespace Zorv::Ostrel::Core
